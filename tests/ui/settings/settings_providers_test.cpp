// The currency switch holders: one per user id, starting from the stored
// switches when first watched, shared while watched, started afresh once
// nothing watches them.
#include "core/UserApiConfigs.h"
#include "support/TestSupport.h"
#include "ui/bill/bill_fixture.h"
#include "ui/settings/settings_providers.h"

namespace {

class SettingsProvidersTest : public BillTestBase {};

TEST_F(SettingsProvidersTest, HoldersStartFromTheSwitchesAndLiveWhileWatched) {
    auto base = settings_page::baseCurrencyProvider(QString()).watch();
    auto multi = settings_page::multiCurrencyProvider(QString()).watch();
    EXPECT_EQ(base->value(), QStringLiteral("CNY"));
    EXPECT_FALSE(multi->value());

    int redraws = 0;
    const auto listener = ChangeNotifier::makeListener([&redraws] { ++redraws; });
    auto sameBase = settings_page::baseCurrencyProvider(QString()).watch();
    EXPECT_EQ(sameBase, base) << "watchers share the holder";
    sameBase->addListener(listener);
    base->setValue(QStringLiteral("USD"));
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(sameBase->value(), QStringLiteral("USD"));

    // Another user's holder is another holder.
    auto other = settings_page::baseCurrencyProvider(QStringLiteral("A")).watch();
    EXPECT_NE(other, base);

    // Dropped when nothing watches it; the next watcher reads the switch.
    UserApiConfigs::updateBaseCurrency(QStringLiteral("EUR"));
    UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);
    base.reset();
    sameBase.reset();
    multi.reset();
    EXPECT_FALSE(settings_page::baseCurrencyProvider(QString()).isAlive());
    EXPECT_EQ(settings_page::baseCurrencyProvider(QString()).watch()->value(), QStringLiteral("EUR"));
    EXPECT_TRUE(settings_page::multiCurrencyProvider(QString()).watch()->value());
}

}  // namespace
