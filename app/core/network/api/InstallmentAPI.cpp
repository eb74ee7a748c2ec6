/*
 * Lists, saves and deletes installment plans. A save sends the plan as JSON text and reads back
 * both the plan and its bills through _InstallmentSubmitParser, so the caller can take over the
 * two together. A delete gives back no records.
 */
#include "core/network/api/InstallmentAPI.h"

#include "core/network/api/api_support.h"
#include "core/network/parser/EmptyParser.h"

using namespace Qt::StringLiterals;
using api_support::postWith;

namespace {
CommonRequest installmentRequest(const QString& act) { return api_support::request(u"installment"_s, act); }
}  // namespace

// A bean is returned even when the data holds neither member, so callers must test installment and
// bills separately before using them.
std::optional<InstallmentSubmitBean> _InstallmentSubmitParser::parseFromJson(const std::optional<Json>& json) const {
    const Json& data = requireData(json);
    InstallmentSubmitBean bean;
    if (auto plan = optionalMember(data, "install")) bean.installment = Installment::fromJson(*plan);
    bean.bills = parseList<Bill>(optionalMember(data, "bills"), &Bill::fromJson);
    return bean;
}

QCoro::Task<APIResult> InstallmentAPI::list(const QString& uid, const SortFilter& sort) const {
    CommonRequest r = installmentRequest(u"list"_s);
    // The sort order is sent as the only entry of the filter list, through the same builder the
    // other areas use for their filters.
    r.userId(uid).param(u"flts"_s, BaseFilter::buildFilterParams({&sort}));
    return postWith<_InstallmentListParser>(r);
}

QCoro::Task<APIResult> InstallmentAPI::submit(const QString& uid, const Json& plan) const {
    CommonRequest r = installmentRequest(u"submit"_s);
    r.userId(uid).value(api_support::jsonText(plan));
    return postWith<SavedItemParser<_InstallmentSubmitParser>>(r);
}

QCoro::Task<APIResult> InstallmentAPI::delete_(const QString& uid, qint64 planId) const {
    CommonRequest r = installmentRequest(u"delete"_s);
    r.userId(uid).dataId(planId);
    return postWith<EmptyParser>(r);
}
