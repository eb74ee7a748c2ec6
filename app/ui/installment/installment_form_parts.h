#pragma once

#include <QString>
#include <functional>
#include <optional>

class ProcessButton;
class QBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// Pieces the three pages of the installment form share.
namespace installment_form {

// A trailing choice text with its arrow; `text` receives the label.
QWidget* trailing(QWidget* parent, QLabel*& text, const char* name);
// Shows the chosen text, or "to select" while nothing is chosen.
void showChoice(QLabel* text, const std::optional<QString>& chosen);
// A scrolling page column that starts with the step band.
QVBoxLayout* pageColumn(QWidget* page, int step);
// The row under the scrolling column of the page for its buttons, which stay
// in view however long the page is.
QBoxLayout* buttonRow(QWidget* page);
ProcessButton* nextButton(QWidget* parent, std::function<void()> onNext);
void dropFocus(QWidget* w);

}  // namespace installment_form
