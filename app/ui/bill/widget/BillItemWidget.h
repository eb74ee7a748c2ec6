#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"
#include "ui/widget/TapArea.h"

#include <QColor>
#include <QList>
#include <functional>
#include <optional>

// How a list shows its bill rows.
struct BillItemOptions {
    // The account whose bills are listed: the rows then show each bill's book.
    std::optional<Asset> asset;
    // A tap opens the bill's detail sheet.
    bool canClick = true;
    // The date carries the year (2024-05-14) instead of month and day only.
    bool fullDate = false;
    bool isChecked = false;
    // When set, the row starts with a selection box instead of the dot.
    std::function<void(bool checked)> onCheckChanged;
    // The second line starts with the bill's date.
    bool showDate = false;
    // A thin line along the row's top edge.
    bool withDivider = true;
};

// An action a bill row offers when slid open.
struct BillSlideAction {
    QString label;
    QColor background;
    std::function<void(QWidget* from, const Bill& bill)> run;
};

// One bill of any bill list: the dot (or selection box), the title, the
// amount in the colour of its type, a second line with date, flag, picture,
// shared-book mark and remark, a caption with the account text and the
// refund, fee and coupon notes, and the book tag in account lists. It keeps
// no state: the list builds it again when the bill changes.
class BillItemWidget : public TapArea {
    Q_OBJECT
public:
    // A missing bill draws an error row.
    BillItemWidget(int index, std::optional<Bill> bill, double slideRatio, BillItemOptions options = {},
                   QWidget* parent = nullptr);

    int index() const { return _index; }
    const std::optional<Bill>& bill() const { return _bill; }
    double slideRatio() const { return _slideRatio; }
    const BillItemOptions& options() const { return _options; }

    // The actions the row offers where rows slide (touch devices): refund
    // for spending bills, then edit and delete.
    static QList<BillSlideAction> slideActions(const Bill& bill);
    // Rows slide open only on devices that vibrate (phones and tablets).
    static bool slides();
    // Opens the bill's detail sheet over the window of from (what a tap on
    // a bill row does in every list).
    static void openDetail(QWidget* from, const Bill& bill);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void _buildError();
    void _build(const Bill& bill);
    QWidget* _buildTitle(const Bill& bill);
    // The second line's items before the remark, and the remark (or none).
    QList<QWidget*> _buildLineItems(const Bill& bill);
    QWidget* _buildRemark(const Bill& bill);
    void _openDetail();

    int _index;
    std::optional<Bill> _bill;
    double _slideRatio;
    BillItemOptions _options;
};
