#pragma once

#include "bean/Asset.h"

#include <QString>
#include <functional>
#include <optional>

// The local writes of the debt pages.
namespace debt_store {

// Runs the writes in one transaction: all of them are kept or none. They
// throw BalanceWriteError (or report false) when a row cannot be written.
bool inTransaction(const std::function<bool()>& writes, const char* what);

// The stored copy of an account (its latest balance); nothing for an id
// below 1 or an account without a row.
std::optional<Asset> stored(qint64 assetId);

// Throws BalanceWriteError when the row cannot be written.
void writeAsset(const Asset& asset);

// Whether an amount is above zero by cents.
bool isPositive(double amount);

}  // namespace debt_store
