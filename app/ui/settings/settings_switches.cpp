#include "ui/settings/settings_switches.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/network/api/UserAPI.h"
#include "generated/l10n.h"
#include "ui/budget/budget_helper.h"
#include "ui/home/home_switches.h"
#include "ui/home/month/weekly_entry.h"
#include "ui/settings/settings_providers.h"
#include "ui/theme/ThemeManager.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/vibrate.h"

#include <QTimer>

namespace settings_switches {

namespace {

const QString kQuickOpenKey = QStringLiteral("isQuickOpen");

// Sets the holder when a screen watches it; otherwise the next watcher
// starts from the stored value anyway.
template <typename N, typename V>
void setHolder(SharedNotifier<N>& provider, V value) {
    if (auto holder = provider.peek()) holder->setValue(std::move(value));
}

// A refusal was told in this turn of the event loop.
bool g_toldRefusal = false;

// Says so when the disk refuses what a switch stored. The switch goes on
// showing the stored value, which is in force: the store keeps it pending
// and writes it at its next write, flush or the quit. The write is the
// coalesced one beside the UI thread, so the answer comes a moment later,
// for every switch it held in the same turn: those flipped in a row are
// told once.
void sayWhenNotSaved() {
    KV::whenWritten([](bool onDisk) {
        if (onDisk || g_toldRefusal) return;
        g_toldRefusal = true;
        QTimer::singleShot(0, [] { g_toldRefusal = false; });
        functions::toastHeld(S::of().settings_save_failed());
    });
}

}  // namespace

void onUpdateSwitch(const QString& key, const std::optional<QString>& event, bool value) {
    UserApiConfigs::updateUserSwitch(key, value ? 1 : 0);
    sayWhenNotSaved();
    if (event) EventBus::eventBus().sendEvent(*event, value);
    if (!AccountManager::isLogin()) return;
    unawaited(UserAPI().updateConfig(AccountManager::userId(), Json{{key.toStdString(), value ? 1 : 0}}));
}

bool toggleMultiCurrency(bool shown) {
    vibrate::vibrate_click();
    if (!AccountManager::checkLogin()) return false;
    const bool next = !shown;
    // Stored first: the screens that redraw on the holder read the stored switch.
    onUpdateSwitch(QStringLiteral("mcurrency"), std::nullopt, next);
    settings_page::multiCurrencyProvider(AccountManager::userId()).watch()->setValue(next);
    EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_local"));
    return true;
}

bool toggleAssetSwitch(bool shown) {
    vibrate::vibrate_click();
    if (!AccountManager::checkLogin()) return false;
    onUpdateSwitch(QStringLiteral("asseton2"), std::nullopt, !shown);
    setHolder(home_page::assetSwitchProvider(), !shown);
    return true;
}

bool toggleBaoxiaoSwitch(bool shown) {
    vibrate::vibrate_click();
    if (!AccountManager::checkLogin()) return false;
    setHolder(home_page::baoxiaoSwitchProvider(), !shown);
    onUpdateSwitch(QStringLiteral("baoxiaoon"), std::nullopt, !shown);
    return true;
}

bool toggleBillImage(bool shown) {
    vibrate::vibrate_click();
    if (!AccountManager::checkLogin()) return false;
    onUpdateSwitch(QStringLiteral("billimageon"), std::nullopt, !shown);
    return true;
}

bool toggleBudgetEntry(bool shown) {
    vibrate::vibrate_click();
    if (!AccountManager::checkLogin()) return false;
    budget_helper::switchBudgetEntry(!shown, false);
    sayWhenNotSaved();
    setHolder(home_page::homeEntryBudgetProvider(), !shown);
    return true;
}

void toggleCoupon(bool shown) {
    vibrate::vibrate_click();
    onUpdateSwitch(QStringLiteral("couponon"), std::nullopt, !shown);
}

void toggleBillFlag(bool shown) {
    vibrate::vibrate_click();
    onUpdateSwitch(QStringLiteral("billflag"), std::nullopt, !shown);
}

void toggleBillTime(bool shown) {
    vibrate::vibrate_click();
    onUpdateSwitch(QStringLiteral("billtimeon"), std::nullopt, !shown);
}

void toggleQuickOpen(bool shown) {
    vibrate::vibrate_click();
    KV::saveUserBool(kQuickOpenKey, !shown);
    sayWhenNotSaved();
}

void toggleThousands(bool shown) {
    vibrate::vibrate_click();
    // The in-memory flag changes before anyone redraws for the event.
    UserApiConfigs::updateUserSwitch(QStringLiteral("thousands"), shown ? 0 : 1);
    EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_ui"));
    onUpdateSwitch(QStringLiteral("thousands"), std::nullopt, !shown);
}

void toggleExpandSubList(bool shown) {
    vibrate::vibrate_click();
    UserApiConfigs::updateExpandSubList(!shown);
    sayWhenNotSaved();
}

void toggleWeeklyStatEntry() {
    vibrate::vibrate_click();
    auto& params = weekly_entry::weeklyEntryParamProvider();
    const int next = params.value().type == -1 ? 1 : -1;
    params.refreshType(next);
    WeeklyEntryHelper::setWeeklyEntry(BookManager::bookManager().getCurrentBookId(), next);
    sayWhenNotSaved();
}

bool isQuickOpen() { return KV::getUserBool(kQuickOpenKey, false); }

bool isWeeklyEntryOn() { return weekly_entry::weeklyEntryParamProvider().value().type != -1; }

void onSwitchColor(bool isRed) {
    if (isRed && UserApiConfigs::getMoneyColorFlag()) return;
    onUpdateSwitch(QStringLiteral("moneycolor"), QStringLiteral("money_color_switch"), isRed);
}

void setTheme(const std::optional<QString>& themeId) {
    themeProvider().choose(themeId);
    sayWhenNotSaved();
}

QString themeName(const std::optional<QString>& themeId) {
    const S s = S::of();
    if (themeId == QStringLiteral("dblack")) return s.theme_id_dark();
    if (themeId == QStringLiteral("white")) return s.theme_id_white();
    return s.theme_id_auto();
}

}  // namespace settings_switches
