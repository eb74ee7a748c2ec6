#pragma once

#include "bean/CategoryStat.h"
#include "bean/TimeRangeStatistics.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"

#include <QAbstractListModel>
#include <QColor>
#include <QLabel>
#include <QList>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractButton;
class QGridLayout;
class StatFilterState;

namespace stat_widgets {

// The colour of category row `index` of the kind (0 spending, 1 income),
// cycling through the kind's palette. The pies and sub-category rows use it
// too.
QColor categoryColor(int kind, int index);

// What a category row shows of its share: the percentage text (" 12.5%",
// " <2%" below 2 %) and the bar's fraction (at least a sliver).
struct CategoryShare {
    QString percent;
    double bar = 0;
};
CategoryShare categoryShare(double value, double total);

// An amount as the statistics write it: 2 decimals with the common
// currency sign (empty unless several currencies are on).
QString statMoney(std::optional<double> amount);

}  // namespace stat_widgets

// One cell of the summary: a title over a bold amount; with a tap action it
// sits on an option surface.
class StatTopItemsCellWidget : public TapArea {
    Q_OBJECT
public:
    StatTopItemsCellWidget(const QString& title, const QString& value, std::function<void()> onTap,
                           QWidget* parent = nullptr);
    // Shows other figures in the same cell (a refresh reuses the cells).
    void setContent(const QString& title, const QString& value, std::function<void()> onTap);
    QString title() const { return _title->text(); }
    QString value() const { return _value->text(); }
    bool isTappable() const { return _tappable; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QLabel* _title;
    QLabel* _value;
    bool _tappable;
};

// The summary card: the period's totals as a grid of cells (the four main
// ones always, the others when they have an amount), explanations behind
// the three main ones, drill-downs behind the others, and an arrow that
// folds the grid to its first row when it has more than four cells.
class StatTopItemsWidget : public DecoratedBox {
    Q_OBJECT
public:
    StatTopItemsWidget(StatFilterState* filters, TimeRangeStatistics statistics, QWidget* parent = nullptr);

    void refresh(const TimeRangeStatistics& statistics);
    bool isCollapsed() const { return _collapsed; }
    QList<StatTopItemsCellWidget*> cells() const { return _cells; }
    // The visible cells' columns (phones 2, desktops 4, tablets 2 or 4).
    int columns() const { return _columns; }
    QAbstractButton* collapseArrow() const { return _arrow; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct CellSpec {
        QString name;
        QString title;
        double value = 0;
        std::function<void()> onTap;
    };
    QList<CellSpec> _specs();
    void _rebuild();
    void _layoutCells();
    int _columnsFor(int cellCount) const;
    void _showTips(const QString& text);

    StatFilterState* _filters;
    TimeRangeStatistics _statistics;
    bool _collapsed = false;
    int _columns = 0;
    QGridLayout* _grid;
    QList<StatTopItemsCellWidget*> _cells;
    QAbstractButton* _arrow;
    QWidget* _shareEntry = nullptr;
};

// The screen's title: the month/year switch over the screen's period.
class StatTitleWidget2 : public QWidget {
    Q_OBJECT
public:
    explicit StatTitleWidget2(StatFilterState* filters, QWidget* parent = nullptr);
    void _change(int year, int month);

private:
    void _rebuild();
    StatFilterState* _filters;
    QWidget* _picker = nullptr;
};

// A centred bold section title.
class CommonStatHeaderWidget : public QLabel {
    Q_OBJECT
public:
    explicit CommonStatHeaderWidget(const QString& title, QWidget* parent = nullptr);
};

// The head of the day or month table: title, optional subtitle and the
// column heads.
class DailyStatDetailHeaderLayout : public DecoratedBox {
    Q_OBJECT
public:
    DailyStatDetailHeaderLayout(const QString& title, const std::optional<QString>& subtitle,
                                const QString& firstColumn, QWidget* parent = nullptr);
};

// The rows of the day or the month table.
struct StatTableRow {
    QString title;
    double income = 0;
    double spend = 0;
    double balance = 0;
    bool average = false;
    bool tappable = false;
    qint64 datetime = 0;
};

class StatTableModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1, LastRole };
    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<StatTableRow> rows);
    const QList<StatTableRow>& rows() const { return _rows; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: "title income spend balance" as the row writes them.
    QVariant data(const QModelIndex& index, int role) const override;

    static QList<StatTableRow> dayRows(const TimeRangeStatistics& s);
    static QList<StatTableRow> monthRows(const TimeRangeStatistics& s);
    // "+30.00" above 0, else the plain amount ("-50.00").
    static QString balanceText(double balance);

private:
    QList<StatTableRow> _rows;
};

class StatDetailRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The category rows under the category pie, of one kind.
class CategoryStatModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ValueRole = Qt::UserRole + 1, BarRole, PercentRole, ColorRole, LastRole, SubRole };
    using QAbstractListModel::QAbstractListModel;
    void setRows(const TimeRangeStatistics& s, int kind);
    // Rows given as they are, each with its own value, their shares of the
    // total and their colours from the palette position colorOffset on.
    void setRows(QList<CategoryStat> rows, QList<double> values, int kind, double total, int colorOffset);
    int kind() const { return _kind; }
    const CategoryStat& row(int i) const { return _rows.at(i); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: "name percent amount", or "出错了" for a row without category.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    double _valueAt(int i) const;

    QList<CategoryStat> _rows;
    QList<double> _values;
    int _kind = 0;
    double _total = 0;
    int _colorOffset = 0;
};

class CategoryStatDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
