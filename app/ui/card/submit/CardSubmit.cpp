/*
 * Builds the form for adding or changing a card, checks what was typed and hands a Card to the
 * presenter. The constructor lays out the fields, and onStart fills them when a card was passed
 * in. A tap on the type row opens a sheet that sets _type, which lives outside the input fields,
 * so _updateBankTexts has to run after a change to it. _onSave checks the fields, collects them
 * and sets _busy until the presenter answers through onSubmitFinished, which frees the button and
 * closes the page on success.
 */
#include "ui/card/submit/CardSubmit.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/common/SimpleOptionListSheet.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/InputFormatters.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace card_submit_detail {

// Counts the blanks too: 26 digits need 6 blanks and fill the 32 exactly, a 27th digit no longer
// fits.
constexpr int kCardNumberMaxInput = 32;
constexpr int kCardRemarkMax = 100;

// The position in the list is the type value itself: _chooseType stores the tapped index as _type,
// so the order must stay 0 to 3.
const QStringList& cardTypeNames() {
    static const QStringList names{Card::getTypeName(0), Card::getTypeName(1), Card::getTypeName(2),
                                   Card::getTypeName(3)};
    return names;
}

// A field's label above it and its check message under it.
QLabel* fieldLabel(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    // Plain text keeps Qt from reading a text with angle brackets as rich text.
    l->setTextFormat(Qt::PlainText);
    theme().bodySmall.applyTo(l);
    return l;
}

// Starts hidden, and a hidden widget takes no room in the layout. _check fills and shows it.
QLabel* errorLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    buildHintTextStyle(theme().errorColor).applyTo(l);
    l->hide();
    return l;
}

// Adds the label, the field and its (hidden) check message to the form;
// gives the message, and the label through labelOut.
QLabel* addFormField(QVBoxLayout* form, QWidget* parent, const QString& label, QWidget* field, const char* errorName,
                     QLabel** labelOut = nullptr) {
    QLabel* title = fieldLabel(parent, label);
    // Only the bank field asks for its label back, because that text changes with the card type.
    if (labelOut) *labelOut = title;
    form->addWidget(title);
    form->addWidget(field);
    QLabel* error = errorLabel(parent, errorName);
    form->addWidget(error);
    form->addSpacing(12);
    return error;
}

QLineEdit* lineField(QWidget* parent, const char* name, int maxLength) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setMaxLength(maxLength);
    f->setStyleSheet(inputBorderStyleSheet(buildPlainInputBorder));
    f->setMinimumHeight(36);
    return f;
}

}  // namespace card_submit_detail

// A set card means the form changes that card, an empty one that it adds a new one. Only the type
// is taken over here; the texts follow in onStart.
CardSubmit::CardSubmit(std::optional<Card> card, QWidget* parent) : BasePage(parent), _card(std::move(card)) {
    using namespace card_submit_detail;
    setObjectName(QStringLiteral("cardSubmitPage"));
    if (_card) _type = _card->type;
    _presenter = std::make_unique<SubmitCardPresenterImpl>(this);
    const S s = S::of();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppBarOptions o;
    o.centerTitle = true;
    col->addWidget(AppTheme::buildAppBar(this, s.card_manage_title(), o));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("cardSubmitScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget();
    // Together with the 1:4:1 stretches below this centres the form: in a 1200 wide window its
    // share would be about 800, so it stops at 720 and the margins take the rest.
    content->setMaximumWidth(720);
    auto* outer = new QHBoxLayout();
    auto* form = new QVBoxLayout(content);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(4);

    auto* typeRow = new TapArea(content);
    typeRow->setObjectName(QStringLiteral("cardTypeRow"));
    auto* typeLine = new QHBoxLayout(typeRow);
    typeLine->setContentsMargins(0, 8, 0, 8);
    auto* typeTitle = new QLabel(s.card_type(), typeRow);
    theme().bodyLarge.applyTo(typeTitle);
    typeLine->addWidget(typeTitle);
    typeLine->addStretch(1);
    _typeValue = new QLabel(typeRow);
    _typeValue->setObjectName(QStringLiteral("cardTypeValue"));
    theme().bodyLarge.withColor(theme().scheme.secondary).applyTo(_typeValue);
    typeLine->addWidget(_typeValue);
    typeLine->addWidget(buildArrowIndicator(typeRow));
    typeRow->setOnTap([this] { _chooseType(); });
    form->addWidget(typeRow);
    form->addSpacing(12);

    _bank = lineField(content, "cardBankField", 20);
    // The label is empty for now; _updateBankTexts gives it the wording for the chosen type at the
    // end of the constructor.
    _bankError = addFormField(form, content, QString(), _bank, "cardBankError", &_bankLabel);

    _number = lineField(content, "cardNumberField", kCardNumberMaxInput);
    _number->setInputMethodHints(Qt::ImhDigitsOnly);
    // Regroups the number after an edit. Typing 5 behind "1234" gives "12345" with the cursor at
    // 5; grouping makes it "1234 5", and the cursor goes to 6, still behind the fifth digit.
    applyInputFormatters(_number, {[](const EditValue& oldValue, const EditValue& newValue) {
                             // Keep the cursor behind the same digit once the blanks move.
                             const int cursor = newValue.cursor < 0 ? int(newValue.text.size()) : newValue.cursor;
                             // Digits are counted instead of characters, since grouping adds and
                             // removes blanks but keeps the digits in order.
                             int digitsBefore = 0;
                             for (int i = 0; i < cursor && i < newValue.text.size(); ++i)
                                 if (newValue.text.at(i).isDigit()) ++digitsBefore;
                             const QString grouped = groupCardNumber(newValue.text);
                             // A number that grows too long once grouped is refused as a whole and
                             // the field keeps its former value and cursor.
                             if (grouped.size() > kCardNumberMaxInput) return oldValue;
                             // Walks the grouped text until as many digits have passed as stood
                             // before the cursor, stepping over the blanks between them.
                             int pos = 0;
                             for (int seen = 0; pos < grouped.size() && seen < digitsBefore; ++pos)
                                 if (grouped.at(pos).isDigit()) ++seen;
                             return EditValue{grouped, pos};
                         }});
    _numberError = addFormField(form, content, QStringLiteral("卡号"), _number, "cardNumberError");
    _owner = lineField(content, "cardOwnerField", 20);
    _ownerError = addFormField(form, content, QStringLiteral("持卡人（非必填）"), _owner, "cardOwnerError");

    _remark = new QPlainTextEdit(content);
    _remark->setObjectName(QStringLiteral("cardRemarkField"));
    // Tab goes on to the next widget instead of putting a tab character into the remark.
    _remark->setTabChangesFocus(true);
    _remark->setFixedHeight(_remark->fontMetrics().lineSpacing() * 3 + 16);
    // QPlainTextEdit has no maximum length of its own, so longer text is cut back to the first 100
    // characters after the change.
    connect(_remark, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = _remark->toPlainText();
        if (text.size() <= kCardRemarkMax) return;
        // Without the blocker setPlainText would emit textChanged again and re-enter this handler.
        const QSignalBlocker quiet(_remark);
        _remark->setPlainText(text.left(kCardRemarkMax));
        // setPlainText leaves the cursor at the start, where further typing would land in front of
        // the text.
        _remark->moveCursor(QTextCursor::End);
    });
    _remarkError = addFormField(form, content, QStringLiteral("备注（非必填）"), _remark, "cardRemarkError");
    form->addSpacing(12);

    _save = new ProcessButton(s.common_save(), [this] { _onSave(); }, {}, content);
    _save->setObjectName(QStringLiteral("cardSave"));
    form->addWidget(_save);
    form->addStretch(1);

    // "Next" moves on to the following field.
    connect(_bank, &QLineEdit::returnPressed, _number, [this] { _number->setFocus(); });
    connect(_number, &QLineEdit::returnPressed, _owner, [this] { _owner->setFocus(); });
    connect(_owner, &QLineEdit::returnPressed, _remark, [this] { _remark->setFocus(); });

    auto* holder = new QWidget();
    // The holder takes over the layout, and with it the content widget added next; the scroll area
    // then owns the holder.
    holder->setLayout(outer);
    outer->addStretch(1);
    outer->addWidget(content, 4);
    outer->addStretch(1);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(holder);
    col->addWidget(scroll, 1);
    // Has to come after the fields are built, as it writes to the bank label, the bank field and
    // the type value.
    _updateBankTexts();
}

CardSubmit::~CardSubmit() = default;

// Fills the fields from the card being changed, one turn of the event loop later. The timer is
// bound to the page, so it does not fire once the page is destroyed. Texts that are not set leave
// their field empty.
void CardSubmit::onStart() {
    if (!_card) return;
    const Card card = *_card;
    QTimer::singleShot(0, this, [this, card] {
        if (card.bank) _bank->setText(*card.bank);
        _number->setText(card.cardno.value_or(QString()));
        if (card.owner) _owner->setText(*card.owner);
        if (card.remark) _remark->setPlainText(*card.remark);
    });
}

// A press that reaches the page itself, beside the fields, takes the focus away from the field
// being edited.
void CardSubmit::mousePressEvent(QMouseEvent* e) {
    if (QWidget* f = focusWidget()) f->clearFocus();
    BasePage::mousePressEvent(e);
}

QString CardSubmit::groupCardNumber(const QString& text) {
    QString grouped;
    int digits = 0;
    for (const QChar c : text) {
        // isDigit also accepts the digits of other scripts; the second test keeps only 0 to 9.
        if (!c.isDigit() || c.unicode() > 0x7f) continue;
        // The blank goes in before the fifth, ninth and later group-starting digit, not after the
        // fourth, so "1234" stays without a trailing blank. The length is not limited here; the
        // field's formatter does that.
        if (digits > 0 && digits % 4 == 0) grouped += QLatin1Char(' ');
        grouped += c;
        ++digits;
    }
    return grouped;
}

// Type 3 asks for a securities company, the other types for a bank. Only label, placeholder and
// type name change; a name already typed stays.
void CardSubmit::_updateBankTexts() {
    const bool broker = _type == 3;
    _bankLabel->setText(broker ? QStringLiteral("证券公司") : QStringLiteral("银行名称"));
    _bank->setPlaceholderText(broker ? QStringLiteral("输入证券公司名称（比如 招商证券 ）")
                                     : QStringLiteral("输入银行名称（比如 招商银行 ）"));
    _typeValue->setText(Card::getTypeName(_type));
}

void CardSubmit::_chooseType() {
    // The sheet's callback may run after the page is gone, so it goes through this guarded
    // pointer.
    QPointer<CardSubmit> self(this);
    showSheet(
        this,
        [self](QWidget* sheetContext) -> QWidget* {
            // The callback is made before the sheet exists, so it reaches the sheet through this
            // shared slot, filled right after the construction. The QPointer inside turns null if
            // the sheet is destroyed first.
            auto holder = std::make_shared<QPointer<QWidget>>();
            auto* sheet = new SimpleOptionListSheet(
                card_submit_detail::cardTypeNames(), S::of().card_type(),
                [holder, self](int index, const QString&) {
                    if (*holder) closeRoute(*holder);
                    // Anything outside the four type values is ignored and leaves the type as it
                    // was.
                    if (!self || index < 0 || index > 3) return;
                    self->_type = index;
                    self->_updateBankTexts();
                },
                {}, sheetContext);
            sheet->setObjectName(QStringLiteral("cardTypeSheet"));
            *holder = sheet;
            return sheet;
        },
        {.compatForPC = true});
}

// Checks the four fields in one pass, so the user sees their problems together. The lengths are
// taken after trimming, so blanks at either end do not count.
bool CardSubmit::_check() {
    struct FieldCheck {
        QWidget* field;
        QLabel* error;
        QString message;
    };
    const QString bank = _bank->text().trimmed();
    const QString number = _number->text().trimmed();
    const QString owner = _owner->text().trimmed();
    const QString remark = _remark->toPlainText().trimmed();
    QString bankMsg;
    if (bank.isEmpty())
        bankMsg = QStringLiteral("名称不能为空");
    else if (bank.size() > 20)
        bankMsg = QStringLiteral("名称不能超过20个字符");
    QString numberMsg;
    // The length is that of the grouped text, blanks included: 24 digits make 29 characters and
    // pass, 25 digits make 31 and do not.
    if (number.isEmpty())
        numberMsg = QStringLiteral("卡号不能为空");
    else if (number.size() > 30)
        numberMsg = QStringLiteral("卡号不能超过30个字符");
    const QString ownerMsg = owner.size() > 20 ? QStringLiteral("持卡人不能超过20个字符") : QString();
    const QString remarkMsg = remark.size() > 100 ? QStringLiteral("备注不能超过100个字符") : QString();
    const FieldCheck checks[] = {{_bank, _bankError, bankMsg},
                                 {_number, _numberError, numberMsg},
                                 {_owner, _ownerError, ownerMsg},
                                 {_remark, _remarkError, remarkMsg}};
    bool ok = true;
    for (const FieldCheck& c : checks) {
        // Written for valid fields as well, which clears a message left from an earlier try.
        c.error->setText(c.message);
        c.error->setVisible(!c.message.isEmpty());
        // ok is still true only at the first failing field, so the focus lands on the topmost one.
        if (!c.message.isEmpty() && ok) {
            c.field->setFocus();
            ok = false;
        }
    }
    return ok;
}

void CardSubmit::_onSave() {
    // A second press while a submit is running would send the card twice.
    if (_busy) return;
    if (!_signIn.checkSave()) return;
    if (!_check()) return;
    Card card;
    // The presenter takes an id above 0 as a change, so -1 marks a new card.
    card.id = _card ? _card->id : -1;
    card.userid = AccountManager::userId();
    card.type = _type;
    // The blanks only serve the display: "1234 5678" is sent as "12345678".
    card.cardno = _number->text().trimmed().remove(QLatin1Char(' '));
    card.bank = _bank->text().trimmed();
    card.owner = _owner->text().trimmed();
    card.remark = _remark->toPlainText().trimmed();
    // These two are not carried over from an edited card. The presenter stores the card the server
    // answers with, not this one.
    card.createtime = std::nullopt;
    card.sort = 0;
    // Both are undone in onSubmitFinished, which the presenter calls on success and on failure
    // alike.
    _busy = true;
    _save->setLoading(true);
    unawaited(_presenter->startSubmit(card));
}

void CardSubmit::onSubmitFinished(bool success) {
    // A page that has ended is left alone: neither its widgets are touched nor is it closed again.
    if (isEnded()) return;
    _busy = false;
    _save->setLoading(false);
    // After a failure the form stays open with its inputs, and the save button can be pressed
    // again.
    if (success) closeRoute(this);
}
