/*
 * Shows categories as rows in two ways: as real widgets, and as a flat model painted by a delegate
 * that holds no widget per row. The management row stacks a tappable line over an optional grid of
 * children, and its taps go out through callbacks that receive the stored category. Sort and
 * chooser rows take their height and left edge from the delegate's static functions, so the widget
 * and painted forms line up. When the delegate meets an icon that is not cached, it starts a fetch
 * and asks for a repaint once the fetch ends; the next paint then finds the picture or falls back
 * to the letter.
 */
#include "ui/category/category_rows.h"

#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/category/CategoryRoutes.h"
#include "ui/category/category_item.h"
#include "ui/theme/FocusFrame.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/TapArea.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Also enters the chooser indent in circleLeft, so changing it moves indented circles as well as
// names.
constexpr int kRowGap = 12;  // between the circle and the name

// The arrow before a management row's circle: down when open, right when
// closed, in the hint colour.
class CategoryExpandArrow : public QWidget {
public:
    CategoryExpandArrow(QWidget* parent, bool expanded) : QWidget(parent), _expanded(expanded) {
        setFixedSize(CategoryManageRow::kArrowSize, CategoryManageRow::kArrowSize);
        // Mouse events pass to the line underneath, so a tap on the arrow counts as a tap on the
        // row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(expanded ? QStringLiteral("categoryArrowDown") : QStringLiteral("categoryArrowRight"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(ThemeManager::instance().current().hintColor, 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        const QPointF c = QRectF(rect()).center();
        // The chevron reaches a to each side of the centre along its long axis and a / 2 along the
        // short one: a 25 px square gives a = 4, so the open arrow is 8 wide and 4 high.
        const double a = width() * 0.16;
        QPolygonF chevron;
        if (_expanded)
            chevron << QPointF(c.x() - a, c.y() - a / 2) << QPointF(c.x(), c.y() + a / 2)
                    << QPointF(c.x() + a, c.y() - a / 2);
        else
            chevron << QPointF(c.x() - a / 2, c.y() - a) << QPointF(c.x() + a / 2, c.y())
                    << QPointF(c.x() - a / 2, c.y() + a);
        p.drawPolyline(chevron);
    }

private:
    bool _expanded;
};

// The "more" control of a management row: a ring with three dots standing
// upright, the padded square around it taking the taps.
class CategoryMoreButton : public TapArea {
public:
    explicit CategoryMoreButton(QWidget* parent) : TapArea(parent) {
        // The padding counts on both sides of the icon, so the tap target is larger than the ring
        // that is seen.
        const int side = CategoryManageRow::kMoreIconWidth + 2 * CategoryManageRow::kMorePadding;
        setFixedSize(side, side);
        setObjectName(QStringLiteral("categoryMore"));
        setAccessibleName(QStringLiteral("more"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = ThemeManager::instance().current().hintColor;
        const double w = CategoryManageRow::kMoreIconWidth;
        // Inset by 1 on each side, because the 1.5 wide pen reaches 0.75 beyond the ellipse and
        // would otherwise leave the icon square.
        const QRectF ring(CategoryManageRow::kMorePadding + 1, (height() - w) / 2 + 1, w - 2, w - 2);
        p.setPen(QPen(color, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Offsets of -1, 0 and 1 put the dots 22 % of the icon width above, on and below the
        // ring's centre.
        for (int i = -1; i <= 1; ++i) p.drawEllipse(ring.center() + QPointF(0, i * w * 0.22), 1.5, 1.5);
    }
};

// The line of a management row; a tap anywhere but on "more" taps the row.
class CategoryManageLine : public TapArea {
public:
    explicit CategoryManageLine(QWidget* parent) : TapArea(parent) {
        setObjectName(QStringLiteral("categoryManageLine"));
    }

protected:
    // Keeps the pressed look for the left button, then hands the event on to TapArea, which does
    // the tap handling; the release does the same in reverse.
    void mousePressEvent(QMouseEvent* e) override {
        _down = e->button() == Qt::LeftButton;
        update();
        TapArea::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        _down = false;
        update();
        TapArea::mouseReleaseEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        // Paints nothing while at rest, so the card colour drawn by the row behind it shows
        // through.
        if (!_down) return;
        QPainter p(this);
        QColor wash = ThemeManager::instance().current().hintColor;
        wash.setAlphaF(0.12);
        p.fillRect(rect(), wash);
    }

private:
    bool _down = false;
};

// A category without a name gives an empty label, which still takes its place in the layout.
QLabel* categoryRowName(QWidget* parent, const Category& category, const QString& objectName) {
    auto* name = new QLabel(category.name.value_or(QString()), parent);
    name->setObjectName(objectName);
    // Names are shown literally; with automatic format detection, a name containing markup could
    // be rendered as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    return name;
}

// A row that is not a top-level parent lines up under its parent's name.
bool categoryRowIndented(const Category& category) { return !category.isParent(); }

}  // namespace

namespace category_item {

// The desktop test comes first, so a context that satisfied both tests would get 12 columns.
int subListColumns(const QWidget* context) {
    if (Responsive::isDesktop(context)) return 12;
    if (Responsive::isTablet(context)) return 6;
    return 5;
}

QWidget* buildCategoryItemForManage(QWidget* parent, const Category& category, bool expanded,
                                    const CategoryAction& onTap, const CategoryAction& onMore,
                                    const CategoryChildTap& onChildTap, ManageRowPlace place) {
    return new CategoryManageRow(parent, category, expanded, onTap, onMore, onChildTap, place);
}

QWidget* buildCategorySubList(QWidget* parent, const Category& category, const CategoryChildTap& onChildTap) {
    return new CategorySubList(parent, category, onChildTap);
}

// The empty callback makes the row passive: it shows no hand cursor and passes presses on to
// QWidget.
QWidget* buildCategoryItemForSort(QWidget* parent, const Category& category) {
    return new CategoryListRow(parent, CategoryRowDelegate::Kind::Sort, category, {});
}

QWidget* buildCategoryItemForChooseSheet(QWidget* parent, const Category& category, const CategoryAction& onTap) {
    return new CategoryListRow(parent, CategoryRowDelegate::Kind::ChooseSheet, category, onTap);
}

}  // namespace category_item

// The category is moved into _category first, so the body must read the member and not the
// parameter. The children grid is created here just when the row is expanded; a closed row builds
// no child cells.
CategoryManageRow::CategoryManageRow(QWidget* parent, Category category, bool expanded,
                                     category_item::CategoryAction onTap, category_item::CategoryAction onMore,
                                     category_item::CategoryChildTap onChildTap, category_item::ManageRowPlace place)
    : QWidget(parent), _category(std::move(category)), _expanded(expanded), _place(place) {
    setObjectName(QStringLiteral("categoryManageRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* line = new CategoryManageLine(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(0);
    row->addWidget(new CategoryExpandArrow(line, _expanded));
    row->addWidget(category_item::buildCategoryIconView(line, _category.name.value_or(QString()), _category.icon,
                                                        _category.getSubListCount() > 0));
    row->addSpacing(kRowGap);
    // The stretch of 1 gives the name all spare width and so pushes the "more" button to the right
    // edge.
    row->addWidget(categoryRowName(line, _category, QStringLiteral("categoryManageName")), 1);
    auto* more = new CategoryMoreButton(line);
    row->addWidget(more);
    // A handler is set only for a callback that exists, since calling an empty std::function
    // throws. The lambda reads _category through this at the moment of the tap.
    if (onTap) line->setOnTap([this, onTap = std::move(onTap)] { onTap(_category); });
    if (onMore) more->setOnTap([this, onMore = std::move(onMore)] { onMore(_category); });
    column->addWidget(line);

    if (_expanded) {
        auto* indent = new QHBoxLayout();
        indent->setContentsMargins(kSubListIndent, 0, 0, 0);
        indent->addWidget(category_item::buildCategorySubList(this, _category, std::move(onChildTap)));
        column->addLayout(indent);
    }
}

// The order is top left, top right, bottom left, bottom right, and paintEvent unpacks the array by
// these positions.
std::array<qreal, 4> CategoryManageRow::cornerRadii() const {
    constexpr qreal r = 8;
    if (_place.isFirst) return {r, r, 0, 0};
    if (_place.isLast) return {0, 0, r, r};
    return {0, 0, 0, 0};
}

// Only rows between the first and the last carry dividers; the top one also needs the flag in
// _place.
bool CategoryManageRow::drawsBottomDivider() const { return !_place.isFirst && !_place.isLast; }

bool CategoryManageRow::drawsTopDivider() const { return drawsBottomDivider() && _place.topDivider; }

void CategoryManageRow::paintEvent(QPaintEvent*) {
    const auto& theme = ThemeManager::instance().current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto radii = cornerRadii();
    CornerRadii corners;
    corners.topLeft = radii[0];
    corners.topRight = radii[1];
    corners.bottomLeft = radii[2];
    corners.bottomRight = radii[3];
    p.fillPath(roundedPath(QRectF(rect()), corners), theme.cardColor);
    const BorderSide divider = buildDivider();
    p.setPen(QPen(divider.color, divider.width));
    // A line is centred on its coordinates, so it is moved in by half its width to stay inside the
    // widget: at height 50 and width 1 it runs at 49.5 and covers 49 to 50.
    const qreal half = divider.width / 2;
    if (drawsBottomDivider()) p.drawLine(QPointF(0, height() - half), QPointF(width(), height() - half));
    if (drawsTopDivider()) p.drawLine(QPointF(0, half), QPointF(width(), half));
}

CategorySubList::CategorySubList(QWidget* parent, Category category, category_item::CategoryChildTap onChildTap)
    : QWidget(parent), _columns(category_item::subListColumns(parent)) {
    setObjectName(QStringLiteral("categoryChildrenGrid"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Equal stretch keeps the columns the same width even when there are fewer cells than columns.
    for (int c = 0; c < _columns; ++c) grid->setColumnStretch(c, 1);
    const QColor hint = ThemeManager::instance().current().hintColor;
    int index = 0;
    if (category.subList) {
        for (const Category& child : *category.subList) {
            category_item::ItemOptions options;
            options.withBg = false;
            // Captures copies, because the handler outlives the constructor's parameters. The cell
            // reports the tapped child and its position; the position is dropped and the parent
            // category is passed along instead.
            auto onTap = [category, onChildTap](const Category& tapped, int) {
                if (onChildTap) onChildTap(category, tapped);
            };
            grid->addWidget(category_item::buildCategoryItemForSelect(this, index, child, false, onTap, QColor(),
                                                                      std::move(options)),
                            index / _columns, index % _columns);
            ++index;
        }
    }
    // The add cell takes the index after the last child. With 5 columns and 7 children it lands in
    // row 1, column 2; with no child list it is the sole cell, at row 0, column 0.
    category_item::BaseCellOptions addOptions;
    addOptions.iconData = category_item::CategoryGlyph::AddInCircle;
    auto* add = category_item::buildCategoryItemBase(
        this, QStringLiteral("添加子类"), std::nullopt, false, hint,
        [this, category] {
            // Without a registered route the tap does nothing.
            if (CategoryRoutes::instance().categoryAddChild)
                gotoPage(this, CategoryRoutes::instance().categoryAddChild(category));
        },
        addOptions);
    add->setObjectName(QStringLiteral("categoryAddChild"));
    grid->addWidget(add, index / _columns, index % _columns);
}

CategoryRowModel::CategoryRowModel(QObject* parent) : QAbstractListModel(parent) {}

// Flattens one level: parent A with children a1 and a2, followed by B, becomes A, a1, a2, B, or
// just A, B without children. The reset calls must enclose the change so that attached views drop
// their old indexes.
void CategoryRowModel::setCategories(const QList<Category>& list, bool withChildren) {
    beginResetModel();
    _rows.clear();
    for (const Category& c : list) {
        _rows.append(c);
        if (withChildren && c.subList)
            for (const Category& child : *c.subList) _rows.append(child);
    }
    endResetModel();
}

// Gives null for a row out of range. The pointer leads into _rows, so it must not be kept across a
// call to setCategories.
const Category* CategoryRowModel::categoryAt(int row) const {
    return row >= 0 && row < _rows.size() ? &_rows[row] : nullptr;
}

// A valid parent has no rows below it, as a flat list model must report.
int CategoryRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant CategoryRowModel::data(const QModelIndex& index, int role) const {
    const Category* c = index.isValid() ? categoryAt(index.row()) : nullptr;
    if (!c) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return c->name.value_or(QString());
    // A category without an id is reported as -1.
    case IdRole: return QVariant::fromValue(c->id.value_or(-1));
    // An empty address counts as no icon; the invalid variant is what makes the delegate draw the
    // letter.
    case IconRole: return c->icon && !c->icon->isEmpty() ? QVariant(*c->icon) : QVariant();
    case IndentedRole: return categoryRowIndented(*c);
    default: return {};
    }
}

CategoryRowDelegate::CategoryRowDelegate(Kind kind, QObject* parent) : QStyledItemDelegate(parent), _kind(kind) {}

int CategoryRowDelegate::rowHeight(Kind kind) {
    // Padding above and below the circle, and the divider under it.
    const int icon = category_item::getCategoryIconSize();
    // With the 34 px circle a sort row is 6 + 34 + 6 + 1 = 47 high and a chooser row 8 + 34 + 8 +
    // 1 = 51.
    return kind == Kind::Sort ? 6 + icon + 6 + 1 : 8 + icon + 8 + 1;
}

// An indented chooser circle starts at 16 + 34 + 12 = 62, exactly where the name of an unindented
// row begins. Sort rows ignore the indent.
int CategoryRowDelegate::circleLeft(Kind kind, bool indented) {
    if (kind == Kind::Sort) return 12;
    return indented ? 16 + category_item::getCategoryIconSize() + kRowGap : 16;
}

QSize CategoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Falls back to a width of 200 when the option brings no usable rectangle.
    return {option.rect.width() > 0 ? option.rect.width() : 200, rowHeight(_kind)};
}

void CategoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const auto& theme = ThemeManager::instance().current();
    QPainter& p = *painter;
    // The view's painter is shared between rows, so pen and font changes are undone by the restore
    // at the end.
    p.save();
    const QRect r = option.rect;
    p.fillRect(r, theme.cardColor);
    const BorderSide divider = buildDivider(_kind == Kind::Sort ? 1 : 0.5);
    p.setPen(QPen(divider.color, divider.width));
    // QRect::bottom() is the last pixel row, not the edge, hence the + 1: a 47 high row at 0 has
    // bottom 46, and a 1 wide line at 46.5 fills 46 to 47.
    p.drawLine(QPointF(r.left(), r.bottom() + 1 - divider.width / 2),
               QPointF(r.right() + 1, r.bottom() + 1 - divider.width / 2));

    const int icon = category_item::getCategoryIconSize();
    const int left = r.left() + circleLeft(_kind, index.data(CategoryRowModel::IndentedRole).toBool());
    // The divider's pixel is left out of the centring: (47 - 1 - 34) / 2 = 6 for sorting and (51 -
    // 1 - 34) / 2 = 8 for choosing.
    const int top = r.top() + (rowHeight(_kind) - 1 - icon) / 2;
    const QString name = index.data(Qt::DisplayRole).toString();
    category_item::CircleLook look;
    // This icon hides the circle size of the same name up to the end of the else branch. An
    // address already being fetched matches no branch, so its circle stays without picture or
    // letter for now.
    if (const QVariant icon = index.data(CategoryRowModel::IconRole); icon.isValid()) {
        const QString address = icon.toString();
        if (const auto cached = category_item::cachedCategoryPicture(address)) {
            look.picture = *cached;
        } else if (_failed.contains(address)) {
            look.letter = functions::getCategoryFirstChar(name);
        } else if (!_pending.contains(address)) {
            // Must come before the fetch: the coroutine runs at once until its first real wait,
            // and if it ended straight away a later insert would leave the address pending for
            // good. The set also keeps repeated paints, and rows sharing an address, from starting
            // a second fetch.
            _pending.insert(address);
            unawaited(_fetch(const_cast<CategoryRowDelegate*>(this), address));
        }
    } else {
        look.letter = functions::getCategoryFirstChar(name);
    }
    category_item::paintCategoryCircle(p, QRectF(left, top, icon, icon), look, option.font);

    const int textLeft = left + icon + kRowGap;
    const int textRight = r.right() - (_kind == Kind::Sort ? 12 : 16);
    p.setPen(theme.titleMedium.color.value_or(option.palette.color(QPalette::Text)));
    p.setFont(option.font);
    // Clamped so that a very narrow row gives an empty text area instead of a negative width.
    const QRect textRect(textLeft, r.top(), std::max(0, textRight - textLeft), rowHeight(_kind) - 1);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               option.fontMetrics.elidedText(name, Qt::ElideRight, textRect.width()));
    // Drawn last so that the frame lies over the fill, the circle and the text.
    if (option.state & QStyle::State_HasFocus) FocusFrame::paint(p, option.rect);
    p.restore();
}

// Both arguments are taken by value so that they live in the coroutine's own frame across the
// wait.
QCoro::Task<> CategoryRowDelegate::_fetch(QPointer<CategoryRowDelegate> self, QString address) {
    const QImage picture = co_await category_item::loadCategoryPicture(address);
    // The delegate may have been destroyed during the wait; the QPointer is then null and nothing
    // of it may be touched.
    if (!self) co_return;
    self->_pending.remove(address);
    // A failed picture shows the letter until the list is shown again.
    if (picture.isNull()) self->_failed.insert(address);
    // Sent after a failure too, since the letter appears only on the next paint. A loaded picture
    // is not stored here; that paint takes it from the shared cache.
    emit self->repaintNeeded();
}

CategoryListRow::CategoryListRow(QWidget* parent, CategoryRowDelegate::Kind kind, Category category,
                                 category_item::CategoryAction onTap)
    : QWidget(parent), _kind(kind), _category(std::move(category)), _onTap(std::move(onTap)) {
    const bool sort = _kind == CategoryRowDelegate::Kind::Sort;
    setObjectName(sort ? QStringLiteral("categorySortRow") : QStringLiteral("categoryChooseRow"));
    setFixedHeight(CategoryRowDelegate::rowHeight(_kind));
    auto* row = new QHBoxLayout(this);
    const int left = CategoryRowDelegate::circleLeft(_kind, categoryRowIndented(_category));
    const int right = sort ? 12 : 16;
    const int vertical = sort ? 6 : 8;
    // The extra pixel at the bottom is for the divider: 6 + 34 + 7 gives the fixed 47 of a sort
    // row.
    row->setContentsMargins(left, vertical, right, vertical + 1);
    row->setSpacing(0);
    _icon = category_item::buildCategoryIconView(this, _category.name.value_or(QString()), _category.icon);
    row->addWidget(_icon);
    row->addSpacing(kRowGap);
    row->addWidget(categoryRowName(this, _category, QStringLiteral("categoryRowName")), 1);
    if (_onTap) setCursor(Qt::PointingHandCursor);
}

void CategoryListRow::paintEvent(QPaintEvent*) {
    const auto& theme = ThemeManager::instance().current();
    QPainter p(this);
    p.fillRect(rect(), theme.cardColor);
    // The translucent wash goes over the card fill and under the divider, so the line stays clear
    // while pressed.
    if (_pressed) {
        QColor wash = theme.hintColor;
        wash.setAlphaF(0.12);
        p.fillRect(rect(), wash);
    }
    const BorderSide divider = buildDivider(_kind == CategoryRowDelegate::Kind::Sort ? 1 : 0.5);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(divider.color, divider.width));
    // Here height() is already the lower edge, so no + 1 is needed as it is in the delegate.
    p.drawLine(QPointF(0, height() - divider.width / 2), QPointF(width(), height() - divider.width / 2));
}

void CategoryListRow::mousePressEvent(QMouseEvent* e) {
    // _pressed can become true only with a callback set, which is why the release handler calls
    // _onTap without testing it.
    if (!_onTap || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _pressed = true;
    update();
}

void CategoryListRow::mouseReleaseEvent(QMouseEvent* e) {
    if (!_pressed) return QWidget::mouseReleaseEvent(e);
    _pressed = false;
    update();
    // Letting go outside the row cancels the tap. The pressed state is cleared beforehand in
    // either case.
    if (rect().contains(e->position().toPoint())) _onTap(_category);
}
