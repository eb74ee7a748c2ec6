/*
 * Keeps one lazily made notifier holder per user id for each of two currency settings, in
 * function-local static maps. The stored setting is read when a holder runs its factory, not when
 * the provider is asked.
 */
#include "ui/settings/settings_providers.h"

#include "core/UserApiConfigs.h"

#include <map>
#include <memory>

namespace settings_page {

namespace {

template <typename N>
SharedNotifier<N>& currencyHolderOf(std::map<QString, std::unique_ptr<SharedNotifier<N>>>& family, const QString& userId,
                            typename SharedNotifier<N>::Factory factory) {
    // Entries are not erased here and are held by pointer, so a returned reference stays valid
    // while other ids are added. The factory is used only on the first request for an id.
    auto it = family.find(userId);
    if (it == family.end()) it = family.emplace(userId, std::make_unique<SharedNotifier<N>>(std::move(factory))).first;
    return *it->second;
}

}  // namespace

SharedNotifier<MultiCurrencyNotifier>& multiCurrencyProvider(const QString& userId) {
    static std::map<QString, std::unique_ptr<SharedNotifier<MultiCurrencyNotifier>>> family;
    return currencyHolderOf<MultiCurrencyNotifier>(family, userId, [] {
        return std::make_shared<MultiCurrencyNotifier>(UserApiConfigs::isMultiCurrencyOpen());
    });
}

SharedNotifier<BaseCurrencyNotifier>& baseCurrencyProvider(const QString& userId) {
    static std::map<QString, std::unique_ptr<SharedNotifier<BaseCurrencyNotifier>>> family;
    return currencyHolderOf<BaseCurrencyNotifier>(family, userId, [] {
        return std::make_shared<BaseCurrencyNotifier>(UserApiConfigs::getBaseCurrency());
    });
}

}  // namespace settings_page
