/*
 * Builds and wires the small widgets the account forms share. A caller creates a line edit and an
 * error label, and formField takes both into one box with the message hidden. showFieldError then
 * switches the message and the field's error state together, and clearFieldErrorWhenValid calls it
 * again to remove a message while the user types.
 */
#include "ui/login/login_form_kit.h"

#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/base/drawing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace login_form_kit {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // With the text format fixed to plain, markup in a text, such as <b>, shows as typed instead
    // of being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QWidget* formField(QWidget* parent, const QString& label, QLineEdit* edit, QLabel* error) {
    const auto& t = themeProvider().current();
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(2);
    auto* title = plainLabel(label, box);
    buildHintTextStyle().applyTo(title);
    col->addWidget(title);
    // The box becomes the parent of the caller's edit and label, so both are deleted with it and
    // must not be used after that.
    edit->setParent(box);
    col->addWidget(edit);
    error->setParent(box);
    error->setTextFormat(Qt::PlainText);
    error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; padding-left: 12px;").arg(cssColor(t.errorColor)));
    error->hide();
    col->addWidget(error);
    return box;
}

void showFieldError(QLineEdit* edit, QLabel* error, const std::optional<QString>& message) {
    error->setText(message.value_or(QString()));
    error->setVisible(message.has_value());
    edit->setProperty("error", message.has_value());
    // A style sheet rule that selects on a dynamic property is not evaluated again when the
    // property changes; unpolish and polish make it so.
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
}

void clearFieldErrorWhenValid(QLineEdit* edit, QLabel* error,
                              std::function<std::optional<QString>(const QString&)> check) {
    auto clearWhenValid = [edit, error, check = std::move(check)](const QString& text) {
        // Being visible to the parent holds even while the whole form is hidden, which isVisible
        // would deny. An empty result from the check means the text is valid.
        if (error->isVisibleTo(error->parentWidget()) && !check(text)) showFieldError(edit, error, std::nullopt);
    };
    // With the label as context object, the connection ends when either widget is destroyed, so
    // the captured pointers stay valid.
    QObject::connect(edit, &QLineEdit::textChanged, error, std::move(clearWhenValid));
}

QPushButton* textButton(const QString& text, QWidget* parent) {
    const auto& t = themeProvider().current();
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1;"
                                         " padding: 6px 8px; }")
                              .arg(cssColor(t.textButtonForeground.value_or(t.scheme.secondary))));
    return button;
}

void makePasswordField(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(20);
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
}

}  // namespace login_form_kit
