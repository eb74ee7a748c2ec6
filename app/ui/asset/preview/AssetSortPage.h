#pragma once

#include "bean/Asset.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

class ProcessButton;
class QListWidget;

// Reorders the accounts of one kind (and sub-type, when 0 or more, and
// status) by dragging rows, and sends the order to the server; the order
// is stored only once the server took it.
class AssetSortPage : public BasePage {
    Q_OBJECT
public:
    AssetSortPage(qint64 type, qint64 stype, qint64 status, QWidget* parent = nullptr);

    const QList<Asset>& assets() const { return _assets; }
    bool isChanged() const { return _changed; }
    bool isSaving() const { return _saving; }
    QListWidget* list() const { return _list; }
    // A move as the list reports it: the new index counts the moved row
    // still in its old place.
    void onSortChanged(int oldIndex, int newIndex);

protected:
    void onStart() override;

private:
    void _load();
    void _updateBar();
    QCoro::Task<> _saveOrders();

    qint64 _type, _stype, _status;
    QList<Asset> _assets;
    bool _changed = false;
    bool _saving = false;
    QListWidget* _list = nullptr;
    QWidget* _bar = nullptr;
    ProcessButton* _save = nullptr;
};
