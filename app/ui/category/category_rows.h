#pragma once

#include "bean/Category.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class TapArea;

// The category rows of the management, ordering and chooser lists.
namespace category_item {

using CategoryAction = std::function<void(const Category& category)>;
using CategoryChildTap = std::function<void(const Category& parent, const Category& child)>;

// Where a row sits in the management list: it picks the card shape.
struct ManageRowPlace {
    bool isFirst = false;
    bool isLast = false;
    bool topDivider = false;
};

// A management row: arrow, circle, name and a "more" control; expanded,
// the children grid follows under the line.
QWidget* buildCategoryItemForManage(QWidget* parent, const Category& category, bool expanded,
                                    const CategoryAction& onTap, const CategoryAction& onMore,
                                    const CategoryChildTap& onChildTap, ManageRowPlace place);
// The children of a parent in a grid (12, 6 or 5 columns by the window's
// layout), then an add cell that opens the form for a new child.
QWidget* buildCategorySubList(QWidget* parent, const Category& category, const CategoryChildTap& onChildTap);
// One ordering row (no tap of its own: the list drags it).
QWidget* buildCategoryItemForSort(QWidget* parent, const Category& category);
// One chooser-sheet row; children are indented under their parent's name.
QWidget* buildCategoryItemForChooseSheet(QWidget* parent, const Category& category, const CategoryAction& onTap);

// Columns of a children grid for the window of the context.
int subListColumns(const QWidget* context);

}  // namespace category_item

// The row of a category management list (see buildCategoryItemForManage).
class CategoryManageRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kArrowSize = 28;
    static constexpr int kMoreIconWidth = 20;
    static constexpr int kMorePadding = 12;
    static constexpr int kSubListIndent = 28;

    CategoryManageRow(QWidget* parent, Category category, bool expanded, category_item::CategoryAction onTap,
                      category_item::CategoryAction onMore, category_item::CategoryChildTap onChildTap,
                      category_item::ManageRowPlace place);

    const Category& category() const { return _category; }
    bool isExpanded() const { return _expanded; }
    const category_item::ManageRowPlace& place() const { return _place; }
    // The card corners the row is drawn with (top-left, top-right,
    // bottom-left, bottom-right), and its divider lines.
    std::array<qreal, 4> cornerRadii() const;
    bool drawsTopDivider() const;
    bool drawsBottomDivider() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Category _category;
    bool _expanded;
    category_item::ManageRowPlace _place;
};

// The grid of a parent's children (see buildCategorySubList).
class CategorySubList : public QWidget {
    Q_OBJECT
public:
    CategorySubList(QWidget* parent, Category category, category_item::CategoryChildTap onChildTap);
    int columns() const { return _columns; }

private:
    int _columns;
};

// The rows of an ordering list or a chooser sheet for the kit's list view:
// one row per category, children (in a chooser) each after their parent.
class CategoryRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        IconRole,      // the icon address, or an invalid value
        IndentedRole,  // true for a row that is not a top-level parent
    };

    explicit CategoryRowModel(QObject* parent = nullptr);

    // Shows the top-level categories; with children, each parent is
    // followed by its children.
    void setCategories(const QList<Category>& list, bool withChildren);
    const Category* categoryAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Category> _rows;
};

// Paints the ordering row or the chooser row of a CategoryRowModel. The
// icons come through the shared picture cache; a row whose picture arrives
// is painted again.
class CategoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Kind { Sort, ChooseSheet };

    explicit CategoryRowDelegate(Kind kind, QObject* parent = nullptr);

    // Row measures: padding around the circle, the gap to the name.
    static int rowHeight(Kind kind);
    // The left edge of the circle in a row of the kind.
    static int circleLeft(Kind kind, bool indented);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    // A picture arrived: the rows that show it need painting again.
    void repaintNeeded();

private:
    static QCoro::Task<> _fetch(QPointer<CategoryRowDelegate> self, QString address);

    Kind _kind;
    mutable QSet<QString> _pending;
    mutable QSet<QString> _failed;
};

// A single ordering or chooser row as a widget, painted like the list's.
class CategoryListRow : public QWidget {
    Q_OBJECT
public:
    CategoryListRow(QWidget* parent, CategoryRowDelegate::Kind kind, Category category,
                    category_item::CategoryAction onTap);

    const Category& category() const { return _category; }
    CategoryRowDelegate::Kind kind() const { return _kind; }
    // Where the circle sits (tests read the indentation from it).
    QWidget* iconView() const { return _icon; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    CategoryRowDelegate::Kind _kind;
    Category _category;
    category_item::CategoryAction _onTap;
    QWidget* _icon = nullptr;
    bool _pressed = false;
};
