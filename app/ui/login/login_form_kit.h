#pragma once

#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The pieces of the account forms (login, registration, new password).
namespace login_form_kit {

// A plain-text, word-wrapping label.
QLabel* plainLabel(const QString& text, QWidget* parent);
// A field with its label above and its message below (hidden while none).
QWidget* formField(QWidget* parent, const QString& label, QLineEdit* edit, QLabel* error);
// Shows the message under the field, or hides it for none.
void showFieldError(QLineEdit* edit, QLabel* error, const std::optional<QString>& message);
// The message under the field goes as soon as the typed text passes the
// check; a new message waits for the next try.
void clearFieldErrorWhenValid(QLineEdit* edit, QLabel* error,
                              std::function<std::optional<QString>(const QString&)> check);
// A text button in the accent colour of either look.
QPushButton* textButton(const QString& text, QWidget* parent);
// Sets a field up for a password: obscured, at most 20 characters, no
// suggestions or input-method memory.
void makePasswordField(QLineEdit* edit);

}  // namespace login_form_kit
