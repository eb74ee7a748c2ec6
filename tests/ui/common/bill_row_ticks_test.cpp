// The tick boxes of a bill list that picks bills (the reimbursement list)
// are seen in both looks: each stands out from its card, and a ticked box
// looks unlike an unticked one.
#include "support/ScreenCheck.h"
#include "support/TestSupport.h"
#include "ui/common/BillListView.h"
#include "ui/common/BillRowDelegate.h"
#include "ui/theme/ThemeManager.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

Bill tickedBill(qint64 id) {
    Bill b;
    b.id = id;
    b.type = Bill::TYPE_SPEND;
    b.money = 12.5;
    b.status = Bill::STATUS_SYNCED;
    b.time = QDateTime(QDate(2026, 3, 2), QTime(12, 0)).toSecsSinceEpoch();
    return b;
}

// How far the colour lies from the card's, the largest channel difference.
int distance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The colour in the box that stands furthest from the card.
QColor boldest(const QImage& shot, const QRect& box, QColor card) {
    QColor best = card;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (distance(c, card) > distance(best, card)) best = c;
        }
    return best;
}

// How many of the box's pixels are near the colour.
int pixelsNear(const QImage& shot, const QRect& box, QColor colour) {
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) n += distance(shot.pixelColor(x, y), colour) < 40;
    return n;
}

TEST(BillRowTicksTest, TickedAndUntickedBoxesStandOutInBothLooks) {
    const QSet<qint64> ticked{1};
    BillListView view;
    view.setFitToContent(true);
    view.billModel()->setTicks([&](qint64 id) { return ticked.contains(id); });
    view.billModel()->setBills({tickedBill(1), tickedBill(2)});
    view.resize(400, 50);
    view.show();
    ASSERT_TRUE(waitForLayout());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        themeProvider().setValue(dark ? std::optional<QString>(ThemeHelper::kDark) : std::nullopt);
        view.resize(400, view.sizeHint().height());
        const QImage shot = view.grab().toImage();
        const QColor card = themeProvider().current().cardColor;
        const QRect on = BillRowDelegate::tickRect(view.visualRect(view.billModel()->index(0)));
        const QRect off = BillRowDelegate::tickRect(view.visualRect(view.billModel()->index(1)));
        EXPECT_GE(distance(boldest(shot, on, card), card), 80) << "the ticked box on its card";
        EXPECT_GE(distance(boldest(shot, off, card), card), 60) << "the unticked box's edge on its card";
        // Ticked, the box is filled with the accent; unticked, it is not.
        const QColor accent = themeProvider().current().scheme.secondary;
        EXPECT_GE(pixelsNear(shot, on, accent), on.width() * on.height() / 3);
        EXPECT_LT(pixelsNear(shot, off, accent), off.width() * off.height() / 10);
        EXPECT_TRUE(screen_check::keep(shot, QStringLiteral("bill_rows"), dark ? QStringLiteral("ticks_dark")
                                                                                : QStringLiteral("ticks_light")));
    }
    themeProvider().setValue(std::nullopt);
}

}  // namespace
