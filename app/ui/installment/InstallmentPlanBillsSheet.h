#pragma once

#include "bean/Bill.h"
#include "bean/Installment.h"
#include "ui/common/AbsListSheet.h"

class OverlayRoute;

// The preview of every bill a plan books, under the plan's three totals.
// The rows are worked out on the device each time it opens; nothing is read
// or stored.
class InstallmentPlanBillsSheet : public AbsListSheet<Bill> {
    Q_OBJECT
public:
    explicit InstallmentPlanBillsSheet(Installment installment, QWidget* parent = nullptr);

    static OverlayRoute* show(QWidget* context, const Installment& installment);

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildTitle(const QString& title, const std::optional<QString>& subtitle) override;
    QWidget* buildItem(const Bill& item, int index) override;

private:
    Installment _installment;
};
