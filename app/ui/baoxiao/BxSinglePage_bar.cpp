// The bottom bars of a reimbursement list and the dialogs they open.
#include "generated/l10n.h"
#include "ui/baoxiao/BxPresenterImpl.h"
#include "ui/baoxiao/BxRoutes.h"
#include "ui/baoxiao/BxSinglePage.h"
#include "ui/baoxiao/SelectBillNotifier.h"
#include "ui/base/base.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/common/VLDialogReact.h"
#include "ui/common/velmora_dialog.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/CircularProgress.h"
#include "ui/widget/InputFormatters.h"
#include "ui/widget/KitButton.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/TypedMoney.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/money/VLMoneyFormatter.h"
#include "utils/money/money_format.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The highest amount the custom amount dialog keeps; the test there is strict, so exactly this
// value still passes.
constexpr double kMaxMoney = 50000000;

QString money(double value) { return date_utils::formatMoney(value); }

// A name, when given, becomes the object name, by which the label can be looked up in the widget
// tree.
QLabel* label(QWidget* parent, const QString& text, const TextStyle& style, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
    l->setTextFormat(Qt::PlainText);
    style.applyTo(l);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The bar's card: rounded top corners over a soft shadow.
class BarCard : public QWidget {
public:
    explicit BarCard(QWidget* parent) : QWidget(parent) {
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(16);
        // The negative y offset throws the shadow upwards, onto the list above the bar.
        shadow->setOffset(0, -2);
        shadow->setColor(QColor(0, 0, 0, 28));
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        buildCardBg({.onlyTop = true, .supportRound = true}).paint(p, rect());
    }
};

// A row of the bar: title (over a hint), the trailing part, an arrow.
TapArea* optionRow(QWidget* parent, const QString& title, const std::optional<QString>& hint, QWidget* trailing,
                   std::function<void()> onTap) {
    auto* row = new TapArea(parent);
    row->setCursor(Qt::PointingHandCursor);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 10, 12, 10);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(label(row, title, theme().bodyLarge));
    if (hint) titles->addWidget(label(row, *hint, buildHintTextStyle(std::nullopt, 12)));
    h->addLayout(titles);
    // The stretch takes the spare width, so the titles stay on the left and the trailing part and
    // the arrow on the right.
    h->addStretch(1);
    // Both callers in this file build the trailing widget without a parent; from here on the row
    // owns it and destroys it with itself.
    trailing->setParent(row);
    h->addWidget(trailing);
    h->addWidget(buildArrowIndicator(row));
    row->setOnTap(std::move(onTap));
    return row;
}

// One of the two equal bar buttons: a symbol over one or two lines. Busy,
// a spinner takes the symbol's place and the button takes no press.
KitButton* barButton(QWidget* parent, const QString& symbol, const QStringList& lines, const QColor& color,
                     const char* name, bool busy = false) {
    auto* b = new KitButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setLook({.fill = std::nullopt, .foreground = color, .radius = 4, .padding = QMargins(8, 6, 8, 6)});
    b->setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // A disabled button emits no clicked signal, so a second request cannot be started from it
    // while the first one runs.
    b->setEnabled(!busy);
    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    if (busy) {
        auto* spinner = new CircularProgress(18, 2, color, b);
        // The spinner's name is derived from the button's, for example "bxNext" gives
        // "bxNextBusy".
        spinner->setObjectName(QStringLiteral("%1Busy").arg(QString::fromLatin1(name)));
        col->addWidget(spinner, 0, Qt::AlignHCenter);
    } else {
        col->addWidget(label(b, symbol, TextStyle{.color = color, .size = 18}), 0, Qt::AlignHCenter);
    }
    // The first line is the caption at size 14, later ones are smaller at 12. They are named by
    // position: "bxNext" has "bxNextLine0" for its caption and "bxNextLine1" for its amount.
    for (int i = 0; i < lines.size(); ++i) {
        auto* l = label(b, lines[i], TextStyle{.color = color, .size = i == 0 ? 14.0 : 12.0});
        l->setObjectName(QStringLiteral("%1Line%2").arg(QString::fromLatin1(name)).arg(i));
        col->addWidget(l, 0, Qt::AlignHCenter);
    }
    // Equal stretches on both sides keep the column in the middle of a button that the bar
    // stretches to half its width.
    b->contentLayout()->addStretch(1);
    b->contentLayout()->addLayout(col);
    b->contentLayout()->addStretch(1);
    return b;
}

}  // namespace

// The bar is never updated in place: it is thrown away and built again, so amount, date,
// select-all state and busy look are all read afresh. Whatever changes one of these must call this
// afterwards, as the dialogs below do.
void BxSinglePage::_rebuildBottomBar() {
    if (_bottomBar) {
        // Out of the tree at once; deleted once the tap that got here returned.
        _bottomBar->hide();
        _bottomBar->setParent(nullptr);
        _bottomBar->deleteLater();
        _bottomBar = nullptr;
    }
    // With nothing ticked the old bar is already gone and _bottomBar stays null, which stands for
    // "no bar".
    if (_selection->length() == 0) return;
    _bottomBar = _isBaoxiaoed ? _buildBaoxiaoedBar(this) : _buildNotBaoxiaoBar(this);
    _bottomBar->setObjectName(QStringLiteral("bxBottomBar"));
    _bottomHolder->addWidget(_bottomBar);
}

QWidget* BxSinglePage::_buildNotBaoxiaoBar(QWidget* parent) {
    auto* bar = new BarCard(parent);
    auto* col = new QVBoxLayout(bar);
    col->setContentsMargins(0, 6, 0, 8);
    col->setSpacing(0);
    col->addWidget(_buildAmountRow(bar));
    col->addWidget(_buildDateRow(bar));
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 4, 12, 0);
    const QColor secondary = theme().scheme.secondary;
    // Both buttons get stretch 1, so they share the width equally whatever their texts.
    buttons->addWidget(_buildSelectAllButton(bar, secondary), 1);
    // This button carries the amount that will be sent, so a custom amount shows here instead of
    // the selection's total.
    KitButton* next = barButton(bar, QStringLiteral("✔✔"),
                                {S::of().common_next(), QStringLiteral("(%1)").arg(money(shownMoney()))}, secondary,
                                "bxNext", _presenter->actionUnderWay());
    // The page is the connection's context and the button its sender, so the connection ends with
    // whichever goes first; a rebuilt bar has to connect its new button again.
    connect(next, &QAbstractButton::clicked, this, [this] { _startBaoxiao(); });
    buttons->addWidget(next, 1);
    col->addLayout(buttons);
    return bar;
}

QWidget* BxSinglePage::_buildBaoxiaoedBar(QWidget* parent) {
    auto* bar = new BarCard(parent);
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(12, 10, 12, 10);
    // The dereference relies on the theme's bodyLarge style having a colour set.
    buttons->addWidget(_buildSelectAllButton(bar, *theme().bodyLarge.color), 1);
    const QColor red = theme().errorColor;
    // Undoing ignores the custom amount: the button shows totalMoney(), which on this list is the
    // sum of the reimbursed shares.
    KitButton* cancel = barButton(bar, QStringLiteral("✔✔"),
                                  {S::of().baoxiao_cancel(), QStringLiteral("(%1)").arg(money(totalMoney()))}, red,
                                  "bxUndo", _presenter->actionUnderWay());
    connect(cancel, &QAbstractButton::clicked, this, [this] { _onUnDo(); });
    buttons->addWidget(cancel, 1);
    return bar;
}

QWidget* BxSinglePage::_buildAmountRow(QWidget* parent) {
    auto* trailing = new QWidget();
    auto* v = new QVBoxLayout(trailing);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    const double total = totalMoney();
    const QColor secondary = theme().scheme.secondary;
    // With bills of 30 and 20 ticked and 45 entered, 45 is shown highlighted over a small line
    // with the total of 50. Entering 50 equals the total, so the plain single amount is shown, as
    // when nothing was entered.
    if (_customMoney && *_customMoney != total) {
        v->addWidget(label(trailing, money(*_customMoney), theme().bodyLarge.withColor(secondary), "bxAmount"),
                     0, Qt::AlignRight);
        const QString line = S::of().baoxiao_money_total_select() + QStringLiteral(": ") + money(total);
        v->addWidget(label(trailing, line, buildHintTextStyle(std::nullopt, 11), "bxAmountTotal"), 0, Qt::AlignRight);
    } else {
        v->addWidget(label(trailing, money(total), theme().bodyLarge, "bxAmount"), 0, Qt::AlignRight);
    }
    TapArea* row = optionRow(parent, S::of().baoxiao_money(), S::of().baoxiao_money_hint(), trailing,
                             [this] { _showInputMoney(); });
    row->setObjectName(QStringLiteral("bxAmountRow"));
    return row;
}

QWidget* BxSinglePage::_buildDateRow(QWidget* parent) {
    // The current time is only a display default, taken when the bar is built. _bxTime stays empty
    // until the user confirms a date, and the request is then given no date rather than the one
    // shown here.
    const QDateTime date = _bxTime.value_or(QDateTime::currentDateTime());
    const QString text =
        _showTime ? date_utils::time2DateTimeNoSecond(date.toSecsSinceEpoch()) : date_utils::format2Date(date);
    auto* value = label(nullptr, text, theme().bodyMedium, "bxDate");
    TapArea* row = optionRow(parent, S::of().baoxiao_date(), std::nullopt, value, [this] { _showDatePicker(); });
    row->setObjectName(QStringLiteral("bxDateRow"));
    return row;
}

QWidget* BxSinglePage::_buildSelectAllButton(QWidget* parent, const QColor& idleColor) {
    // The same button ticks everything or clears it, and its label tells which comes next. On the
    // bar for bills not reimbursed the idle colour is the secondary one too, so there only the
    // label changes.
    const bool all = isAllSelected();
    const QString text = all ? S::of().common_select_all_cancel() : S::of().common_select_all();
    KitButton* b = barButton(parent, QStringLiteral("☑"), {text}, all ? theme().scheme.secondary : idleColor,
                             "bxSelectAll");
    connect(b, &QAbstractButton::clicked, this, [this] { _selectAll(); });
    return b;
}

void BxSinglePage::_showInputMoney() {
    auto* field = new QLineEdit();
    // The amount in force appears only as a placeholder; the field itself starts empty, so typing
    // does not have to replace an old value.
    field->setPlaceholderText(money(shownMoney()));
    field->setAlignment(Qt::AlignCenter);
    field->setMinimumHeight(32);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    theme().bodyLarge.withColor(theme().scheme.secondary).applyTo(field);
    // Escaped because a separator such as "." would otherwise match any character in the pattern.
    const QString sep = QRegularExpression::escape(VLMoneyFormatter::decimalSeparator);
    // Digits with at most one separator: with "." as separator, "12", "12.5" and ".5" match, while
    // "1.2.3" does not.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(%1[0-9]*)?").arg(sep)),
                                                        field));
    applyInputFormatters(field, {precisionFormatter(PrecisionLimitFormatter(2)), lengthLimitingFormatter(12)});
    typed_money::acceptTypedMoney(field);
    // The dialog calls back later, when the page may have been destroyed; the guarded pointer is
    // null then and the callback returns.
    QPointer<BxSinglePage> self(this);
    TextFieldDialogOptions o;
    o.textField = field;
    o.numericKeyboard = true;
    showTextFieldAlertDialog(this, S::of().baoxiao_custom_money(), std::nullopt, std::nullopt,
                             [self](const QString& text) {
                                 if (!self) return;
                                 double value = VLMoneyFormatter::string2Double(text.trimmed(), 0);
                                 // Too large an amount is lowered, not refused: 60000000 brings up
                                 // the toast and is stored as 50000000.
                                 if (value > kMaxMoney) {
                                     functions::toast(S::of().bill_money_too_large());
                                     value = kMaxMoney;
                                 }
                                 // From here on shownMoney() returns this value instead of the
                                 // total, so it reaches both the bar and the request. The bar must
                                 // be rebuilt after it, not before.
                                 self->_customMoney = value;
                                 self->_rebuildBottomBar();
                             },
                             o);
}

void BxSinglePage::_showDatePicker() {
    QPointer<BxSinglePage> self(this);
    // Start date and time flag are copied up front, so the sheet's builder does not have to reach
    // into the page.
    const QDateTime initial = _bxTime.value_or(QDateTime::currentDateTime());
    const bool withTime = _showTime;
    showSheet(this, [self, initial, withTime](QWidget* sheet) -> QWidget* {
        DatePickerOptions o;
        o.initialDate = initial;
        o.enableTime = withTime;
        o.showQuickItems = true;
        // Bills of any age can be reimbursed.
        o.minDate = QDateTime(QDate(1970, 1, 2), QTime(0, 0));
        QPointer<QWidget> context(sheet);
        // Sheet and page are guarded separately because either can go without the other: the sheet
        // still closes when the page is gone, and only a living page takes the date.
        o.onConfirm = [self, context](const QDateTime& date) {
            if (context) closeRoute(context);
            if (!self) return;
            self->_bxTime = date;
            self->_rebuildBottomBar();
        };
        // Cancelling only closes the sheet; a date picked earlier stays in force.
        o.onCancel = [context] {
            if (context) closeRoute(context);
        };
        return new DatePickerWidget(o, sheet);
    });
}

void BxSinglePage::_startBaoxiao() {
    // Without the asset feature there is no account to choose, so the flow goes straight to the
    // confirmation, worded for no account.
    if (!_assetOpen) {
        _onStartBaoXiao(std::nullopt);
        return;
    }
    QPointer<BxSinglePage> self(this);
    // The answer may be empty, and then the confirmation asks about finishing without an account.
    BxRoutes::instance().pickAccount(this, QStringLiteral("选择报销入账账户"), true,
                                     [self](std::optional<Asset> account) {
                                         // Lets the picker's closing finish before the next dialog.
                                         QTimer::singleShot(200, self, [self, account] {
                                             if (self) self->_onStartBaoXiao(account);
                                         });
                                     });
}

void BxSinglePage::_onStartBaoXiao(const std::optional<Asset>& account) {
    DialogReactOptions o;
    o.title = S::of().common_tips();
    if (account) {
        auto* message = new QLabel();
        message->setObjectName(QStringLiteral("bxConfirmMessage"));
        message->setTextFormat(Qt::RichText);
        message->setWordWrap(true);
        // The name is escaped because the label renders rich text: a name holding "<" would
        // otherwise be read as a tag. Both values go into one arg() call, so a "%1" inside the
        // name is not taken for a placeholder.
        message->setText(QStringLiteral("确定要将所选账单入账到 <span style=\"color:%1\">%2</span> 吗？")
                             .arg(theme().scheme.secondary.name(), account->name.value_or(QString()).toHtmlEscaped()));
        o.messageWidget = message;
    } else {
        o.message = QStringLiteral("确定不选择账户而直接完成报销吗？");
    }
    QPointer<BxSinglePage> self(this);
    // The account is fixed when the dialog opens, while bills, amount and date are read from the
    // page at the moment of confirming.
    o.onConfirm = [self, account] {
        if (!self) return;
        // The request is started before the rebuild, since the new bar asks the presenter's
        // actionUnderWay() for its busy look.
        unawaited(self->_presenter->doBaoxiao(account, self->_selection->bills(), self->shownMoney(), self->_bxTime));
        // The button shows the request under way until its answer.
        self->_rebuildBottomBar();
    };
    showVLDialogReact(this, o);
}

// Only the bills are passed on, without amount or account: bx_local::applyUnBaoxiao works from the
// share and the account each stored bill holds.
void BxSinglePage::_onUnDo() {
    DialogReactOptions o;
    o.title = S::of().common_cancel();
    o.message = QStringLiteral("确定要取消已经报销的账单吗？");
    QPointer<BxSinglePage> self(this);
    o.onConfirm = [self] {
        if (!self) return;
        unawaited(self->_presenter->unDoBaoxiao(self->_selection->bills()));
        self->_rebuildBottomBar();
    };
    showVLDialogReact(this, o);
}
