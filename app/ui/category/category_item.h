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
class QPainter;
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

// What a category circle shows; painted the same by the icon widget and by
// list delegates, which hold no widget per row.
struct CircleLook {
    QString letter;   // shown when there is no picture
    QImage picture;   // the decoded icon, untinted
    bool isSelected = false;
    std::optional<QColor> selectedColor;
    bool withBg = true;
    bool withSub = false;
};
// Paints the circle (fill, picture or letter, parent badge) into the square.
void paintCategoryCircle(QPainter& p, const QRectF& square, const CircleLook& look, const QFont& baseFont);

// Decoded icon pictures by address, shared by every circle: a grid is
// rebuilt on every tap, and its icons must not be read from disk each time.
std::optional<QImage> cachedCategoryPicture(const QString& address);
// Fetches and decodes the picture at the address (kept in the shared cache
// on success); null when it could not be had. A failure is not remembered.
QCoro::Task<QImage> loadCategoryPicture(QString address);

// The built-in glyphs a cell may show in place of a category icon.
enum class CategoryGlyph { AddInCircle };

struct BaseCellOptions {
    // A built-in glyph drawn on a plain circle; the icon address and withBg
    // do not apply then.
    std::optional<CategoryGlyph> iconData;
    std::function<void()> longPressCallback;
    bool withBg = true;
    bool withRipple = true;
    bool withSub = false;
};

// A grid cell: the circle over the name on one line. Chosen, the name takes
// the chosen colour (the accent without one); otherwise the medium title
// colour.
QWidget* buildCategoryItemBase(QWidget* parent, const QString& text, const std::optional<QString>& icon,
                               bool isSelected, std::optional<QColor> selectedColor, std::function<void()> onTap,
                               BaseCellOptions options = {});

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

// The cell widget behind buildCategoryItemBase: a click taps, a press held
// for half a second is a long press (and no tap follows). A grid that the
// keyboard walks marks the cell it is on, which then wears the focus frame,
// and taps it for the keyboard.
class CategoryBaseCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    CategoryBaseCell(QWidget* parent, const QString& text, const std::optional<QString>& icon, bool isSelected,
                     std::optional<QColor> selectedColor, category_item::BaseCellOptions options);

    void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }
    // What a click does.
    void tap();
    // The cell the keyboard is on in its grid.
    void setKeyboardCurrent(bool current);
    bool isKeyboardCurrent() const { return _keyboardCurrent; }
    bool isSelected() const { return _selected; }
    QString text() const { return _text; }
    // The name's colour as shown.
    QColor textColor() const;
    bool hasGlyph() const { return _options.iconData.has_value(); }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void _onLongPress();

    QString _text;
    bool _selected;
    std::optional<QColor> _selectedColor;
    category_item::BaseCellOptions _options;
    std::function<void()> _onTap;
    QTimer* _pressTimer;
    bool _pressed = false;
    bool _longPressed = false;
    bool _keyboardCurrent = false;
};

// The cell widget behind buildCategoryItemForSelect.
class CategoryItemCell : public CategoryBaseCell {
    Q_OBJECT
public:
    CategoryItemCell(QWidget* parent, int position, Category category, bool isSelected, const QColor& color,
                     category_item::ItemOptions options);

    void setOnTap(category_item::CategoryTap onTap);
    const Category& category() const { return _category; }
    QString displayName() const { return text(); }
    // The category whose icon the cell shows (the sub-category when given).
    const Category& iconCategory() const { return _subCate ? *_subCate : _category; }

private:
    int _position;
    Category _category;
    std::optional<Category> _subCate;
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
