/*
 * Calls the small drawing helpers and compares the radii, borders and text styles they return with
 * fixed values. A card background is also painted into an off-screen image and judged by single
 * pixels, and the empty-state widget by its text. The last test covers the parsing of the iOS
 * major version.
 */
#include "generated/LocalizationScope.h"
#include "support/TestSupport.h"
#include "ui/base/base.h"

#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace {

TEST(Drawing, RoundCornerTakesTheFirstFlagThatIsSet) {
    struct Case {
        RoundCornerOptions o;
        CornerRadii expected;
    };
    // The radii read top left, top right, bottom left, bottom right, and 8 is the default size.
    // Where two flags are set, top wins over bottom and left over right.
    const Case cases[] = {
        {{}, {8, 8, 8, 8}},
        {{.onlyTop = true, .onlyBottom = true}, {8, 8, 0, 0}},
        {{.onlyBottom = true, .size = 12}, {0, 0, 12, 12}},
        {{.onlyLeft = true, .onlyRight = true}, {8, 0, 8, 0}},
        {{.onlyRight = true}, {0, 8, 0, 8}},
    };
    for (const auto& c : cases) EXPECT_EQ(buildRoundCorner(c.o), c.expected);
}

TEST(Drawing, CardWithGradientAndColourPaintsTheGradient) {
    // Both stops are blue, so the sampled pixel is the same wherever it lies; red there would mean
    // the background colour had won.
    QLinearGradient g(0, 0, 1, 0);
    g.setColorAt(0, Qt::blue);
    g.setColorAt(1, Qt::blue);
    const BoxDecoration d = buildCardBg({.bgColor = QColor(Qt::red), .gradient = g});
    QImage img(40, 20, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without this fill the empty corner could not be told
    // from leftovers.
    img.fill(Qt::transparent);
    QPainter p(&img);
    d.paint(p, QRectF(0, 0, 40, 20));
    p.end();
    EXPECT_EQ(img.pixelColor(20, 10), QColor(Qt::blue));
    // The corners are round: the very corner pixel stays empty.
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);

    const BoxDecoration square = buildCardBg({.supportRound = false});
    EXPECT_EQ(square.radii, CornerRadii{});
    EXPECT_EQ(buildCardBgRoundBottom().radii, (CornerRadii{0, 0, 8, 8}));
}

TEST(Drawing, DefaultEmptyShowsThePlaceholderForAnEmptyText) {
    // The placeholder is a translated text, so the language must be set before the widget is
    // built.
    LocalizationScope::setUp({QStringLiteral("zh-CN")});
    std::unique_ptr<QWidget> none(buildDefaultEmpty(nullptr, std::nullopt, QString()));
    // The cast is unchecked: the builder has to return the label itself, not a widget wrapped
    // around it.
    EXPECT_EQ(static_cast<QLabel*>(none.get())->text(), QStringLiteral("暂无数据"));
    std::unique_ptr<QWidget> given(buildDefaultEmpty(nullptr, QMargins(8, 8, 8, 8), QStringLiteral("没有账单")));
    EXPECT_EQ(static_cast<QLabel*>(given.get())->text(), QStringLiteral("没有账单"));
}

TEST(Drawing, HintStyleSetsOnlyWhatIsGiven) {
    const TextStyle plain = buildHintTextStyle();
    EXPECT_EQ(plain.size, 12);
    const TextStyle sized = buildHintTextStyle(std::nullopt, 14);
    EXPECT_EQ(sized.size, 14);
    EXPECT_EQ(sized.color, plain.color);
    EXPECT_EQ(buildMoneyBoldText().weight, QFont::Bold);
}

TEST(Drawing, InputBordersByState) {
    EXPECT_TRUE(_buildAccountInputBorder().outline);
    EXPECT_EQ(_buildAccountInputBorder().radius, 8);
    EXPECT_FALSE(buildPlainInputBorder().outline);
    // With both flags set the first decides the colour; the second alone gives the focus colour at
    // 60 % opacity.
    EXPECT_EQ(buildPlainInputBorder(true, true).side.color, QColor::fromRgba(0xFFFF5252));
    QColor focus = QColor::fromRgba(0xFF3792FA);
    focus.setAlphaF(0.6);
    EXPECT_EQ(buildPlainInputBorder(false, true).side.color, focus);
}

TEST(PlatformFacts, IosVersionIsReadBeforeTheFirstDot) {
    EXPECT_EQ(parseIosMajorVersion(QStringLiteral("16.4.1")), 16);
    // The dot is required: "16" gives 0, just as a part that is no number or a missing version
    // does.
    EXPECT_EQ(parseIosMajorVersion(QStringLiteral("16")), 0);
    EXPECT_EQ(parseIosMajorVersion(QStringLiteral("x.1")), 0);
    EXPECT_EQ(parseIosMajorVersion(std::nullopt), 0);
    EXPECT_EQ(getIosSystemVersionInt(), 0);
    EXPECT_FALSE(isIpad());
}

}  // namespace
