#pragma once

#include "bean/Bill.h"
#include "bean/BillGroup.h"

#include <QAbstractListModel>
#include <QList>
#include <functional>
#include <vector>

class RangeBillListBase;

// The rows of a bill list for the kit's list view: either a grouped list's
// rows (group headers and bills, read through the list's row interface) or
// a plain run of bills the model keeps. After the grouped list changes,
// refresh() compares the rows with what the view last saw and reports only
// the rows that changed, came or went.
class BillListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // RowKind of the row.
        KindRole = Qt::UserRole + 1,
        // The bill's id (bill rows only).
        BillIdRole,
    };
    enum class RowKind { Group, Bill };

    explicit BillListModel(QObject* parent = nullptr);

    // Shows a grouped list's rows; the list must outlive the model or be
    // replaced first. Null shows nothing.
    void setGroupedList(const RangeBillListBase* list);
    // Shows these bills, without headers.
    void setBills(const QList<Bill>& bills);
    // Reads the grouped list again after it changed.
    void refresh();
    // A model whose view paints it may show a large arrival of rows in two
    // steps: as many as the view can show at once (firstRows answers how
    // many), then the rest when the view calls showRest after painting. Null
    // shows every row at once.
    void setStagesRows(std::function<int()> firstRows) { _firstRows = std::move(firstRows); }
    bool hasRowsToCome() const { return _restToCome; }
    void showRest();
    // Rows whose tick depends on outside state (a selection) are repainted.
    void ticksChanged();

    // Shown bills can carry a tick box; isTicked tells its state.
    void setTicks(std::function<bool(qint64 billId)> isTicked);
    bool hasTicks() const { return bool(_isTicked); }
    bool isTicked(const Bill& bill) const { return _isTicked && _isTicked(bill.id); }
    // Whether taps on headers reach the list (their look shows it).
    void setGroupsTappable(bool tappable) { _groupsTappable = tappable; }
    bool groupsTappable() const { return _groupsTappable; }
    // Whether taps on bill rows reach the list.
    void setBillsTappable(bool tappable) { _billsTappable = tappable; }

    const Bill* billAt(int row) const;
    const AbsBillGroup* groupAt(int row) const;
    // Whether the row is a bill whose card closes below it: the end of a
    // group in a grouped list, the bill's own mark in a plain run.
    bool lastInGroup(int row) const;
    // The row of the bill with the id (shown or still to come), or -1.
    int rowOfBill(qint64 billId) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // What the view last saw of a row: enough to tell a changed row.
    struct RowKey {
        RowKind kind = RowKind::Bill;
        qint64 id = 0;
        size_t hash = 0;
        QString text;
        bool operator==(const RowKey& o) const { return kind == o.kind && id == o.id && hash == o.hash && text == o.text; }
    };
    int _sourceSize() const;
    bool _isRow(const QModelIndex& index) const;
    RowKey _keyOf(int row) const;

    void _refresh(bool staged);

    std::function<int()> _firstRows;
    bool _restToCome = false;
    const RangeBillListBase* _grouped = nullptr;
    QList<Bill> _bills;
    std::vector<RowKey> _keys;
    std::function<bool(qint64)> _isTicked;
    bool _groupsTappable = false;
    bool _billsTappable = true;
};
