/*
 * Lets an amount field accept several decimal points and write them as the one money mark. An
 * event filter on the field catches key presses and input method commits, asks isDecimalPoint
 * about the text, and sends the field a replacement event in place of the original. After a key
 * press it compares the field's text with what it was before, and a digit that changed nothing may
 * get a toast with the reason.
 */
#include "ui/widget/TypedMoney.h"

#include "generated/l10n.h"
#include "utils/functions.h"
#include "utils/money/VLMoneyFormatter.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QValidator>
#include <functional>

namespace typed_money {

namespace {

const QString kComma = QStringLiteral(",");
const QString kIdeographicFullStop = QStringLiteral("。");

// The two number formats a user may type by: the one the texts follow and the
// system's (a German keyboard under an English catalogue still types ",").
bool anyLocale(const std::function<bool(const QLocale&)>& test) { return test(QLocale()) || test(QLocale::system()); }

// Watches one amount field: typed decimal points become the money mark on
// their way in, and refused digits get their reason shown.
class MoneyKeys : public QObject {
public:
    // The field is also the QObject parent, so this filter lives exactly as long as the field
    // needs it.
    MoneyKeys(QLineEdit* field, Options options) : QObject(field), _field(field), _o(options) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The replacement event passes through this same filter; without the _forwarding check it
        // would be caught and sent again without end.
        if (watched != _field || _forwarding) return false;
        if (event->type() == QEvent::KeyPress) return _onKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::InputMethod) return _onInputMethod(static_cast<QInputMethodEvent*>(event));
        return false;
    }

private:
    bool _onKey(QKeyEvent* e) {
        const QString typed = e->text();
        if (typed.isEmpty() || !typed.at(0).isPrint() || _field->isReadOnly()) return false;
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const bool point = isDecimalPoint(typed, _commaMayGroup());
        const QString mark = VLMoneyFormatter::decimalSeparator;
        const QString text = _field->text();
        // Text and cursor are taken before forwarding, because a refusal can only be judged
        // against the state the digit was typed into.
        const int cursor = _field->cursorPosition();
        const bool replacing = _field->hasSelectedText();
        QKeyEvent forwarded(e->type(), point ? Qt::Key_Period : e->key(), e->modifiers(), point ? mark : typed,
                            e->isAutoRepeat(), ushort(e->count()));
        _forwarding = true;
        QCoreApplication::sendEvent(_field, &forwarded);
        _forwarding = false;
        // The field's verdict is copied back, so a key it ignored can still travel on to its
        // parent. Returning true below keeps the original from being typed a second time.
        e->setAccepted(forwarded.isAccepted());
        // With a selection, unchanged text proves nothing: typing "5" over a selected "5" leaves
        // the same text without a refusal.
        if (!replacing && _field->text() == text && typed.at(0).isDigit()) _explainRefusedDigit(text, cursor);
        return true;
    }

    // Input methods hand over whole strings; a decimal point among them is
    // taken the same way as a typed one.
    bool _onInputMethod(QInputMethodEvent* e) {
        if (!isDecimalPoint(e->commitString(), _commaMayGroup()) ||
            e->commitString() == VLMoneyFormatter::decimalSeparator)
            return false;
        // The preedit text, attributes and replacement range are kept; only the committed string
        // changes.
        QInputMethodEvent forwarded(e->preeditString(), e->attributes());
        forwarded.setCommitString(VLMoneyFormatter::decimalSeparator, e->replacementStart(), e->replacementLength());
        _forwarding = true;
        QCoreApplication::sendEvent(_field, &forwarded);
        _forwarding = false;
        return true;
    }

    // A field whose validator refuses group marks reads "," only as a point.
    bool _commaMayGroup() const {
        if (!_o.commaMayGroup) return false;
        const QValidator* v = _field->validator();
        if (!v) return true;
        // The validator is probed with a sample grouped number. It takes its arguments by
        // reference and may alter them, hence the local copies.
        QString grouped = QStringLiteral("1,000");
        int pos = 0;
        return v->validate(grouped, pos) != QValidator::Invalid;
    }

    void _explainRefusedDigit(const QString& text, int cursor) const {
        const QString mark = VLMoneyFormatter::decimalSeparator;
        const qsizetype at = text.indexOf(mark);
        const bool inFraction = at >= 0 && cursor > at;
        // With mark "." and 2 fraction digits, "12.34" and the cursor at 5 give 5 - (2 + 1) = 2,
        // so the fraction is full. With the cursor at 1 the digit was meant for the whole part,
        // and the length check below applies instead.
        if (inFraction && text.size() - (at + mark.size()) >= _o.fractionDigits) {
            if (_o.fractionDigits == 2) functions::toast(S::of().calculator_two_long_digital());
            return;
        }
        if (text.size() >= _o.maxLength && _o.maxLength == 12) functions::toast(S::of().alert_money_to_large_12());
    }

    QLineEdit* _field;
    Options _o;
    bool _forwarding = false;
};

}  // namespace

bool isDecimalPoint(const QString& typed, bool commaMayGroup) {
    if (typed.isEmpty()) return false;
    if (typed == VLMoneyFormatter::decimalSeparator || typed == kIdeographicFullStop) return true;
    // This comes before the group mark test, so where a number format in use has "," as its
    // decimal point, "," counts as a point even if commaMayGroup is true.
    if (anyLocale([&](const QLocale& l) { return l.decimalPoint() == typed; })) return true;
    if (typed != kComma) return false;
    return !commaMayGroup || !anyLocale([](const QLocale& l) { return l.groupSeparator() == kComma; });
}

void acceptTypedMoney(QLineEdit* field, Options options) {
    if (field) new MoneyKeys(field, options);
}

}  // namespace typed_money
