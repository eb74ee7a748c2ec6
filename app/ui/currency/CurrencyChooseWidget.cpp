#include "ui/currency/CurrencyChooseWidget.h"

CurrencyChooseWidget::CurrencyChooseWidget(const QString& code, std::function<void()> onTap, bool enabled,
                                           QWidget* parent)
    : QPushButton(parent), _code(code) {
    setFlat(true);
    setMinimumWidth(72);
    setEnabled(enabled);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A tab stop only: a click leaves the entry screen's keypad its keys.
    setFocusPolicy(Qt::TabFocus);
    if (onTap) connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    _refreshText();
}

void CurrencyChooseWidget::setCode(const QString& code) {
    _code = code;
    _refreshText();
}

void CurrencyChooseWidget::_refreshText() {
    // The arrow only where a tap leads somewhere.
    setText(isEnabled() ? _code + QStringLiteral(" ▾") : _code);
}
