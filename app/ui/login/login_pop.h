#pragma once

class QWidget;

namespace login_pop {
// The one-line hint for a logged-out user, on a card with an arrow: records
// stay on this device until a login; a tap opens the login screen.
QWidget* buildLoginTips(QWidget* parent);
}  // namespace login_pop
