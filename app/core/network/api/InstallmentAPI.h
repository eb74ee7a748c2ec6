#pragma once

#include "bean/Bill.h"
#include "bean/Installment.h"
#include "bean/filter/SortFilter.h"
#include "core/network/AbsRequest.h"
#include "core/network/parser/RecordListParser.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

class _InstallmentListParser : public ObjectListParser<Installment, &Installment::fromJson> {};

// A saved plan and the bills the server made for it.
struct InstallmentSubmitBean {
    std::optional<Installment> installment;
    std::optional<std::vector<Bill>> bills;
};

// data "install" and data "bills", each when present.
class _InstallmentSubmitParser : public AbsParser<InstallmentSubmitBean> {
public:
    std::optional<InstallmentSubmitBean> parseFromJson(const std::optional<Json>& json) const override;
};

// The installment area: credit-card installment plans.
class InstallmentAPI {
public:
    QCoro::Task<APIResult> list(const QString& uid, const SortFilter& sort) const;
    // The plan's JSON (Installment::toJson).
    QCoro::Task<APIResult> submit(const QString& uid, const Json& plan) const;
    QCoro::Task<APIResult> delete_(const QString& uid, qint64 planId) const;
};
