/*
 * Sends the calls of the card notebook. Each one starts from cardRequest, adds the user id and
 * what the action needs, and picks the parser that fits its answer.
 */
#include "core/network/api/CardAPI.h"

#include "core/network/api/api_support.h"
#include "core/network/parser/EmptyParser.h"

using namespace Qt::StringLiterals;
using api_support::postWith;

namespace {
CommonRequest cardRequest(const QString& act) { return api_support::request(u"usercard"_s, act); }
}  // namespace

QCoro::Task<APIResult> CardAPI::list(const QString& uid) const {
    CommonRequest r = cardRequest(u"mycards"_s);
    r.userId(uid);
    return postWith<_CardListParser>(r);
}

QCoro::Task<APIResult> CardAPI::submit(const QString& uid, const Json& card) const {
    CommonRequest r = cardRequest(u"submit"_s);
    r.userId(uid).value(api_support::jsonText(card));
    return postWith<SavedItemParser<_CardParser>>(r);
}

// Unlike the other deletes in this area of the program, the answer is read as a card, so a reply
// without data gives no card.
QCoro::Task<APIResult> CardAPI::delete_(const QString& uid, qint64 cardId) const {
    CommonRequest r = cardRequest(u"delete"_s);
    r.userId(uid).dataId(cardId);
    return postWith<_CardParser>(r);
}

QCoro::Task<APIResult> CardAPI::reorder(const QString& uid, const std::vector<qint64>& cardIds) const {
    CommonRequest r = cardRequest(u"reorder"_s);
    // The vector's order is the order sent: 3, 1, 2 goes out as [3,1,2].
    r.userId(uid).value(api_support::idArrayText(cardIds));
    return postWith<EmptyParser>(r);
}
