/*
 * Checks which language the app starts in: a fake device locale is registered, the app is started,
 * and the home route records a translated text at the moment it is built. Routes, device locale,
 * translations and the language scope outlive a test, so StartupLocaleTest resets them in
 * TearDown, and tests that touch them have to use that fixture.
 */
#include "core/KV.h"
#include "generated/LocalizationScope.h"
#include "generated/intl/Intl.h"
#include "main_app.h"
#include "support/TestSupport.h"
#include "ui/root/AppRoutes.h"

#include <QLabel>
#include <QLocale>

namespace {

class FakeDeviceLocale : public IDeviceLocale {
public:
    explicit FakeDeviceLocale(QStringList languages) : _languages(std::move(languages)) {}
    QStringList preferredLanguages() const override { return _languages; }

private:
    QStringList _languages;
};

class StartupLocaleTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        Intl::resetForTesting();
        LocalizationScope::resetForTesting();
    }
    void TearDown() override {
        AppRoutes::instance() = AppRoutes{};
        Platform::registerDeviceLocale(nullptr);
        Intl::resetForTesting();
        LocalizationScope::resetForTesting();
        QLocale::setDefault(_savedDefault);
        AppTestBase::TearDown();
    }

private:
    // A default-constructed QLocale copies the process default, here before SetUp runs, so
    // TearDown can put it back.
    QLocale _savedDefault;
};

TEST_F(StartupLocaleTest, TheDeviceLanguageIsLoadedBeforeTheRootScreenIsBuilt) {
    // French leads the list but zh is expected: the choice passes over fr-FR and takes zh-CN by
    // its language part.
    Platform::registerDeviceLocale(std::make_shared<FakeDeviceLocale>(QStringList{"fr-FR", "zh-CN", "en-US"}));
    // Stays empty if the home page is built before a translation is loaded, so the comparison with
    // 是 fails for a wrong order as well as for a wrong language.
    std::optional<QString> textWhenBuilt;
    AppRoutes::instance().homePage = [&textWhenBuilt](QWidget* parent) {
        if (S::maybeOf()) textWhenBuilt = S::of().common_yes();
        return new QLabel(parent);
    };
    KV::resetForTests();
    AppEngine::main();
    EXPECT_EQ(textWhenBuilt, QStringLiteral("是"));
    EXPECT_EQ(LocalizationScope::locale(), AppLocale(QStringLiteral("zh")));
    delete windowManager->content;
}

TEST_F(StartupLocaleTest, WithoutADeviceServiceTheSystemLanguagesDecide) {
    EXPECT_EQ(LocalizationScope::deviceLanguages(), QLocale::system().uiLanguages());
    Platform::registerDeviceLocale(std::make_shared<FakeDeviceLocale>(QStringList{"en-GB"}));
    EXPECT_EQ(LocalizationScope::deviceLanguages(), QStringList{"en-GB"});
}

}  // namespace
