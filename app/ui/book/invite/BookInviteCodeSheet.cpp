/*
 * Shows a book's invite code and copies it on a tap. The constructor builds a two-page line,
 * spinner first and answer second, and starts _load, which fills the answer and turns the line
 * once the request ends. The outcome is kept in _code: it stays empty until a code arrives, and
 * _onClick reads it to decide whether there is anything to copy.
 */
#include "ui/book/invite/BookInviteCodeSheet.h"

#include "account/AccountManager.h"
#include "core/ApiConfigs.h"
#include "core/network/api/BookAPI.h"
#include "generated/l10n.h"
#include "ui/theme/ThemeManager.h"
#include "ui/webview/WebPages.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/vibrate.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <exception>

BookInviteCodeSheet::BookInviteCodeSheet(qint64 bookId, QWidget* parent) : TapArea(parent), _bookId(bookId) {
    setObjectName(QStringLiteral("bookInviteCodeSheet"));
    const S s = S::of();
    const auto& t = theme();
    setOnTap([this] { _onClick(); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 64);
    column->setSpacing(0);

    _codeLine = new QStackedWidget(this);
    _codeLine->setObjectName(QStringLiteral("inviteCodeLine"));
    auto* spinner = new ActivityIndicator(_codeLine);
    _codeLine->addWidget(spinner);
    auto* answered = new QWidget(_codeLine);
    auto* answerRow = new QHBoxLayout(answered);
    answerRow->setContentsMargins(0, 0, 0, 0);
    answerRow->setSpacing(6);
    answerRow->addStretch(1);
    _codeText = plainLabel(QString(), answered, "inviteCodeText");
    answerRow->addWidget(_codeText);
    auto* help = new QPushButton(QStringLiteral("?"), answered);
    help->setObjectName(QStringLiteral("inviteGuideButton"));
    help->setFlat(true);
    help->setFixedSize(22, 22);
    help->setCursor(Qt::PointingHandCursor);
    // A radius of 11 is half the 22 pixel side, which makes the outline a circle; the one argument
    // fills both %1.
    help->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 11px; color: %1;").arg(t.hintColor.name()));
    connect(help, &QPushButton::clicked, this, [this] { _openGuide(); });
    answerRow->addWidget(help);
    answerRow->addStretch(1);
    _codeLine->addWidget(answered);
    // The fixed height keeps the tips and the copy button in place when the spinner gives way to
    // the answer.
    _codeLine->setFixedHeight(48);
    column->addWidget(_codeLine);

    column->addSpacing(12);
    QLabel* tips = plainLabel(s.book_member_invite_code_tips2(), this, "inviteCodeTips", true);
    tips->setAlignment(Qt::AlignHCenter);
    t.bodyMedium.withColor(t.hintColor).applyTo(tips);
    column->addWidget(tips);
    column->addSpacing(24);
    auto* copy = new VLSecondaryButton(s.click_to_copy(), [this] { _onClick(); });
    copy->setObjectName(QStringLiteral("inviteCopyButton"));
    column->addWidget(copy);

    // Started last: a QCoro task runs at once up to its first suspension, and _load writes to
    // _codeText and _codeLine, so both must exist.
    unawaited(_load());
}

// Ends in one of three ways: the code in large type, the load error when the request fails or its
// answer holds no text, or the general error when something throws. `failed` starts as true so
// that the throwing path, which does not set it, also gets the error colour.
QCoro::Task<> BookInviteCodeSheet::_load() {
    QPointer<BookInviteCodeSheet> self(this);
    const S s = S::of();
    const auto& t = theme();
    QString shown;
    bool failed = true;
    std::optional<QString> code;
    try {
        const APIResult result = co_await BookAPI().getInviteCode(AccountManager::userId(), _bookId);
        if (!self) co_return;
        const QString* value = result.isSuccess() ? result.dataAs<QString>() : nullptr;
        // Copied out, because `value` points into `result`, which ends with the try block.
        if (value) code = *value;
        shown = code ? *code : s.common_load_error();
        failed = !code;
    } catch (const std::exception& e) {
        qDebug() << "invite code:" << e.what();
        // The exception can also arrive after the sheet was closed, so this path needs its own
        // check before the members are used.
        if (!self) co_return;
        shown = s.common_error_failed();
    }
    _waiting = false;
    _code = code;
    _codeText->setText(shown);
    if (failed) {
        t.bodyLarge.withColor(t.errorColor).applyTo(_codeText);
    } else {
        TextStyle big = t.bodyLarge.withWeight(QFont::Bold).withoutColor();
        big.size = 32;
        big.applyTo(_codeText);
    }
    _codeLine->setCurrentIndex(1);
}

void BookInviteCodeSheet::_onClick() {
    if (_code) functions::copyToClipboard(_code);
}

void BookInviteCodeSheet::_openGuide() {
    vibrate::vibrate_click();
    openWebPage(this, S::of().book_share_title(), ApiConfigs::getShareBookGuideUrl());
}
