#pragma once

#include "ui/home/SharedNotifier.h"
#include "utils/VNotifier.h"

#include <QString>

// The user's currency switches as screens watch them, one holder per user
// id ("" when signed out). A holder starts from the stored switch when it is
// first watched (again) and is released when nothing watches it; the
// settings screens set it after a change, and watchers redraw.
namespace settings_page {

using MultiCurrencyNotifier = VNotifier<bool>;
using BaseCurrencyNotifier = VNotifier<QString>;

// The multi-currency switch (UserApiConfigs::isMultiCurrencyOpen).
SharedNotifier<MultiCurrencyNotifier>& multiCurrencyProvider(const QString& userId);
// The base currency code (UserApiConfigs::getBaseCurrency).
SharedNotifier<BaseCurrencyNotifier>& baseCurrencyProvider(const QString& userId);

}  // namespace settings_page
