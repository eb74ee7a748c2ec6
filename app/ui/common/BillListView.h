#pragma once

#include "ui/common/BillListModel.h"
#include "ui/common/BillRowDelegate.h"
#include "ui/widget/KitListView.h"

// A bill list of the application: the kit's list view over a BillListModel,
// painted by a BillRowDelegate. A tap on a bill opens its detail sheet
// (unless the options say the rows are not tappable), a tap on a header
// emits groupTapped, a tap on a tick box (or Space on a bill of a list with
// tick boxes) emits tickTapped.
class BillListView : public KitListView {
    Q_OBJECT
public:
    explicit BillListView(BillItemOptions options = {}, QWidget* parent = nullptr);

    BillListModel* billModel() const { return _model; }
    BillRowDelegate* rowDelegate() const { return _delegate; }
    // Paints the rows with another delegate (a list whose headers differ);
    // the view takes it over and reads its options from then on.
    void setRowDelegate(BillRowDelegate* delegate);

signals:
    void groupTapped(int row, const AbsBillGroup& group);
    void tickTapped(const Bill& bill);

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void _onTap(const QModelIndex& index);
    // The most rows the list can show at once.
    int _rowsInView() const;

    BillListModel* _model;
    BillRowDelegate* _delegate;
    bool _restQueued = false;
};
