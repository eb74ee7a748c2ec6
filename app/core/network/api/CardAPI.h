#pragma once

#include "bean/Card.h"
#include "core/network/AbsRequest.h"
#include "core/network/parser/RecordListParser.h"

#include <QCoroTask>
#include <QString>
#include <vector>

class _CardListParser : public RecordListParser<Card, &Card::fromJson> {};

// The card the answer describes; none when data is missing or has no "id".
class _CardParser : public AbsParser<Card> {
public:
    std::optional<Card> parseFromJson(const std::optional<Json>& json) const override {
        return json ? Card::fromJson(*json) : std::nullopt;
    }
};

// The user-card area: the notebook of card and account numbers.
class CardAPI {
public:
    QCoro::Task<APIResult> list(const QString& uid) const;
    // The card's JSON (Card::toJson).
    QCoro::Task<APIResult> submit(const QString& uid, const Json& card) const;
    QCoro::Task<APIResult> delete_(const QString& uid, qint64 cardId) const;
    QCoro::Task<APIResult> reorder(const QString& uid, const std::vector<qint64>& cardIds) const;
};
