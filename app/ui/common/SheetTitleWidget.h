#pragma once

#include "ui/theme/TextStyle.h"
#include "ui/widget/KitButton.h"
#include "ui/widget/KitIcon.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

// One action of a sheet's title row.
struct ActionItem {
    std::optional<QString> text;
    std::optional<KitIconKind> icon;
    std::function<void()> onPressed;
    std::optional<QString> semanticsLabel;
    bool iconAfterText = false;  // the text first, the icon after it
    bool highlight = false;      // drawn in the secondary colour
    bool noBorder = false;       // no outline
    // Shown as it is instead of a button (a close button, for instance).
    QWidget* widget = nullptr;
};

// The button of one title-row action: outlined, corners 8, at least 64 x 32
// (48 x 36 for an icon alone).
class ListSheetActionButton : public KitButton {
    Q_OBJECT
public:
    explicit ListSheetActionButton(const ActionItem& item, QWidget* parent = nullptr);
};

// Makes the control of an action: its ready-made widget, else a button.
QWidget* buildActionWidget(const ActionItem& item, QWidget* parent);

// The title row of sheets: the title (18, weight 600), an optional subtitle
// in the small body style and the actions, 12 px apart, at its end.
class SheetTitleWidget : public QWidget {
    Q_OBJECT
public:
    SheetTitleWidget(const QString& title, std::optional<QString> subtitle = std::nullopt,
                     const std::vector<ActionItem>& actions = {}, QWidget* parent = nullptr);
    static TextStyle getTitleStyle();
};
