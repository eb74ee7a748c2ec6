#pragma once

#include "bean/Currency.h"
#include "core/network/AbsRequest.h"
#include "core/network/parser/RecordListParser.h"

#include <QCoroTask>
#include <QString>

class CurrencyListParser : public RecordListParser<Currency, &Currency::fromJson> {};

// The currency area: the currencies with their prices.
class CurrencyAPI {
public:
    QCoro::Task<APIResult> list(const QString& uid) const;
};
