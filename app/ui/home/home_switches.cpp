/*
 * Holds one shared notifier per home switch, created on first use and kept for the life of the
 * process. Each holder is given a factory that keeps the reading function rather than its result,
 * so a notifier made later starts from the value stored at that time.
 */
#include "ui/home/home_switches.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"

namespace home_page {

namespace {

SharedNotifier<BoolNotifier>::Factory startingFrom(bool (*read)()) {
    return [read] { return std::make_shared<BoolNotifier>(read()); };
}

}  // namespace

SharedNotifier<BoolNotifier>& assetSwitchProvider() {
    static SharedNotifier<BoolNotifier> holder(startingFrom(&UserApiConfigs::isAssetOpen));
    return holder;
}

SharedNotifier<BoolNotifier>& baoxiaoSwitchProvider() {
    static SharedNotifier<BoolNotifier> holder(startingFrom(&UserApiConfigs::isBaoXiaoOpen));
    return holder;
}

SharedNotifier<BoolNotifier>& homeEntryBudgetProvider() {
    static SharedNotifier<BoolNotifier> holder(startingFrom(&budget_helper::enableBudgetEntry));
    return holder;
}

}  // namespace home_page

namespace budget_helper {

bool enableBudgetEntry() {
    if (!AccountManager::isLogin()) return false;
    // The key ends in the current book's id, so hiding the card in one book leaves the others
    // alone.
    const QString key = QStringLiteral("budget_main_entry_%1").arg(BookManager::bookManager().getCurrentBookId());
    return KV::getUserBool(key, true);
}

}  // namespace budget_helper
