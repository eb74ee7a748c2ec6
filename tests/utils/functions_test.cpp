/*
 * Checks the small text, id, clipboard and link helpers, then the value notifier with its screen
 * mixin, and last the length check for form input. The helper tests run on the application
 * fixture, because they need a fixed clock, recorded toasts and a launcher that only notes the
 * addresses it is given. The notifier and form tests work on plain local objects and count or
 * compare directly.
 */
#include "support/TestSupport.h"
#include "utils/VNotifier.h"
#include "utils/functions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

class FunctionsTest : public AppTestBase {};

TEST_F(FunctionsTest, TextTests) {
    EXPECT_TRUE(functions::textIsEmpty(QStringLiteral("   ")));
    EXPECT_TRUE(functions::textIsEmpty(std::nullopt));
    EXPECT_FALSE(functions::textIsEmpty(QStringLiteral("a")));
    // Two missing texts do not count as equal, unlike two equal optionals.
    EXPECT_FALSE(functions::strEquals(std::nullopt, std::nullopt));
    EXPECT_TRUE(functions::strEquals(QStringLiteral("x"), QStringLiteral("x")));
}

TEST_F(FunctionsTest, ParseIntIsLenient) {
    EXPECT_EQ(functions::parseInt(Json("42")), 42);
    // The fraction is cut off, not rounded: 3.9 gives 3. Text that is no number gives the second
    // argument.
    EXPECT_EQ(functions::parseInt(Json(3.9)), 3);
    EXPECT_EQ(functions::parseInt(Json("x1"), 5), 5);
}

TEST_F(FunctionsTest, CategoryFirstCharKeepsWholeCodePoints) {
    EXPECT_EQ(functions::getCategoryFirstChar(QStringLiteral("餐饮")), QStringLiteral("餐"));
    // The burger takes two UTF-16 units, so cutting after the first QChar would leave half a
    // character.
    EXPECT_EQ(functions::getCategoryFirstChar(QString::fromUtf8("🍔 food")), QString::fromUtf8("🍔"));
    EXPECT_EQ(functions::getCategoryFirstChar(QString()), QStringLiteral("-"));
}

TEST_F(FunctionsTest, LocalIdsAndUploadKeys) {
    // The id is the milliseconds times 100000, plus 10000, plus the second argument: 2345 ends it
    // in 12345. The added 10000 keeps the tail at five digits even for 0, so 13 + 5 digits make
    // the 18 checked below, which still fit a signed 64-bit integer.
    EXPECT_EQ(functions::generateIdWith(1702569600123, 2345), 170256960012312345LL);
    EXPECT_EQ(functions::generateIdWith(1702569600123, 0), 170256960012310000LL);
    FakeClock clock(1702569600123);
    const QString id = QString::number(functions::generateId());
    EXPECT_TRUE(id.startsWith("1702569600123"));
    EXPECT_EQ(id.size(), 18);
    const QRegularExpression key(QStringLiteral("^importfile/[0-9a-f]{32}$"));
    EXPECT_TRUE(key.match(functions::_generateUploadFileKey(QStringLiteral("importfile/"))).hasMatch());
    EXPECT_EQ(functions::_generateUploadFileKey(std::nullopt).size(), 32);
}

TEST_F(FunctionsTest, Md5AndFileNames) {
    EXPECT_EQ(functions::md5_encode(QStringLiteral("123456")), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(functions::getFileName(QStringLiteral("/a/b/c.jpg")), "c.jpg");
    EXPECT_EQ(functions::getFileName(QStringLiteral("c.jpg")), "c.jpg");
}

TEST_F(FunctionsTest, ClipboardCopyToastsOnlyForText) {
    ToastRecorder toasts;
    functions::copyToClipboard(QString());
    // Checked between the two copies, so the one toast found at the end must come from the second.
    EXPECT_TRUE(toasts.toasts().empty());
    functions::copyToClipboard(QStringLiteral("abc"));
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("已复制")});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc");
}

TEST_F(FunctionsTest, OpenUrlAddsClientParametersAndOpensOnlyWebLinks) {
    EXPECT_TRUE(functions::openUrl(QStringLiteral("https://example.org/a?x=1")));
    ASSERT_EQ(urlLauncher->launched.size(), 1u);
    EXPECT_EQ(urlLauncher->launched[0].toString(), "https://example.org/a?x=1&vlclient=velmora&os=8");
    EXPECT_TRUE(functions::openUrl(QStringLiteral("https://example.org/b")));
    EXPECT_EQ(urlLauncher->launched[1].toString(), "https://example.org/b?&vlclient=velmora&os=8");
    // Refused addresses return false, and the launch count below stays at 2, which shows that
    // neither reached the launcher.
    EXPECT_FALSE(functions::openUrl(QStringLiteral("file:///etc/passwd"), false));
    EXPECT_FALSE(functions::openUrl(QStringLiteral("javascript:alert(1)"), false));
    EXPECT_EQ(urlLauncher->launched.size(), 2u);
}

TEST(NotifierTest, VNotifierNotifiesOnlyOnChangeUnlessForced) {
    VNotifier<int> n(1);
    int calls = 0;
    auto l = ChangeNotifier::makeListener([&] { ++calls; });
    n.addListener(l);
    n.setValue(1);
    EXPECT_EQ(calls, 0);
    n.update(1, /*forceNotify=*/true);
    EXPECT_EQ(calls, 1);
    // Stores 2 without telling the listener. The setValue(2) that follows finds the value
    // unchanged, so this change stays unannounced and the count remains 1.
    n.update(2, false, /*notify=*/false);
    EXPECT_EQ(n.value(), 2);
    n.setValue(2);
    EXPECT_EQ(calls, 1);
    n.setValue(3);
    EXPECT_EQ(calls, 2);
}

TEST(NotifierTest, MixinAttachesForTheScreensLifetimeAndDisposes) {
    // The map ties a notifier to its listeners; initNotifiers attaches them, and disposeNotifiers
    // detaches them and disposes the notifier itself. The listener captures the screen, so it must
    // not outlive it.
    struct Screen : ChangeNotifierMixin {
        VNotifier<QString> text{QString()};
        int changes = 0;
        NotifierMap changeNotifier() override {
            return {{&text, {ChangeNotifier::makeListener([this] { ++changes; })}}};
        }
    } screen;
    screen.initNotifiers();
    screen.text.setValue("a");
    screen.text.setValue("ab");
    EXPECT_EQ(screen.changes, 2);
    screen.disposeNotifiers();
    EXPECT_TRUE(screen.text.isDisposed());
    EXPECT_EQ(screen.text.listenerCount(), 0);
}

// The limit of 5 counts UTF-16 units after trimming: " abcde " has seven characters but passes,
// while three emoji make 6 and fail. Blank or missing text gives the empty message, and where that
// message is absent, empty input is accepted.
TEST(FormUtilsTest, ValidateInput) {
    const QString empty = "empty", tooLong = "long";
    struct Case {
        std::optional<QString> text;
        std::optional<QString> emptyMsg;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("   "), empty, empty},
        {QStringLiteral("abcdef"), empty, tooLong},
        {QStringLiteral("abcde"), empty, std::nullopt},
        {QStringLiteral(" abcde "), empty, std::nullopt},
        {QString(), std::nullopt, std::nullopt},
        {std::nullopt, empty, empty},
        {QStringLiteral("五个汉字啊"), empty, std::nullopt},
        {QString::fromUtf8("😀😀😀"), empty, tooLong},  // 6 UTF-16 units
    };
    for (const auto& c : cases) {
        EXPECT_EQ(form_utils::validateInput(c.text, c.emptyMsg, tooLong, 5), c.expected) << c.text.value_or("<null>").toStdString();
    }
}

}  // namespace
