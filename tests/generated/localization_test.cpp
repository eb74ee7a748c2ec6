/*
 * Checks the message catalogues and the steps that choose one: a list of preferred languages or a
 * locale is resolved, S::load installs the catalogue of its language and sets the default locale,
 * and the getters of S then read from it, with the English text for a key it lacks. The installed
 * catalogues, the default locale of Intl, the scope's last choice and QLocale's default are
 * process-wide, so the fixture resets them around each test. Tests that go through several
 * languages also call reset between rounds. The getter table lets some checks cover the whole
 * catalogue, while others pin single texts.
 */
#include "generated/AppLocalizationDelegate.h"
#include "generated/LocalizationScope.h"
#include "generated/getter_table.h"
#include "generated/intl/Intl.h"
#include "generated/intl/MessageLookup.h"
#include "generated/intl/messages_all.h"
#include "generated/intl/messages_en.h"
#include "generated/intl/messages_zh.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

namespace {

// Every test starts as a fresh process would: nothing installed, no default
// locale, nothing loaded by the scope.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    // Loading a locale also changes QLocale's default, which reset does not put back itself, so it
    // is restored here for tests that run later in the same process.
    void TearDown() override {
        reset();
        QLocale::setDefault(_savedDefault);
    }
    // Static and free of fixture data, so that loops inside a test can return to the fresh state
    // between two languages.
    static void reset() {
        Intl::resetForTesting();
        LocalizationScope::resetForTesting();
    }

private:
    // A default-constructed QLocale takes on the current default. GoogleTest builds a new fixture
    // before each SetUp, so this holds the value from before the test loaded anything.
    QLocale _savedDefault;
};

// The result of find is dereferenced unchecked, so the key must be one that the English catalogue
// holds.
QString english(const char* key) { return *messages_en::messages().find(QString::fromLatin1(key)); }

// What every getter must give while `active` is the installed catalogue:
// its text, or the English text where it lacks the key.
void expectEveryGetterReads(const MessageLookup* active) {
    const S s = S::of();
    for (const auto& g : allGetters()) {
        const QString key = QString::fromLatin1(g.key);
        const QString* text = active ? active->find(key) : nullptr;
        // The pointer decides, not the text: an entry that exists but is empty stays empty and
        // must not fall back to English. The Chinese common_money_space is such a case.
        const QString expected = text ? *text : english(g.key);
        EXPECT_EQ((s.*g.get)(), expected) << g.key;
    }
}

TEST_F(LocalizationTest, EnglishHasEveryKeyAndChineseLacksExactlyTwo) {
    const auto& en = messages_en::messages();
    const auto& zh = messages_zh::messages();
    EXPECT_EQ(en.localeName(), QStringLiteral("en"));
    EXPECT_EQ(zh.localeName(), QStringLiteral("zh"));
    // Equal sizes, together with the lookup of each key below, show that the English catalogue has
    // no entry without a getter.
    EXPECT_EQ(en.size(), qsizetype(allGetters().size()));
    std::set<std::string> missingInChinese;
    for (const auto& g : allGetters()) {
        EXPECT_NE(en.find(QString::fromLatin1(g.key)), nullptr) << g.key;
        if (!zh.find(QString::fromLatin1(g.key))) missingInChinese.insert(g.key);
    }
    EXPECT_EQ(missingInChinese, (std::set<std::string>{"repeattask_repeat_error", "title_book_detail"}));
    // The set above names the two missing keys; the size rules out extra Chinese entries that no
    // getter reads.
    EXPECT_EQ(zh.size(), en.size() - 2);
    // Pins the catalogue's size, so adding or removing a message means changing this number as
    // well.
    EXPECT_EQ(en.size(), 1093);
}

TEST_F(LocalizationTest, BeforeTheFirstLoadEveryGetterGivesItsEnglishText) {
    // maybeOf tells whether something was loaded, while of can be used before that and gives the
    // English texts.
    EXPECT_FALSE(S::maybeOf().has_value());
    EXPECT_EQ(S::of().common_yes(), QStringLiteral("Yes"));
    expectEveryGetterReads(nullptr);
}

TEST_F(LocalizationTest, ChineseGivesItsTextsAndTheEnglishOnesForTheKeysItLacks) {
    S::load(AppLocale(QStringLiteral("zh")));
    expectEveryGetterReads(&messages_zh::messages());
    // The Chinese catalogue lacks this key and the next one, so both texts come from the English
    // catalogue, whose entries for them are themselves written in Chinese.
    EXPECT_EQ(S::of().title_book_detail(), QStringLiteral("账本设置"));
    EXPECT_EQ(S::of().repeattask_repeat_error(), QStringLiteral("请选择重复周期"));
}

TEST_F(LocalizationTest, EnglishGivesTheEnglishCatalogue) {
    S::load(AppLocale(QStringLiteral("en")));
    expectEveryGetterReads(&messages_en::messages());
}

// One getter with its expected text per language. A null en means that English gives the same text
// as zh, whereas an empty but non-null en means that the English text really is empty.
struct Row {
    QString (S::*get)() const;
    const char* key;
    QString zh;
    QString en;
};

// Texts that are easy to get wrong: empty texts, leading and trailing
// spaces, invisible characters, line breaks, quotes, texts that differ.
TEST_F(LocalizationTest, TextsComeOutExactlyInBothLanguages) {
    // U+FE0F is an invisible variation selector in front of the visible text. Building it from its
    // code keeps it noticeable here and safe from being lost in an editor.
    const QString warningZh = QString(QChar(0xFE0F)) + QStringLiteral("警告");
    const std::vector<Row> rows = {
        {&S::common_yes, "common_yes", QStringLiteral("是"), QStringLiteral("Yes")},
        {&S::common_money_space, "common_money_space", QString(""), QStringLiteral(" ")},
        {&S::common_month, "common_month", QStringLiteral("月"), QString("")},
        {&S::common_comma, "common_comma", QStringLiteral("，"), QStringLiteral(", ")},
        {&S::common_warning, "common_warning", warningZh, QStringLiteral("Warning")},
        {&S::currency_convert_to_base, "currency_convert_to_base", QStringLiteral("折合成本位币"), QString("")},
        {&S::repeat_task_value_format_day, "repeat_task_value_format_day", QStringLiteral("日"), QString("")},
        {&S::installment_status_count_2, "installment_status_count_2", QStringLiteral("期，剩余"),
         QStringLiteral(" 期，剩余 ")},
        {&S::nickname_input_hint, "nickname_input_hint", QStringLiteral("填写昵称"), QStringLiteral("请填写昵称")},
        {&S::category_multiple_select_tips, "category_multiple_select_tips",
         QStringLiteral("1. 开启多选后，可批量添加；\n2. 如已有同名的分类，则不会重复创建；\n3. "
                        "建议不要配置太多分类，否则只会增加使用复杂度。"),
         {}},
        {&S::permission_camera_desc_android, "permission_camera_desc_android",
         QStringLiteral("请在 \"设置\"-\"Velmora\"-\"权限\" 中开启相机权限"), {}},
        {&S::app_widget_guide_1, "app_widget_guide_1",
         QStringLiteral("长按桌面空白处，待所有图标晃动后，点击左上角 ➕ 按钮"), {}},
        {&S::auth_failed, "auth_failed", QStringLiteral("无法验证?"), {}},
        // Password lengths agree with what the registration form accepts.
        {&S::input_password_hint, "input_password_hint", QStringLiteral("请输入新的密码（6~20位）"), {}},
        {&S::input_password_too_long, "input_password_too_long", QStringLiteral("密码长度不能超过20位"), {}},
        // Used by screens although no catalogue row lists them.
        {&S::installment_ave_fee_tips_last_2, "installment_ave_fee_tips_last_2",
         QStringLiteral("，其它期将再无利息"), {}},
        {&S::budget_guide_title, "budget_guide_title", QStringLiteral("预算使用指南"), {}},
    };
    for (const char* lang : {"zh", "en"}) {
        reset();
        S s = S::load(AppLocale(QString::fromLatin1(lang)));
        // Wrapping lang in a QByteArray compares the characters; comparing the bare pointers with
        // == would not.
        const bool chinese = QByteArray(lang) == "zh";
        for (const auto& r : rows) {
            // isNull keeps the two kinds of blank apart. For common_month, QString("") is not
            // null, so English must give an empty text; for auth_failed, {} is null, so English
            // must give the Chinese text of the row.
            const QString expected = chinese || r.en.isNull() ? r.zh : r.en;
            EXPECT_EQ((s.*r.get)(), expected) << lang << " " << r.key;
            EXPECT_EQ((s.*r.get)().isEmpty(), expected.isEmpty()) << lang << " " << r.key;
        }
    }
}

TEST_F(LocalizationTest, BuildIdentitiesFillTheStoreLinksAndTheSupportSentence) {
    for (const char* lang : {"zh", "en"}) {
        reset();
        const S s = S::load(AppLocale(QString::fromLatin1(lang)));
        EXPECT_TRUE(s.cross_platform_link_ios().startsWith(QStringLiteral("https://"))) << lang;
        EXPECT_TRUE(s.cross_platform_link_mac().startsWith(QStringLiteral("https://"))) << lang;
        // Compares two yes-or-no values: the regional path part must be there for Chinese and must
        // be absent for English.
        EXPECT_EQ(s.cross_platform_link_ios().contains(QStringLiteral("/cn/")), QByteArray(lang) == "zh") << lang;
        // The leading space is part of the expectation, as the account name must stay set off from
        // the words before it in both languages.
        EXPECT_TRUE(s.login_cannot_get_verify_code_weixin().contains(QStringLiteral(" velmora_service"))) << lang;
        EXPECT_FALSE(s.cross_platform_link_android().startsWith(QStringLiteral("http"))) << lang;
    }
}

TEST_F(LocalizationTest, CanonicalFormAndLanguagePartOfLocaleNames) {
    // Pairs of input and canonical form. "C" becomes en_ISO, a hyphen after a language of two or
    // three letters becomes an underscore, and a short region is put in capitals: haw-us gives
    // haw_US. The script in zh-Hant keeps its case, and a name without such a language part, like
    // abcdef, passes through unchanged.
    const std::vector<std::pair<QString, QString>> canonical = {
        {"C", "en_ISO"},         {"zh", "zh"},       {"en-us", "en_US"}, {"zh-CN", "zh_CN"},
        {"zh_Hant_TW", "zh_Hant_TW"}, {"haw-us", "haw_US"}, {"abcdef", "abcdef"}, {"zh-Hant", "zh_Hant"},
    };
    for (const auto& [in, out] : canonical) EXPECT_EQ(Intl::canonicalizedLocale(in), out) << in.toStdString();

    EXPECT_EQ(Intl::shortLocale(QStringLiteral("zh_Hant_TW")), QStringLiteral("zh"));
    EXPECT_EQ(Intl::shortLocale(QStringLiteral("HAW-US")), QStringLiteral("haw"));
    EXPECT_EQ(Intl::shortLocale(QStringLiteral("EN")), QStringLiteral("en"));
    // Six letters without a separator hold no recognisable language part, so the answer is no
    // value rather than a guess cut from the name.
    EXPECT_EQ(Intl::shortLocale(QStringLiteral("abcdef")), std::nullopt);
}

// Two names are in play after loading: the default locale keeps the region as zh_CN, while the
// catalogue is registered under zh alone. Code that asks isInstalled must therefore use the
// language name.
TEST_F(LocalizationTest, LoadingARegionalNameInstallsTheLanguageCatalogueAndKeepsTheName) {
    S::load(AppLocale(QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")));
    EXPECT_EQ(Intl::defaultLocale(), QStringLiteral("zh_CN"));
    EXPECT_TRUE(Intl::isInstalled(QStringLiteral("zh")));
    EXPECT_FALSE(Intl::isInstalled(QStringLiteral("zh_CN")));
    EXPECT_EQ(S::of().common_yes(), QStringLiteral("是"));
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
}

TEST_F(LocalizationTest, AnEmptyRegionCodeLoadsTheLanguageAlone) {
    // The region is given but empty, which differs from std::nullopt. It must be treated as
    // absent, or the name would end in a stray separator.
    S::load(AppLocale(QStringLiteral("zh"), std::nullopt, QString()));
    EXPECT_EQ(Intl::defaultLocale(), QStringLiteral("zh"));
    EXPECT_EQ(S::of().common_yes(), QStringLiteral("是"));
}

TEST_F(LocalizationTest, AnUnsupportedLocaleInstallsNothingAndTextsStayEnglish) {
    EXPECT_FALSE(initializeMessages(QStringLiteral("fr")));
    // Checked before S::load, so it shows that the failed initializeMessages left no table behind.
    EXPECT_FALSE(Intl::hasMessageTable());
    S::load(AppLocale(QStringLiteral("fr"), std::nullopt, QStringLiteral("FR")));
    // The default locale still takes the requested name although no catalogue was found for it.
    EXPECT_EQ(Intl::defaultLocale(), QStringLiteral("fr_FR"));
    EXPECT_EQ(S::of().common_yes(), QStringLiteral("Yes"));
    // A single space is the English text; the Chinese one is empty, so this tells the two
    // catalogues apart.
    EXPECT_EQ(S::of().common_money_space(), QStringLiteral(" "));
}

TEST_F(LocalizationTest, LoadingTwiceAndSwitchingLanguageKeepTheInstalledCatalogues) {
    S::load(AppLocale(QStringLiteral("zh")));
    S::load(AppLocale(QStringLiteral("zh")));
    EXPECT_EQ(S::of().common_yes(), QStringLiteral("是"));
    S::load(AppLocale(QStringLiteral("en")));
    EXPECT_EQ(S::of().common_yes(), QStringLiteral("Yes"));
    // Switching to English adds a catalogue and does not remove the Chinese one.
    EXPECT_TRUE(Intl::isInstalled(QStringLiteral("zh")));
    S::load(AppLocale(QStringLiteral("zh")));
    // This text is empty in English, so a non-empty result proves that the lookup went back to
    // Chinese.
    EXPECT_EQ(S::of().common_month(), QStringLiteral("月"));
}

TEST_F(LocalizationTest, GeneratedLookupResolvesByLanguagePart) {
    // findExact knows the catalogues by their bare language names, so a regional name finds
    // nothing. findGeneratedMessagesFor goes on to the language part: zh_Hant_TW and en-gb reach
    // zh and en, and fr_FR ends in null. Comparing addresses checks that the shared catalogue
    // object itself is returned.
    EXPECT_EQ(messages_all::findExact(QStringLiteral("zh_CN")), nullptr);
    EXPECT_EQ(messages_all::findGeneratedMessagesFor(QStringLiteral("zh_Hant_TW")), &messages_zh::messages());
    EXPECT_EQ(messages_all::findGeneratedMessagesFor(QStringLiteral("en-gb")), &messages_en::messages());
    EXPECT_EQ(messages_all::findGeneratedMessagesFor(QStringLiteral("fr_FR")), nullptr);
}

TEST_F(LocalizationTest, DelegateSupportsEnglishAndChineseWhateverScriptOrRegion) {
    const AppLocalizationDelegate delegate;
    EXPECT_TRUE(delegate.isSupported(AppLocale::fromLanguageTag(QStringLiteral("zh_Hant_TW"))));
    EXPECT_TRUE(delegate.isSupported(AppLocale::fromLanguageTag(QStringLiteral("en-GB"))));
    EXPECT_FALSE(delegate.isSupported(AppLocale::fromLanguageTag(QStringLiteral("fr-FR"))));
    // "iw" is the old code for Hebrew, and parsing a tag replaces it with the current "he".
    EXPECT_EQ(AppLocale::fromLanguageTag(QStringLiteral("iw-IL")).languageCode(), QStringLiteral("he"));
    // Two delegates are interchangeable, so swapping one for another gives no reason to load the
    // texts again.
    EXPECT_FALSE(delegate.shouldReload(AppLocalizationDelegate()));
}

TEST_F(LocalizationTest, LanguageTagsKeepTheirParts) {
    // Case is normalised part by part: the script becomes Hant and the region TW. Further down,
    // the extension after en-US is dropped, a numeric region such as 419 is kept, and a tag
    // without a region gives no value instead of an empty string.
    const AppLocale l = AppLocale::fromLanguageTag(QStringLiteral("zh-hant-tw"));
    EXPECT_EQ(l.toString(), QStringLiteral("zh_Hant_TW"));
    EXPECT_EQ(AppLocale::fromLanguageTag(QStringLiteral("en-US-u-va-posix")).toString(), QStringLiteral("en_US"));
    EXPECT_EQ(AppLocale::fromLanguageTag(QStringLiteral("es-419")).toString(), QStringLiteral("es_419"));
    EXPECT_EQ(AppLocale::fromLanguageTag(QStringLiteral("en")).countryCode(), std::nullopt);
}

TEST_F(LocalizationTest, TheFirstPreferredLanguageThatIsEnglishOrChineseDecides) {
    struct Case {
        QStringList preferred;
        QString language;
        QString yes;
    };
    // Entries are tried in order, and languages other than English and Chinese are skipped: de,
    // en-US, zh-CN gives en, since de is passed over and en-US comes before zh-CN. When no entry
    // fits, or the list is empty, Chinese is used.
    const std::vector<Case> cases = {
        {{"zh-Hant-TW"}, "zh", "是"},
        {{"zh-CN"}, "zh", "是"},
        {{"en-GB"}, "en", "Yes"},
        {{"fr-FR"}, "zh", "是"},
        {{"de-DE", "de"}, "zh", "是"},
        {{}, "zh", "是"},
        {{"fr-FR", "zh-CN", "en-US"}, "zh", "是"},
        {{"de", "en-US", "zh-CN"}, "en", "Yes"},
    };
    for (const auto& c : cases) {
        // Needed for each case, because the scope loads nothing when the resolved locale equals
        // the previous one; several Chinese cases in a row would otherwise check the first load
        // again.
        reset();
        const AppLocale resolved = LocalizationScope::setUp(c.preferred);
        // The result carries the language alone: zh-Hant-TW resolves to plain zh, without script
        // or region.
        EXPECT_EQ(resolved, AppLocale(c.language)) << c.preferred.join(',').toStdString();
        EXPECT_EQ(S::of().common_yes(), c.yes) << c.preferred.join(',').toStdString();
        EXPECT_EQ(Intl::defaultLocale(), c.language);
        EXPECT_EQ(QLocale().language(), c.language == u"zh" ? QLocale::Chinese : QLocale::English);
    }
}

// A language without a catalogue of its own reads one catalogue for every
// text of a dialog, Qt's own button texts (file dialogs) included.
TEST_F(LocalizationTest, ALanguageWithoutACatalogueReadsOneCatalogueThroughout) {
    struct Case {
        QStringList preferred;
        bool latin;  // the dialog's texts are English, else Chinese throughout
    };
    // One Latin letter is enough to tell the languages apart, so the texts picked below must have
    // none in Chinese and at least one in English.
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // de-DE comes first and again after en-US, so Chinese must also return, Qt's own button texts
    // included, once English has been in use.
    for (const Case& c : std::vector<Case>{{{"de-DE"}, false}, {{"zh-CN"}, false}, {{"en-US"}, true}, {{"de-DE"}, false}}) {
        SCOPED_TRACE(c.preferred.join(',').toStdString());
        reset();
        LocalizationScope::setUp(c.preferred);
        const S s = S::of();
        // The leave question and the budgets' failure, each with its buttons.
        for (const QString& text : {s.common_tips(), s.leave_form_confirm(), s.budget_save_failed_restored(),
                                    s.common_cancel(), s.common_confirm(),
                                    QCoreApplication::translate("QPlatformTheme", "Cancel"),
                                    QCoreApplication::translate("QPlatformTheme", "Open")}) {
            EXPECT_EQ(text.contains(latin), c.latin) << text.toStdString();
        }
    }
    reset();
    LocalizationScope::setUp({QStringLiteral("zh-CN")});
}

TEST_F(LocalizationTest, TheScopeLoadsAgainOnlyWhenTheResolvedLocaleChanges) {
    LocalizationScope::setUp({QStringLiteral("zh-CN")});
    ASSERT_TRUE(S::maybeOf().has_value());
    // The same resolved locale loads nothing: a default set by hand stays.
    Intl::setDefaultLocale(QStringLiteral("en"));
    LocalizationScope::setUp({QStringLiteral("zh-TW")});
    EXPECT_EQ(Intl::defaultLocale(), QStringLiteral("en"));
    LocalizationScope::setUp({QStringLiteral("en-US")});
    // The detour through en-US makes this a change of resolved locale, so it loads again. Directly
    // after the earlier zh-TW call it would have done nothing, and the default would have stayed
    // "en".
    LocalizationScope::setUp({QStringLiteral("zh-TW")});
    EXPECT_EQ(Intl::defaultLocale(), QStringLiteral("zh"));
    EXPECT_EQ(S::of().common_yes(), QStringLiteral("是"));
}

}  // namespace
