#pragma once

#include "ui/bill/list/AbsBillListByFilterSheet.h"

// The bills of one bill type in the period (refunds, transfers, repayments).
class BillListByTypeSheet : public AbsBillListByFilterSheet {
public:
    BillListByTypeSheet(const QString& title, qint64 billType, DateFilter dateFilter, std::optional<BookFilter> bookFilter,
                        std::optional<BookMemberFilter> memberFilter, QWidget* parent = nullptr);

    qint64 billType() const { return _billType; }
    // The freshness stamp of the period, type and chosen books (each set of
    // books its own).
    QString refreshKey() const;

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;

private:
    qint64 _billType;
};
