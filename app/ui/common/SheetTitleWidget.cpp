/*
 * Builds the title row of a sheet: a column with the title and optional subtitle takes the free
 * width, and the actions follow it in the order given. SheetTitleWidget turns each ActionItem into
 * a control through buildActionWidget, which either adopts the item's ready-made widget or makes a
 * ListSheetActionButton. The button settles its colours, border and size from the item and the
 * theme once, in its constructor, then adds icon and text.
 */
#include "ui/common/SheetTitleWidget.h"

#include "ui/theme/ThemeManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ListSheetActionButton::ListSheetActionButton(const ActionItem& item, QWidget* parent) : KitButton(parent) {
    setObjectName(QStringLiteral("sheetAction"));
    const QColor fg = item.highlight ? theme().scheme.secondary
                                     : theme().bodyMedium.color.value_or(theme().scheme.onSurface);
    Look look;
    look.foreground = fg;
    look.radius = 8;
    if (!item.noBorder) {
        QColor outline = theme().dividerColor;
        if (item.highlight) {
            outline = fg;
            outline.setAlphaF(0.5);
        }
        look.border = outline;
    }
    // Both are optionals, so this tests whether a value is present, not what it is: an empty but
    // present text still counts as text and gives the 64 x 32 minimum.
    const bool iconOnly = item.icon && !item.text;
    look.minimumSize = iconOnly ? QSize(48, 36) : QSize(64, 32);
    look.padding = QMargins(12, 4, 12, 4);
    setLook(look);

    auto addIcon = [this, &item, fg] {
        auto* icon = new KitIconWidget(*item.icon, 20, fg, this);
        contentLayout()->addWidget(icon, 0, Qt::AlignCenter);
    };
    if (item.icon && item.text) {
        if (item.iconAfterText) {
            addLabel(*item.text);
            contentLayout()->addSpacing(2);
            addIcon();
        } else {
            addIcon();
            contentLayout()->addSpacing(2);
            addLabel(*item.text, std::nullopt, QFont::Bold);
        }
    } else if (item.icon) {
        addIcon();
    } else if (item.text) {
        addLabel(*item.text, std::nullopt, QFont::Bold);
    }
    // semanticsLabel goes before the text; an icon-only item without one gets no accessible name
    // here.
    if (item.semanticsLabel) setAccessibleName(*item.semanticsLabel);
    else if (item.text) setAccessibleName(*item.text);
    if (item.onPressed) connect(this, &QAbstractButton::clicked, this, item.onPressed);
}

// A ready-made widget moves under parent and is returned itself, so one item can fill only one
// place: building it again takes the widget away from the first row.
QWidget* buildActionWidget(const ActionItem& item, QWidget* parent) {
    if (item.widget) {
        item.widget->setParent(parent);
        return item.widget;
    }
    return new ListSheetActionButton(item, parent);
}

TextStyle SheetTitleWidget::getTitleStyle() {
    TextStyle s;
    s.color = ThemeManager::instance().current().bodyLarge.color;
    s.size = 18;
    s.weight = QFont::DemiBold;
    return s;
}

SheetTitleWidget::SheetTitleWidget(const QString& title, std::optional<QString> subtitle,
                                   const std::vector<ActionItem>& actions, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sheetTitle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("sheetTitleText"));
    label->setTextFormat(Qt::PlainText);
    getTitleStyle().applyTo(label);
    column->addWidget(label);
    if (subtitle) {
        auto* sub = new QLabel(*subtitle, this);
        sub->setObjectName(QStringLiteral("sheetSubtitle"));
        sub->setTextFormat(Qt::PlainText);
        sub->setWordWrap(true);
        theme().bodySmall.applyTo(sub);
        column->addWidget(sub);
    }
    row->addLayout(column, 1);
    for (const auto& action : actions) row->addWidget(buildActionWidget(action, this), 0, Qt::AlignVCenter);
}
