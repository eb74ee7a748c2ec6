#pragma once

#include "bean/Category.h"

#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QTimer;

namespace category_item {

using CategoryTap = std::function<void(const Category& category, int position)>;
using CategoryLongPress = std::function<void(const Category& category)>;

// Diameter of the category circle and size of a category's name.
constexpr int getCategoryIconSize() { return 34; }
constexpr int getCategoryTextSize() { return 12; }
// The colour of the picture or letter inside the circle: white when chosen,
// else the theme's medium title colour (dark) or small body colour (light).
QColor getCategoryIconColor(bool isSelected);
// The circle's fill: the hint colour at 10 % when not chosen; chosen, the
// given colour or the theme's accent.
QColor getCategoryIconBgColor(bool isSelected, std::optional<QColor> selectedColor = std::nullopt);

// The round icon of a category: its picture (from the icon address, through
// the picture cache; vector or bitmap) tinted in the content colour, or the
// first character of the name when it has no icon ("-" for no name); with
// a small badge at the lower right for a category with children.
QWidget* buildCategoryIconView(QWidget* parent, const QString& name, const std::optional<QString>& icon,
                               bool withSub = false, std::optional<QColor> selectedColor = std::nullopt,
                               bool isSelected = false, bool withBg = true);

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
    static constexpr int kSize = category_item::getCategoryIconSize();

    CategoryIconView(QWidget* parent, QString name, std::optional<QString> icon, bool withSub,
                     std::optional<QColor> selectedColor, bool isSelected, bool withBg = true);

    // What the circle shows: the icon picture once it is loaded, else the
    // letter (none while a picture is on its way).
    bool hasPicture() const { return !_picture.isNull(); }
    QString letter() const;
    // Tests: pictures decoded so far are kept per address; forget them.
    static void clearPictureCacheForTests();

signals:
    // The icon picture arrived (or could not be had).
    void pictureLoaded();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QCoro::Task<> _load(QString address);

    QString _name;
    std::optional<QString> _icon;
    bool _withSub;
    std::optional<QColor> _selectedColor;
    bool _selected;
    bool _withBg;
    QImage _picture;
    bool _failed = false;
};
