#pragma once

#include "bean/ImportPack.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <functional>

class EmptyListHintWidget;
class OverlayRoute;
class QScrollArea;
class QVBoxLayout;
class VLRefreshAppBarButton;
class VLRefreshIndicator;

// One imported batch: its name, the imported file's name when known, the
// time and number of bills, and the delete button.
class ImportPackItemWidget : public QWidget {
    Q_OBJECT
public:
    ImportPackItemWidget(const ImportPack& pack, std::function<void(const ImportPack&)> onDelete,
                         QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The batches the user imported. Deleting one also deletes its bills, on
// the server and here, which is how the same file can be imported again.
class ImportList : public BasePage {
    Q_OBJECT
public:
    explicit ImportList(QWidget* parent = nullptr);

    const QList<ImportPack>& packs() const { return _packs; }
    VLRefreshIndicator* indicator() const { return _indicator; }

    // The row's delete button: confirmation, typed code, then the deletion.
    void askDelete(const ImportPack& pack);

protected:
    void onStart() override;

private:
    QCoro::Task<> _onRefresh();
    static QCoro::Task<> _onDelete(QPointer<ImportList> self, QString uid, ImportPack pack);
    void _showList();

    QList<ImportPack> _packs;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _rows = nullptr;
    EmptyListHintWidget* _empty = nullptr;
    VLRefreshIndicator* _indicator = nullptr;
    VLRefreshAppBarButton* _refreshButton = nullptr;
};
