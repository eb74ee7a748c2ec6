/*
 * Lets the user choose a PIN by entering it twice, on the keypad or a keyboard. Both ways of input
 * end in tapNumber and tapDelete, which change the two entries and the step, and _showState
 * redraws the title, the mismatch line and the dots from those fields. The callback gets the PIN
 * once both entries agree; storing it is left to the callback.
 */
#include "ui/auth/lock/LocalAuthCodeSetWidget.h"

#include "core/auth/local_auth.h"
#include "generated/l10n.h"
#include "ui/auth/lock/lock_parts.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitButton.h"
#include "utils/vibrate.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QLabel* codeSetLine(qreal pixelSize, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPixelSize(int(pixelSize));
    label->setFont(f);
    return label;
}
}  // namespace

PinCodePanel::PinCodePanel(std::function<void(const QString&)> onTap, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pinCodePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each string is a row and each character a key. All keys have stretch 1, so the lone 0 takes
    // the whole width of its row.
    const QStringList rows{QStringLiteral("123"), QStringLiteral("456"), QStringLiteral("789"), QStringLiteral("0")};
    for (const QString& keys : rows) {
        auto* row = new QHBoxLayout();
        row->setSpacing(0);
        for (QChar c : keys) {
            const QString digit(c);
            auto* key = new KitButton(this);
            key->setObjectName(QStringLiteral("pinKey.") + digit);
            KitButton::Look look;
            look.foreground = theme().hintColor;
            look.padding = QMargins(16, 12, 16, 12);
            key->setLook(look);
            key->addLabel(digit, 18);
            // A click must not take the focus from the widget around the keypad, or digits typed
            // afterwards would miss its keyPressEvent.
            key->setFocusPolicy(Qt::NoFocus);
            key->setCursor(Qt::PointingHandCursor);
            key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            connect(key, &QAbstractButton::clicked, this, [onTap, digit] {
                vibrate::vibrate_click();
                if (onTap) onTap(digit);
            });
            row->addWidget(key, 1);
        }
        column->addLayout(row);
    }
}

LocalAuthCodeSetWidget::LocalAuthCodeSetWidget(std::function<void(const QString&)> callback, QWidget* parent)
    : QWidget(parent), _callback(std::move(callback)) {
    setObjectName(QStringLiteral("localAuthCodeSet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(0);
    _stepTitle = codeSetLine(15, this);
    _stepTitle->setObjectName(QStringLiteral("codeSetStepTitle"));
    column->addWidget(_stepTitle);
    column->addSpacing(4);
    _mismatchLine = codeSetLine(13, this);
    _mismatchLine->setObjectName(QStringLiteral("codeSetMismatch"));
    // Holds the height of one text line while there is no message, so the keypad does not jump
    // when one appears.
    _mismatchLine->setMinimumHeight(_mismatchLine->fontMetrics().height());
    column->addWidget(_mismatchLine);
    column->addSpacing(12);
    _dots = new lock_parts::PinDots(this);
    _dots->setObjectName(QStringLiteral("codeSetDots"));
    column->addWidget(_dots, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(new PinCodePanel([this](const QString& d) { tapNumber(d); }, this));
    setFocusPolicy(Qt::StrongFocus);
    // Writes to both labels and the dots, so it runs only after they exist. A theme change calls
    // it again because the error colour is copied into the label's palette.
    _showState();
    connect(&ThemeManager::instance(), &ThemeManager::changed, this, [this] { _showState(); });
}

void LocalAuthCodeSetWidget::tapNumber(const QString& digit) {
    if (_step == 1) {
        if (_first.size() < local_auth::kPinLength) _first += digit;
        // The last digit of the first entry moves on at once; the redraw below then shows the
        // second title and no filled dots.
        if (_first.size() == local_auth::kPinLength) _step = 2;
        _showState();
        return;
    }
    // After a match the second entry stays full, so further digits are dropped and do not run the
    // callback again.
    if (_second.size() >= local_auth::kPinLength) return;
    _second += digit;
    if (_second.size() < local_auth::kPinLength) {
        _showState();
        return;
    }
    if (_second == _first) {
        _showState();
        // The callback may close the sheet and this widget with it. It therefore runs from a copy
        // and as the last step, after the redraw.
        const auto callback = _callback;
        if (callback) callback(_first);
        return;
    }
    vibrate::vibrate_error();
    // Only the confirmation is emptied and the step stays 2. With 1234 first and 1243 second, the
    // user is asked for 1234 again. The mismatch message stays up during that next try.
    _second.clear();
    _mismatch = true;
    _showState();
}

void LocalAuthCodeSetWidget::tapDelete() {
    // Works on the current step's entry only; an empty confirmation does not lead back to the
    // first entry.
    QString& entry = _step == 1 ? _first : _second;
    if (entry.isEmpty()) return;
    entry.chop(1);
    _showState();
}

void LocalAuthCodeSetWidget::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
        tapDelete();
    } else if (const auto digit = lock_parts::typedDigit(e)) {
        tapNumber(*digit);
    } else {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void LocalAuthCodeSetWidget::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // After the layer it opens in has taken the focus for itself.
    QPointer<LocalAuthCodeSetWidget> self(this);
    // A delay of 0 waits for the event loop to come round. The widget may be hidden by then, and a
    // hidden one must not ask for the focus.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible()) self->setFocus(Qt::OtherFocusReason);
    });
}

void LocalAuthCodeSetWidget::_showState() {
    const S s = S::of();
    _stepTitle->setText(_step == 1 ? s.security_code_step_1() : s.security_code_step_2());
    _mismatchLine->setText(_mismatch ? s.security_code_step_error() : QString());
    QPalette p = _mismatchLine->palette();
    p.setColor(QPalette::WindowText, theme().errorColor);
    _mismatchLine->setPalette(p);
    _dots->setState(int((_step == 1 ? _first : _second).size()), local_auth::kPinLength);
}
