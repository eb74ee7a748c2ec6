/*
 * Exercises the theme from the stored choice down to the colours that widgets really use. A test
 * picks a look through the shared ThemeManager, or fakes a dark system palette, and then reads
 * palettes, pixels or focus frames from a live window. The manager, the application palette and
 * the key-value store are shared by the whole process, so the fixture resets the manager around
 * each test and the palette helper puts the old palette back. The last tests cover the theme data
 * itself and the colours of bill amounts, which depend on bill type, look and a user setting.
 */
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "support/TestSupport.h"
#include "ui/base/base.h"
#include "ui/theme/FontConfigs.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitButton.h"
#include "ui/widget/TapArea.h"

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

namespace {

// Pretends the system switched to a dark look (Qt 6.4 tells it only through
// the application palette) and restores the light one afterwards.
class SystemLook {
public:
    // The palette is copied at construction, so the object has to exist before anything changes
    // the look that should come back later.
    SystemLook() : _saved(QGuiApplication::palette()) {}
    ~SystemLook() { QApplication::setPalette(_saved); }
    void setDark() {
        // Starts from the saved palette and changes only the window and its text, a dark
        // background of 30 under light text of 230.
        QPalette dark = _saved;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        QApplication::setPalette(dark);
    }

private:
    QPalette _saved;
};

// The manager is a singleton, so a choice made in one test would leak into the next. It is reset
// after the base set-up and again before the base tear-down, while the test environment still
// stands.
class ThemeTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        ThemeManager::instance().resetForTests();
    }
    void TearDown() override {
        ThemeManager::instance().resetForTests();
        AppTestBase::TearDown();
    }
    // Returns the colour with its alpha byte, which is why the expected values start with 0xFF.
    static QRgb pageBackground(QWidget* w) { return w->palette().color(QPalette::Window).rgba(); }
};

TEST_F(ThemeTest, SwitchingNoneWhiteAndDarkStoresTheChoiceAndRestylesTheWindow) {
    KitWindow w;
    auto& theme = ThemeManager::instance();
    QSignalSpy changed(&theme, &ThemeManager::changed);
    EXPECT_EQ(pageBackground(w.window()), 0xFFF5F5F5);  // the system is light here

    theme.choose(QStringLiteral("dblack"));
    EXPECT_EQ(KV::getSysString("theme_id"), QStringLiteral("dblack"));
    EXPECT_EQ(pageBackground(w.window()), 0xFF000000);
    EXPECT_TRUE(isDarkTheme());
    EXPECT_EQ(changed.count(), 1);

    theme.choose(QStringLiteral("white"));
    EXPECT_EQ(KV::getSysString("theme_id"), QStringLiteral("white"));
    EXPECT_EQ(pageBackground(w.window()), 0xFFF5F5F5);

    // Choosing nothing removes the key instead of storing an empty value, so "no choice" and
    // "white" stay distinct in storage even when they look alike.
    theme.choose(std::nullopt);
    EXPECT_FALSE(KV::containsKey("theme_id"));
    EXPECT_EQ(pageBackground(w.window()), 0xFFF5F5F5);
    // The signal reports a change of look, not of choice: dblack and white each raised it, while
    // going from white to none on a light system did not.
    EXPECT_EQ(changed.count(), 2);  // "white" and none look the same here
}

// The window is already open when the system turns dark, so the first checks prove a live change.
// White then overrides the dark system, and an unknown id falls back to following it.
TEST_F(ThemeTest, NoChoiceFollowsTheSystemAndWhiteStaysLight) {
    SystemLook system;
    KitWindow w;
    system.setDark();
    EXPECT_EQ(pageBackground(w.window()), 0xFF000000);
    EXPECT_TRUE(isDarkTheme());

    ThemeManager::instance().choose(QStringLiteral("white"));
    EXPECT_EQ(pageBackground(w.window()), 0xFFF5F5F5);
    ThemeManager::instance().choose(QStringLiteral("something-else"));  // treated as none
    EXPECT_EQ(pageBackground(w.window()), 0xFF000000);
}

// The value is written straight to the store before the window or value() touches the manager. The
// manager was reset in the set-up, so the look can only come from that stored value.
TEST_F(ThemeTest, TheStoredChoiceIsReadOnFirstUse) {
    KV::saveSysString("theme_id", QStringLiteral("dblack"));
    KitWindow w;
    EXPECT_EQ(ThemeManager::instance().value(), QStringLiteral("dblack"));
    EXPECT_EQ(pageBackground(w.window()), 0xFF000000);
    EXPECT_EQ(w.window()->palette().color(QPalette::Base).rgba(), 0xFF121212);
}

TEST_F(ThemeTest, EveryWidgetOfTheWindowTakesTheLook) {
    KitWindow w;
    // A composed screen: a label and a list deep under the window's style sheet.
    auto* page = new QWidget(w.home());
    auto* scroll = new QScrollArea(page);
    auto* label = new QLabel(QStringLiteral("本月"), scroll);
    scroll->setWidget(label);
    page->show();
    auto& theme = ThemeManager::instance();
    // White comes twice so that the way back from dark is covered as well; a widget that kept a
    // dark colour would fail in the last pass.
    for (const char* look : {"white", "dblack", "white"}) {
        theme.choose(QString::fromLatin1(look));
        // Fetched again after each choice, since the expected colours are those of the look now in
        // force.
        const ThemeData& t = theme.current();
        EXPECT_EQ(label->palette().color(QPalette::WindowText), *t.bodyLarge.color) << look;
        EXPECT_EQ(scroll->viewport()->palette().color(QPalette::Window), t.pageBackground) << look;
        EXPECT_EQ(page->palette().color(QPalette::Window), t.pageBackground) << look;
    }
    EXPECT_EQ(page->palette().color(QPalette::Window).rgba(), 0xFFF5F5F5);
}

// The button has no text, so its centre pixel shows the fill. The position is taken from the
// grabbed image and not from the widget's 120 by 40, which keeps it in the centre when the screen
// scales pixels.
TEST_F(ThemeTest, FlatButtonsTakeNoRaisedFillInEitherLook) {
    KitWindow w;
    auto* flat = new QPushButton(w.home());
    flat->setObjectName(QStringLiteral("themeFlatProbe"));
    flat->setFlat(true);
    flat->setGeometry(0, 0, 120, 40);
    flat->show();
    auto& theme = ThemeManager::instance();
    for (const char* look : {"white", "dblack"}) {
        theme.choose(QString::fromLatin1(look));
        const QColor raised = *theme.current().raisedButtonBackground;
        const QImage shot = flat->grab().toImage();
        EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() / 2).rgb(), raised.rgb()) << look;
    }
}

// Keyboard users see where they are: Tab puts a frame in the look's accent
// colour on the focused control, a tappable row takes Enter and Space as a
// tap, and the mouse puts the frame away again.
TEST_F(ThemeTest, TabShowsTheLooksFocusFrameAndTheMouseHidesIt) {
    KitWindow w;
    auto* row = new TapArea(w.home());
    row->setObjectName(QStringLiteral("focusProbeRow"));
    row->setGeometry(10, 10, 300, 48);
    int taps = 0;
    row->setOnTap([&taps] { ++taps; });
    auto* button = new KitButton(w.home());
    button->setGeometry(10, 80, 120, 40);
    auto* field = new QLineEdit(w.home());
    field->setGeometry(10, 140, 200, 40);
    // Children added to a window that is already visible stay hidden until shown, and hidden
    // widgets take no focus. Tab follows the order of creation: row, button, field.
    for (QWidget* c : {static_cast<QWidget*>(row), static_cast<QWidget*>(button), static_cast<QWidget*>(field)}) c->show();
    w.window()->activateWindow();
    // The focused widget is looked up at each press, so a key sent after Tab goes to the control
    // that Tab has just reached.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    for (const char* look : {"white", "dblack"}) {
        SCOPED_TRACE(look);
        ThemeManager::instance().choose(QString::fromLatin1(look));
        // Focus set by code carries a neutral reason, which must not bring up the frame. This also
        // gives each pass of the loop the same starting point.
        row->setFocus(Qt::OtherFocusReason);
        EXPECT_FALSE(screen_check::showsFocusFrame(row)) << "no frame until the keyboard moves the focus";
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), button);
        EXPECT_TRUE(screen_check::showsFocusFrame(button));
        EXPECT_FALSE(screen_check::showsFocusFrame(row));
        press(Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), row);
        EXPECT_TRUE(screen_check::showsFocusFrame(row));
        press(Qt::Key_Return);
        press(Qt::Key_Space);
        // Two steps forward, from the row over the button to the text field.
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), field);
        EXPECT_FALSE(screen_check::showsFocusFrame(field)) << "a text field shows its caret instead";
        // The click switches to mouse use, and Backtab must then bring the frame back on the
        // button before the row.
        QTest::mouseClick(field, Qt::LeftButton);
        press(Qt::Key_Backtab);
        EXPECT_TRUE(screen_check::showsFocusFrame(button));
        QTest::mouseClick(row, Qt::LeftButton);
        EXPECT_FALSE(screen_check::showsFocusFrame(button)) << "the mouse puts the frame away";
    }
    // Each look adds three taps, from Return, Space and the final mouse click, so two looks make
    // six.
    EXPECT_EQ(taps, 3 * 2) << "Enter, Space and the click tap the row in each look";
}

// Applying a look overwrites the very palette that tells of the system's colours. The manager must
// still recognise the dark system, although the window colour has gone from the system's
// 0xFF1E1E1E to the look's 0xFF000000.
TEST_F(ThemeTest, TheSystemLookIsStillFollowedUnderTheLooksPalette) {
    SystemLook system;
    KitWindow w;
    EXPECT_FALSE(ThemeManager::instance().isDark());
    system.setDark();
    EXPECT_TRUE(ThemeManager::instance().isDark());
    // The application palette is the look's, not the system's colours.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window).rgba(), 0xFF000000);
}

// Builds both looks as plain data, without a window or the manager, so a failure here points at
// the theme tables and not at how they are applied.
TEST(ThemeData, LooksDifferWhereTheyShould) {
    const ThemeData light = AppTheme::build();
    const ThemeData dark = AppTheme::build(true);
    EXPECT_EQ(light.number, 0);
    EXPECT_EQ(dark.number, -1);
    EXPECT_EQ(light.raisedButtonBackground, QColor::fromRgba(0xFF3792FA));
    EXPECT_EQ(dark.raisedButtonBackground, dark.scheme.primary);
    EXPECT_EQ(dark.dialogBackground.rgba(), 0xFF212121);
    EXPECT_EQ(light.dialogBackground.rgba(), 0xFFFFFFFF);
    EXPECT_EQ(light.bodySmall.color, QColor::fromRgba(0xFF879099));
    EXPECT_EQ(dark.dividerColor.rgba(), 0xFF222222);
    EXPECT_EQ(light.primarySwatch.at(500).rgba(), 0xFF3792FA);
    EXPECT_TRUE(light.fontFamily.isEmpty());
    EXPECT_EQ(FontConfigs::getImageOverlay(true).alpha(), 102);
    const auto pair = ThemeHelper::getTheme(QStringLiteral("white"));
    EXPECT_EQ(pair.second.number, 0);
}

// The flag swaps the two amount colours: type 0 is 0xFFEB595E with it on and 0xFF25B87A with it
// off, while type 1 has the first colour when it is off. The dark argument picks a deeper shade,
// such as 0xFF99393D for type 7. Types 2 and 9 return the body colour passed in.
TEST(BillColors, ByTypeSwitchAndShade) {
    const QColor body = QColor::fromRgba(0xFF101214);
    struct Case {
        int type;
        bool dark;
        bool flag;
        QRgb expected;
    };
    const Case cases[] = {
        {0, false, true, 0xFFEB595E},  {0, false, false, 0xFF25B87A}, {1, false, false, 0xFFEB595E},
        {7, true, true, 0xFF99393D},   {11, true, false, 0xFF99393D}, {6, false, true, 0xFF25B87A},
        {5, false, false, 0xFF3792FA}, {5, true, true, 0xFF2B71C2},   {20, false, false, 0xFF9E9E9E},
        {20, true, true, 0xFF757575},  {2, true, true, 0xFF101214},   {9, false, false, 0xFF101214},
    };
    for (const auto& c : cases)
        EXPECT_EQ(billColorFor(c.type, c.dark, c.flag, body).rgba(), c.expected) << c.type << c.dark << c.flag;
}

// Type 2 follows the text colour of the current look, so it changes with dblack. Type 0 keeps
// 0xFFEB595E there and does not take the deeper 0xFF99393D.
TEST_F(ThemeTest, TransfersTakeTheMainTextColourOfTheLook) {
    KitWindow w;
    EXPECT_EQ(getBillColor(2).rgba(), 0xFF101214);
    ThemeManager::instance().choose(QStringLiteral("dblack"));
    EXPECT_EQ(getBillColor(2).rgba(), 0xFFE0E0E0);
    EXPECT_EQ(getBillColor(0).rgba(), 0xFFEB595E);  // amounts keep the normal shade
}

// The setting is shared by all tests, so it is reset first to start from the default and last to
// leave nothing behind. Saving 0 swaps types 0 and 1; type 20 has no counterpart and keeps its
// colour.
TEST_F(ThemeTest, TheUsersMoneyColourSwitchSwapsSpendingAndIncome) {
    UserApiConfigs::resetForTests();
    EXPECT_EQ(getBillColor(0).rgba(), 0xFFEB595E);
    UserApiConfigs::save(QStringLiteral("moneycolor"), Json(0));
    EXPECT_EQ(getBillColor(0).rgba(), 0xFF25B87A);
    EXPECT_EQ(getBillColor(1).rgba(), 0xFFEB595E);
    EXPECT_EQ(getBillColor(20).rgba(), 0xFF9E9E9E);
    UserApiConfigs::resetForTests();
}

}  // namespace
