/*
 * Builds the frame and the footer of a book screen. The layout that buildTitledPage returns takes
 * the page's content and can then be passed to addDangerFooter, which appends the warning and the
 * button at its end.
 */
#include "ui/book/widget/book_page_parts.h"

#include "ui/base/drawing.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"

#include <QLabel>
#include <QVBoxLayout>

namespace book_page_parts {

QVBoxLayout* buildTitledPage(QWidget* page, const QString& title) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no spacing of its own, the column has just the gaps added by hand, like the 12 pixels
    // in addDangerFooter.
    layout->setSpacing(0);
    AppBarOptions bar;
    bar.centerTitle = true;
    layout->addWidget(AppTheme::buildAppBar(page, title, bar));
    return layout;
}

ProcessButton* addDangerFooter(QVBoxLayout* column, QWidget* parent, const QString& warning, const char* warningName,
                               const QString& buttonText, std::function<void()> onPressed) {
    column->addSpacing(12);
    QLabel* tips = plainLabel(warning, parent, warningName, true);
    buildHintTextStyle().applyTo(tips);
    column->addWidget(tips);
    column->addSpacing(12);
    ProcessButtonOptions options;
    options.bgColor = theme().errorColor;
    // Made without a parent; the widget the layout is installed on takes ownership.
    auto* button = new ProcessButton(buttonText, std::move(onPressed), options);
    column->addWidget(button);
    return button;
}

}  // namespace book_page_parts
