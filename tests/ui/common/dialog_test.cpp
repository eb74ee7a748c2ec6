/*
 * Drives the app's dialogs as a user would, with mouse and key events sent to widgets in a
 * KitWindow, and checks what closes, what runs and in which order. A dialog opens as a route on
 * the window's overlay; the tests find its parts by object name and then read the route's closed
 * state, the overlay's route count and what the callbacks recorded. BusySign differs in that its
 * own lifetime, not a route, decides how long it shows. The theme and the dialog hook are shared
 * by the whole process, so a test that changes one puts it back before it ends.
 */
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/VLDialogReact.h"
#include "ui/common/velmora_dialog.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "support/ScreenCheck.h"
#include "utils/platform_utils.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

class DialogTest : public AppTestBase {
protected:
    // Gives null for a null route, for a missing name and for a widget of another class than T, so
    // a test can also use it to show that a part is absent.
    template <typename T = QWidget>
    static T* find(OverlayRoute* route, const char* name) {
        return route ? route->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
};

// The 400 by 560 limit is far below the window's size, so a dialog that simply filled its window
// would fail here.
TEST_F(DialogTest, DialogInA1000By800WindowIsLimitedTo400By560WithTwoEqualButtons) {
    KitWindow w(QSize(1000, 800));
    std::vector<QString> order;
    DialogReactOptions o;
    o.title = QStringLiteral("删除账单");
    o.message = QStringLiteral("确定删除这条账单吗？");
    // The callback looks at the overlay while it runs: a count of 0 means the dialog had already
    // closed. A confirm action can therefore open a dialog of its own without the old one lying
    // under it.
    o.onConfirm = [&] { order.push_back(w.overlay()->routeCount() == 0 ? "confirm after close" : "confirm while open"); };
    // The options are moved into the dialog, so o must not be read after this.
    OverlayRoute* route = showVLDialogReact(w.home(), std::move(o));
    ASSERT_NE(route, nullptr);

    auto* content = find(route, "dialogContent");
    ASSERT_NE(content, nullptr);
    EXPECT_LE(content->width(), 400);
    EXPECT_LE(content->height(), 560);
    // The upper limits alone would also pass for a dialog shrunk to its text; this floor keeps the
    // content wide.
    EXPECT_GT(content->width(), 300);  // the buttons share the whole row
    EXPECT_EQ(find<QLabel>(route, "dialogTitle")->text(), QStringLiteral("删除账单"));
    EXPECT_EQ(find<QLabel>(route, "dialogMessage")->text(), QStringLiteral("确定删除这条账单吗？"));
    auto* cancel = find<QPushButton>(route, "dialogCancel");
    auto* confirm = find<QPushButton>(route, "dialogConfirm");
    ASSERT_TRUE(cancel && confirm);
    EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
    EXPECT_EQ(confirm->text(), QStringLiteral("确定"));
    // Equal width and equal y together mean two buttons side by side in one row, neither favoured
    // by size.
    EXPECT_EQ(cancel->width(), confirm->width());
    EXPECT_EQ(cancel->y(), confirm->y());

    // mouseClick returns after the click has been handled, so the route and the record can be
    // checked in the same turn without waiting.
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
    EXPECT_EQ(order, std::vector<QString>{"confirm after close"});
}

TEST_F(DialogTest, DefaultsAndVariants) {
    KitWindow w(QSize(1000, 800));
    int cancelled = 0;
    DialogReactOptions one;
    one.withCancel = false;
    one.message = QStringLiteral("plain");
    // Made without a parent and handed over through the options. It is found under the route
    // further down, so it belongs to the dialog's widget tree from then on and must not be deleted
    // here.
    auto* rich = new QLabel(QStringLiteral("<b>rich</b>"));
    rich->setObjectName("richMessage");
    one.messageWidget = rich;
    OverlayRoute* route = showVLDialogReact(w.home(), std::move(one));
    // No title was given, so this is the default one.
    EXPECT_EQ(find<QLabel>(route, "dialogTitle")->text(), QStringLiteral("提示"));
    EXPECT_EQ(find(route, "dialogCancel"), nullptr);
    EXPECT_EQ(find(route, "dialogMessage"), nullptr);  // only the rich message
    EXPECT_NE(find(route, "richMessage"), nullptr);
    auto* confirm = find<QPushButton>(route, "dialogConfirm");
    // With no cancel button the confirm button takes the whole width; one pixel is left for
    // rounding.
    EXPECT_GE(confirm->width(), find(route, "dialogContent")->width() - 1);
    route->close();

    DialogReactOptions two;
    // No message, no title and no confirm action are set here: cancelling must work with the
    // cancel callback alone.
    two.onCancel = [&] { ++cancelled; };
    route = showVLDialogReact(w.home(), std::move(two));
    QTest::mouseClick(find<QPushButton>(route, "dialogCancel"), Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
    EXPECT_EQ(cancelled, 1);
}

TEST_F(DialogTest, SharedConfirmationShowsTheKitDialog) {
    KitWindow w(QSize(1000, 800));
    // Makes the shared platform_utils call show this dialog. The hook is global, so the test
    // clears it at the end and leaves nothing behind for the tests that follow.
    installDialogReactHook();
    int confirmed = 0;
    platform_utils::showDialogReact(w.home(), QStringLiteral("退出登录"), QStringLiteral("确定退出吗？"),
                                    {.barrierDismissible = false, .confirmCallback = [&] { ++confirmed; }});
    // The shared call is not used for a route here, so the dialog is taken from the top of the
    // overlay.
    OverlayRoute* route = w.overlay()->topRoute();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(find<QLabel>(route, "dialogTitle")->text(), QStringLiteral("退出登录"));
    // The route covers the window and the dialog sits well inside it, so a point 3 pixels from the
    // corner hits the area around the dialog.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(route->isClosed());  // not dismissible by an outside click
    QTest::mouseClick(find<QPushButton>(route, "dialogConfirm"), Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
    EXPECT_EQ(confirmed, 1);
    platform_utils::setDialogReactHook({});
}

TEST_F(DialogTest, TextPromptPassesTheTextAndClosesUnlessKept) {
    KitWindow w(QSize(1000, 800));
    QStringList got;
    OverlayRoute* route = showTextFieldAlertDialog(w.home(), QStringLiteral("备注"), QStringLiteral("午饭"), std::nullopt,
                                                   [&](const QString& t) { got << t; });
    auto* field = find<QLineEdit>(route, "dialogField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("午饭"));
    // Typing goes on after the text already in the field, so the callback must get both parts
    // joined, with the space kept: the old text is neither replaced nor trimmed.
    QTest::keyClicks(field, QStringLiteral(" 12.5"));
    // Return in the field does the same as the confirm button: it passes the text on and closes.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(got, QStringList{QStringLiteral("午饭 12.5")});
    EXPECT_TRUE(route->isClosed());

    route = showTextFieldAlertDialog(w.home(), QStringLiteral("t"), std::nullopt, QStringLiteral("hint"),
                                     [&](const QString& t) { got << t; }, {.keepDialogIfConfirm = true});
    QTest::mouseClick(find<QPushButton>(route, "dialogConfirm"), Qt::LeftButton);
    EXPECT_FALSE(route->isClosed());
    // The second entry shows that confirm passes the text on even when nothing was typed, and that
    // keeping the dialog open does not hold the callback back.
    EXPECT_EQ(got.size(), 2);
    // keepDialogIfConfirm only concerns the confirm button; a click outside still closes the
    // prompt.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));  // outside
    EXPECT_TRUE(route->isClosed());
}

TEST_F(DialogTest, ConfirmCodeRefusesAWrongCodeAndRunsTheActionOnTheRightOne) {
    KitWindow w(QSize(1000, 800));
    // Alive before the first wrong code is entered, so that no refusal's toast is missed.
    ToastRecorder toasts;
    int ran = 0;
    OverlayRoute* route = showConfirmCodeDialog(w.home(), [&] { ++ran; });
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(find<QLabel>(route, "dialogTitle")->text(), QStringLiteral("\uFE0F警告"));
    const QString message = find<QLabel>(route, "dialogMessage")->text();
    ASSERT_TRUE(message.startsWith(QStringLiteral("这是一个危险操作，请在下方输入此确认码: ")));
    // The code is random, so the test reads it from the end of the message as the user would.
    const QString code = message.right(4);
    const int value = code.toInt();
    // From 1000 up there is no leading zero, so the code has four digits and survives the trip
    // through int unchanged.
    EXPECT_TRUE(value >= 1000 && value <= 9999) << code.toStdString();
    // Nothing may stand between the fixed text and the code or after it, otherwise the last four
    // characters would not be the whole code.
    EXPECT_EQ(message.size(), QStringLiteral("这是一个危险操作，请在下方输入此确认码: ").size() + 4);

    auto* field = find<QLineEdit>(route, "dialogField");
    auto* confirm = find<QPushButton>(route, "dialogConfirm");
    // A neighbouring number, the right code with a space before or after it, and nothing at all.
    // For 4821 the first is 4822; 9999 takes 1000, because adding one would make five digits. The
    // spaces show that the input is compared without trimming.
    const QString wrong[] = {QString::number(value == 9999 ? 1000 : value + 1), QStringLiteral(" ") + code,
                             code + QStringLiteral(" "), QString()};
    for (const QString& typed : wrong) {
        QTest::keyClicks(field, typed);
        QTest::mouseClick(confirm, Qt::LeftButton);
        EXPECT_FALSE(route->isClosed()) << typed.toStdString();
        // The field has to be emptied after each refusal: keyClicks adds to what is there, so a
        // leftover would spoil the next entry and, in the end, the right code too.
        EXPECT_TRUE(field->text().isEmpty());
    }
    EXPECT_EQ(ran, 0);
    // One toast for each of the four wrong entries, the empty one included.
    EXPECT_EQ(toasts.texts(), QStringList(4, QStringLiteral("确认码错误！")));

    QTest::keyClicks(field, code);  // the same code stays valid after mistakes
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
    EXPECT_EQ(ran, 1);
}

TEST_F(DialogTest, ConfirmCodeMessageTakesThePrefixAndTitle) {
    KitWindow w(QSize(1000, 800));
    // The action is empty because this test reads only the texts and never confirms.
    OverlayRoute* route =
        showConfirmCodeDialog(w.home(), {}, QStringLiteral("删除分类会删除其账单。"), QStringLiteral("删除分类"));
    EXPECT_EQ(find<QLabel>(route, "dialogTitle")->text(), QStringLiteral("删除分类"));
    // The prefix is put straight before the standard warning with no space or line break, so the
    // caller's text has to bring its own full stop.
    EXPECT_TRUE(find<QLabel>(route, "dialogMessage")->text().startsWith(QStringLiteral("删除分类会删除其账单。这是")));
}

TEST_F(DialogTest, LoadingDialogIsClosedByItsCallerUnlessDismissible) {
    KitWindow w(QSize(1000, 800));
    OverlayRoute* busy = showLoadingDialog(w.home());
    // Clicks beside the sign and on the sign itself must both do nothing while the caller still
    // owns its end.
    QTest::mouseClick(busy, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(find(busy, "loadingDialog"), Qt::LeftButton);
    EXPECT_FALSE(busy->isClosed());
    busy->close();
    busy->close();  // closing twice closes nothing else
    EXPECT_TRUE(busy->isClosed());

    // Lies under the next loading dialog to catch a close that takes whatever is on top: the
    // second close of soft must leave this one open.
    OverlayRoute* below = showVLDialogReact(w.home(), {});
    int dismissed = 0;
    // Dismissible this time: a click on the sign closes it and reports that once, so the caller
    // can learn its user gave up waiting.
    OverlayRoute* soft = showLoadingDialog(w.home(), true, [&] { ++dismissed; });
    QTest::mouseClick(find(soft, "loadingDialog"), Qt::LeftButton);
    EXPECT_TRUE(soft->isClosed());
    EXPECT_EQ(dismissed, 1);
    soft->close();  // the caller's own close after the dismissal
    EXPECT_FALSE(below->isClosed());
}

// The sign of long work stays while the work runs: a click, a back key or
// a sign-out that closes every dialog of the window does not end it (it
// shows again on the next turn); its own end does.
TEST_F(DialogTest, ABusySignStaysUntilItsWorkEnds) {
    KitWindow w(QSize(1000, 800));
    OverlayHost* host = w.overlay();
    const auto words = [&w] { return w.busyWords(); };
    // Held by pointer so that the test decides when the work ends, by resetting it. Declared after
    // the window, so it is destroyed before the overlay it uses, even if an ASSERT leaves early.
    auto sign = std::make_unique<BusySign>(host, QStringLiteral("正在清除账单…"));
    // The sign may need a turn of the event loop to appear, so its words are waited for and not
    // read at once.
    ASSERT_TRUE(waitUntil([&] { return words() == QStringLiteral("正在清除账单…"); }));
    QTest::mouseClick(find(host->topRoute(), "loadingDialog"), Qt::LeftButton);
    QTest::keyClick(w.navigator(), Qt::Key_Escape);
    EXPECT_EQ(words(), QStringLiteral("正在清除账单…"));
    // Stands for a sign-out that closes every dialog. The loop ends although the sign comes back,
    // because no events run inside it and the sign returns only on the next turn.
    while (host->closeTop()) {
    }
    EXPECT_TRUE(waitUntil([&] { return words() == QStringLiteral("正在清除账单…"); })) << "the sign did not come back";
    // Exactly one: coming back must not stack a second sign on the first.
    EXPECT_EQ(host->routeCount(), 1);
    sign.reset();
    EXPECT_TRUE(waitUntil([&] { return host->routeCount() == 0; }));
    // A return scheduled before the end would only show after another turn, so events run a little
    // longer before the count is read again.
    pumpEvents(20);
    EXPECT_EQ(host->routeCount(), 0) << "the sign came back after its end";
}

TEST_F(DialogTest, SimpleOptionDialogClosesThenRunsTheOption) {
    KitWindow w(QSize(1000, 800));
    QStringList picked;
    OverlayRoute* route = showSimpleOptionDialog(
        w.home(), QStringLiteral("排序"),
        {{QStringLiteral("按时间"), [&] { picked << QStringLiteral("time"); }},
         {QStringLiteral("按金额"), [&] { picked << QStringLiteral("money"); }}});
    const auto options = route->findChildren<QWidget*>("simpleDialogOption");
    // Must hold before the second option is taken by index.
    ASSERT_EQ(options.size(), 2);
    QTest::mouseClick(options[1], Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
    // Only the chosen option ran; the first one's callback left no trace in the list.
    EXPECT_EQ(picked, QStringList{QStringLiteral("money")});

    // Without options the dialog still offers its cancel button, so it can be left.
    route = showSimpleOptionDialog(w.home(), QStringLiteral("排序"), {});
    QTest::mouseClick(find(route, "simpleDialogCancel"), Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
}

// The question whose confirm throws changes away (the leave question), at
// the window sizes users meet (this fixture runs a second time at scale 2),
// light and dark: the button Enter presses is the filled one and shows the
// focus; the leaving button is not filled.
// A question over a page holds the keyboard: Tab goes round its buttons,
// never on to the page under the scrim, and once it closes the keyboard is
// back on the control that was focused before it opened.
TEST_F(DialogTest, TabStaysInTheQuestionAndItsCloseGivesTheFocusBack) {
    KitWindow w(QSize(1000, 800));
    // A real page with three focusable buttons gives the keyboard somewhere to escape to; without
    // them the Tab check could not fail.
    auto* page = new QWidget(w.home());
    auto* layout = new QVBoxLayout(page);
    QList<QPushButton*> pageButtons;
    for (int i = 0; i < 3; ++i) pageButtons << new QPushButton(QStringLiteral("page %1").arg(i), page);
    for (QPushButton* b : pageButtons) layout->addWidget(b);
    page->show();
    w.window()->activateWindow();
    // Qt gives keyboard focus only within the active window, so the focus checks below mean
    // nothing before this holds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window()));
    // The middle button is chosen so that focus returning to the first or last control of the page
    // would not pass for a correct return.
    pageButtons[1]->setFocus(Qt::TabFocusReason);
    DialogReactOptions o;
    o.message = QStringLiteral("确定要删除吗？");
    o.cancelIsDefault = true;
    OverlayRoute* route = showVLDialogReact(pageButtons[1], std::move(o));
    ASSERT_NE(route, nullptr);
    // The question has two buttons, so three steps forward go past the last one and must wrap
    // round; the two steps back try the other direction.
    for (const int key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backtab}) {
        // keyClick sends the key to the widget it is given, so the current focus is asked for
        // again at each step, as a real keyboard would follow it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f != route && route->isAncestorOf(f)) << "the keyboard left the question for " << f->metaObject()->className();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(route->isClosed());
    EXPECT_EQ(QApplication::focusWidget(), pageButtons[1]);
}

class DialogLooksTest : public AppTestBase {};

// Pixels of the picture within a small distance of the colour.
int pixelsNear(const QImage& picture, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Sums the differences of the three channels. Off by 7 in each gives 21 and counts;
            // off by 8 in each gives 24 and does not. The margin takes in slight blending at
            // edges.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) < 24)
                ++n;
        }
    return n;
}

TEST_F(DialogLooksTest, TheDefaultCancelIsFilledAndFocusedAndTheLeavingButtonIsNot) {
    for (const QSize size : {QSize(1200, 700), QSize(960, 600)}) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(dark).toStdString());
            // Set before the window is made, so that the window and its dialog are built in this
            // look from the start. No value stands for the light run.
            ThemeManager::instance().setValue(dark ? std::optional<QString>(ThemeHelper::kDark) : std::nullopt);
            KitWindow w(size);
            bool left = false;
            DialogReactOptions o;
            o.message = QStringLiteral("修改尚未保存，确定要离开吗？");
            o.onConfirm = [&left] { left = true; };
            o.cancelIsDefault = true;
            OverlayRoute* route = showVLDialogReact(w.home(), std::move(o));
            ASSERT_NE(route, nullptr);
            auto* cancel = route->findChild<QPushButton*>(QStringLiteral("dialogCancel"));
            auto* confirm = route->findChild<QPushButton*>(QStringLiteral("dialogConfirm"));
            ASSERT_TRUE(cancel && confirm);
            // Sizes and painting must have settled, or the pictures below would be taken of
            // buttons not yet in their final form.
            ASSERT_TRUE(waitForLayout());
            const QColor accent = ThemeManager::instance().current().scheme.secondary;
            const QImage cancelShot = cancel->grab().toImage(), confirmShot = confirm->grab().toImage();
            // Counted in the picture's own pixels. At scale 2 a button of 100 by 40 gives 200 by
            // 80 pixels, and since the limits are shares of this area they hold at each scale.
            const int area = cancelShot.width() * cancelShot.height();
            EXPECT_TRUE(cancel->isDefault());
            EXPECT_TRUE(cancel->hasFocus()) << "the default button shows no focus";
            // More than half leaves room for the label and the rounded corners, yet cannot be
            // reached by accent text or a thin outline alone.
            EXPECT_GT(pixelsNear(cancelShot, accent), area / 2) << "the default button is not the filled one";
            // A little accent is allowed, for instance in the label; a filled button would go far
            // beyond a tenth.
            EXPECT_LT(pixelsNear(confirmShot, accent), area / 10) << "the leaving button looks like the default";
            // Size, pixel ratio and look are part of the name, so the pictures of the different
            // runs do not overwrite each other.
            EXPECT_TRUE(screen_check::keep(screen_check::shot(w.window()), QStringLiteral("dialogs"),
                                           QStringLiteral("leave_%1x%2_x%3_%4").arg(size.width()).arg(size.height())
                                               .arg(w.window()->devicePixelRatioF()).arg(dark ? "dark" : "light")));
            // Enter keeps the form.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(route->isClosed());
            // Enter closed the question through the default cancel button, so the action that
            // would throw the changes away must not have run.
            EXPECT_FALSE(left);
        }
    }
    // The theme manager outlives this test, so the last dark run is undone for the tests after it.
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace

// The sign of a long deletion reads in both looks at every window size: its
// words stand out from the card under them.
TEST_F(DialogLooksTest, TheBusySignReadsInBothLooks) {
    for (const bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? std::optional<QString>(ThemeHelper::kDark) : std::nullopt);
        // A wide, a tall and a narrow window, each in both looks, since the same sign has to be
        // readable on all of them.
        for (const QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            const QString tag = QStringLiteral("%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
            SCOPED_TRACE(tag.toStdString());
            KitWindow w(size);
            // Made after the window and therefore destroyed first, at the end of each round, while
            // the overlay it shows on still exists.
            auto sign = std::make_unique<BusySign>(w.overlay(), QStringLiteral("正在退出账本…"));
            ASSERT_TRUE(waitUntil([&] { return w.busyWords() == QStringLiteral("正在退出账本…"); }));
            ASSERT_TRUE(waitForLayout());
            // Taken only once the words are up and the layout has settled; the contrast check and
            // the kept picture both use this one shot.
            const QImage shot = screen_check::shot(w.window());
            OverlayRoute* route = w.overlay()->topRoute();
            // The texts of the route are judged against the pixels of the shot; any that do not
            // stand out are listed in the failure message.
            EXPECT_TRUE(screen_check::lowContrastTexts(route, shot).isEmpty())
                << screen_check::lowContrastTexts(route, shot).join(", ").toStdString();
            EXPECT_TRUE(screen_check::keep(shot, QStringLiteral("dialogs"), QStringLiteral("busy_") + tag));
        }
    }
    ThemeManager::instance().setValue(std::nullopt);
}
