#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QAbstractScrollArea;
class QWidget;

// The settings of the app's top bar (VLAppBar); the defaults are those of
// AppTheme::buildAppBar.
struct AppBarOptions {
    QWidget* leading = nullptr;
    // Replaces leading with a tappable icon that leaves the current route.
    QWidget* leadingIcon = nullptr;
    // With no leading control, a back arrow when the page can be left.
    bool automaticallyImplyLeading = true;
    QWidget* titleWidget = nullptr;  // wins over the title text
    QList<QWidget*> actions;
    std::optional<QColor> backgroundColor;  // default: the scheme's surface
    std::optional<QColor> iconColor;        // the bar's icon theme
    bool withDivider = true;
    bool centerTitle = false;
    bool tapScrollToTop = false;
    std::function<void()> onTap;
    // The list a tap scrolls to the top; found on the page when not given.
    QAbstractScrollArea* scrollArea = nullptr;
};
