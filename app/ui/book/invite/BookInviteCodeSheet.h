#pragma once

#include "ui/widget/TapArea.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class QLabel;
class QStackedWidget;

// The invite code of a book, fetched each time the sheet opens; a tap
// anywhere on the sheet, or on its copy button, copies the code.
class BookInviteCodeSheet : public TapArea {
    Q_OBJECT
public:
    explicit BookInviteCodeSheet(qint64 bookId, QWidget* parent = nullptr);

    const std::optional<QString>& code() const { return _code; }
    bool isWaiting() const { return _waiting; }

    void _onClick();
    void _openGuide();

private:
    QCoro::Task<> _load();

    qint64 _bookId;
    std::optional<QString> _code;
    bool _waiting = true;
    QStackedWidget* _codeLine = nullptr;
    QLabel* _codeText = nullptr;
};
