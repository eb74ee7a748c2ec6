#pragma once

#include "bean/Bill.h"
#include "core/EventBus.h"

#include <QSet>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class BasePage;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

// Screens the detail sheet opens that live elsewhere. Each starts as a
// stand-in until the screen that owns it fills it in; tests reset to the
// defaults.
struct BillPreviewRoutes {
    // The statistics of one category.
    std::function<BasePage*(const Category& category)> categoryStat;

    static BillPreviewRoutes& instance();
    static BillPreviewRoutes defaults();
};

// One bill in full, read only, with the actions that apply to it: refund
// (spending only), edit and delete in the title row; its category's
// statistics, the plan that made it, its pictures and its remark behind
// taps; for a refund the bill it refunds, for a refunded spending bill its
// refunds. Reads the database when it is built, and again when a bill it
// shows changes: a deletion of its bill closes it, a deleted refund or
// source bill leaves it.
class BillPreviewSheet : public QWidget {
    Q_OBJECT
public:
    explicit BillPreviewSheet(Bill bill, QWidget* parent = nullptr);
    ~BillPreviewSheet() override;

    const Bill& bill() const { return _bill; }
    // The bill a refund bill refunds, once found; none for other bills.
    const std::optional<Bill>& sourceBill() const { return _sourceBill; }

    // The bill's pictures in the viewer, starting at the index.
    void openImage(int index);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _buildTitleRow(QVBoxLayout* col);
    void _buildAmountLines(QVBoxLayout* col);
    void _buildCategoryLine(QVBoxLayout* col);
    void _buildInfoLines(QVBoxLayout* col);
    void _buildImages(QVBoxLayout* col);
    // Thumbnail size follows the window's layout, known once the sheet is shown.
    void _layoutThumbnails();
    void _buildRemark(QVBoxLayout* col);
    void _buildSourceSection(QVBoxLayout* col);
    void _buildRefundSection(QVBoxLayout* col);
    QWidget* _tile(const QString& label, const std::optional<QString>& value, std::function<void()> onTap = {},
                   QWidget* trailing = nullptr);
    QWidget* _sectionTitle(const QString& title);
    QWidget* _centredHint(const QString& text);
    void _addBillRows(QVBoxLayout* col, const QList<Bill>& bills);
    // Everything below the title row, read from the bill and the database.
    QWidget* _buildContent();
    void _setContent(QWidget* content);
    void _rebuildContent();
    void _onBillDeleted(const Bill& bill);
    void _onBillEdited(const Bill& bill);

    Bill _bill;
    std::optional<Bill> _sourceBill;
    QScrollArea* _scroll = nullptr;
    QHBoxLayout* _thumbLine = nullptr;
    QList<QWidget*> _thumbs;
    std::optional<bool> _thumbsForPhone;
    // The bills shown as rows: the source bill or the refunds.
    QSet<qint64> _sectionBills;
    EventHandler _onDelete;
    EventHandler _onEdit;
};
