#pragma once

#include "bean/ImportPack.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <optional>
#include <vector>

class ProcessButton;
class QScrollArea;

// What the server found in an uploaded file, before anything joins the
// user's books: new accounts and categories, the bills by kind and a sample
// of the bills. The user keeps or discards the batch; the server applies it.
class ImportPreviewPage : public BasePage {
    Q_OBJECT
public:
    // The decision under way.
    static constexpr int kIdle = -1;
    static constexpr int kKeeping = 1;
    static constexpr int kDiscarding = 0;

    // One summary row: a group header, or a plain row whose names (when
    // given) open in a list sheet.
    struct HeaderItem {
        QString name;
        std::optional<QString> value;
        std::optional<QStringList> names;
        bool group = false;
        bool operator==(const HeaderItem&) const = default;
    };
    static std::vector<HeaderItem> headerItems(const ImportPack& pack);

    explicit ImportPreviewPage(std::optional<ImportPack> pack, QWidget* parent = nullptr);

    int confirmState() const { return _state; }
    // Keeps (true) or discards (false) the batch; ignored while a decision
    // runs.
    void confirmResult(bool keep);

private:
    static QCoro::Task<> _decide(QPointer<ImportPreviewPage> self, QString uid, qint64 packId, bool keep);
    void _showState();
    void _close();
    QWidget* _buildHeaderItem(const HeaderItem& item, QWidget* parent);
    QWidget* _buildBottomBar();

    std::optional<ImportPack> _pack;
    int _state = kIdle;
    QScrollArea* _scroll = nullptr;
    ProcessButton* _cancelButton = nullptr;
    ProcessButton* _confirmButton = nullptr;
};
