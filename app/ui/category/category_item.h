#pragma once

#include "bean/Category.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QTimer;

namespace category_item {

using CategoryTap = std::function<void(const Category& category, int position)>;
using CategoryLongPress = std::function<void(const Category& category)>;

// The round icon of a category: no icon pictures are bundled, so the first
// character of the name stands for it; filled with the colour when chosen,
// with a small mark at the lower right for a category with children.
QWidget* buildCategoryIconView(QWidget* parent, const QString& name, const std::optional<QString>& icon,
                               bool withSub = false, std::optional<QColor> selectedColor = std::nullopt,
                               bool isSelected = false);

struct ItemOptions {
    std::optional<Category> subCate;
    CategoryLongPress longPressCallback;
    bool withBg = true;
    bool withRipple = true;
};

// A category cell of a chooser grid: the icon (the sub-category's when one
// is given) over the name ("parent-child" with a sub-category).
QWidget* buildCategoryItemForSelect(QWidget* parent, int position, const Category& category, bool isSelected,
                                    const CategoryTap& onTap, const QColor& color, ItemOptions options = {});

}  // namespace category_item

// The cell widget behind buildCategoryItemForSelect: a click taps, a press
// held for half a second is a long press (and no tap follows).
class CategoryItemCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    CategoryItemCell(QWidget* parent, int position, Category category, bool isSelected, const QColor& color,
                     category_item::ItemOptions options);

    void setOnTap(category_item::CategoryTap onTap) { _onTap = std::move(onTap); }
    const Category& category() const { return _category; }
    bool isSelected() const { return _selected; }
    QString displayName() const;
    // The category whose icon the cell shows (the sub-category when given).
    const Category& iconCategory() const { return _options.subCate ? *_options.subCate : _category; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void _onLongPress();

    int _position;
    Category _category;
    bool _selected;
    QColor _color;
    category_item::ItemOptions _options;
    category_item::CategoryTap _onTap;
    QTimer* _pressTimer;
    bool _pressed = false;
    bool _longPressed = false;
};

// The round icon drawn by buildCategoryIconView.
class CategoryIconView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 36;

    CategoryIconView(QWidget* parent, QString name, std::optional<QString> icon, bool withSub,
                     std::optional<QColor> selectedColor, bool isSelected);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _name;
    std::optional<QString> _icon;
    bool _withSub;
    std::optional<QColor> _selectedColor;
    bool _selected;
};
