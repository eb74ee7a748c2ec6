#pragma once

#include <QString>
#include <functional>

class ProcessButton;
class QVBoxLayout;
class QWidget;

// Pieces the book screens share.
namespace book_page_parts {

// Lays the page out as a centred app bar with the title over the rest;
// answers the layout below the bar.
QVBoxLayout* buildTitledPage(QWidget* page, const QString& title);

// The warning of a destructive screen, 12 pixels above and below, and its
// full-width busy button on the error colour.
ProcessButton* addDangerFooter(QVBoxLayout* column, QWidget* parent, const QString& warning, const char* warningName,
                               const QString& buttonText, std::function<void()> onPressed);

}  // namespace book_page_parts
