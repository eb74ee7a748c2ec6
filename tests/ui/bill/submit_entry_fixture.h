#pragma once

// The entry screen in a window with "A" logged in: opening it, the keypad
// clicked, the account picker driven row by row, and what the overlays show.
#include "bill_detail_fixture.h"

#include "core/KV.h"
#include "support/KitWindow.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/bill/submit/add_bill_items.h"
#include "ui/bill/widget/CalculatePanel.h"
#include "ui/theme/ThemeManager.h"
#include "utils/functions.h"
#include "ui/bill/widget/InputCell.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <memory>

class SubmitEntryTestBase : public BillDetailTestBase {
protected:
    void SetUp() override {
        BillDetailTestBase::SetUp();
        SubmitBillRoutes::instance() = SubmitBillRoutes::defaults();
        server->replyJson(QStringLiteral("/category/listv2"), Json{{"ec", 200}, {"data", {{"list", Json::array()}}}});
        // The picker lists the stored accounts without asking the server.
        functions::recordExpire(QString::fromLatin1(ChooseAssetSheetWidget::kRefreshKey));
    }
    void TearDown() override {
        window.reset();
        SubmitBillRoutes::instance() = SubmitBillRoutes::defaults();
        BillDetailTestBase::TearDown();
    }

    // Until the window is quiet: what was replaced is gone, layouts are done.
    static void settle() { EXPECT_TRUE(waitForLayout()); }
    // A new window in the current theme; its home.
    QWidget* stage(QSize size = QSize(1200, 700)) {
        window = std::make_unique<KitWindow>(size);
        ThemeManager::instance().attach(window->window());
        return window->home();
    }
    SubmitBillPage* shown() const { return qobject_cast<SubmitBillPage*>(window->navigator()->currentPage()); }
    SubmitBillPage* openNew(SubmitBillParams params = {}, QSize size = QSize(1200, 700)) {
        SubmitBillPage::open(stage(size), std::move(params));
        settle();
        page = shown();
        return page;
    }
    SubmitBillPage* openEdit(const Bill& b) {
        SubmitBillPage::openForEdit(stage(), b);
        settle();
        page = shown();
        return page;
    }
    static Asset creditCard(qint64 id, double money) {
        Asset a = account(id, money, 21);
        a.type = Asset::TYPE_CREDIT;
        a.name = QStringLiteral("Card %1").arg(id);
        return a;
    }

    // Clicks the keypad cells of the text ("12.5").
    void typeOnKeypad(const QString& text) {
        static const QString cells = QStringLiteral("123<456-789+ 0.");
        for (QChar c : text) {
            const int index = cells.indexOf(c);
            ASSERT_GE(index, 0);
            QTest::mouseClick(page->calculatePanel()->cell(index), Qt::LeftButton);
        }
    }
    void pressSave() {
        QTest::mouseClick(page->calculatePanel()->cell(CalculatePanelState::kSaveCell), Qt::LeftButton);
        settle();
    }
    static void clickCentre(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        settle();
    }
    void click(const char* name) { clickCentre(page->findChild<QWidget*>(QString::fromLatin1(name))); }

    AbsBillChip* chip(const char* name) const { return page->findChild<AbsBillChip*>(QString::fromLatin1(name)); }
    bool chipShown(const char* name) const {
        AbsBillChip* c = chip(name);
        return c && c->isVisibleTo(page);
    }
    void pressChip(const char* name) {
        AbsBillChip* c = chip(name);
        ASSERT_NE(c, nullptr) << name;
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
        settle();
    }

    // A sheet or dialog over the screen, if any.
    OverlayRoute* overlay() const { return window->overlay()->topRoute(); }
    int overlays() const { return window->overlay()->routeCount(); }
    // The open account picker, once its rows are in.
    ChooseAssetSheetWidget* picker() {
        OverlayRoute* top = overlay();
        auto* sheet = top ? top->findChild<ChooseAssetSheetWidget*>() : nullptr;
        const QPointer<ChooseAssetSheetWidget> guard = sheet;
        (void)waitUntil([&] { return !guard || !guard->isLoading(); });
        settle();
        return sheet;
    }
    QString pickerTitle() {
        auto* l = picker()->findChild<QLabel*>(QStringLiteral("sheetTitleText"));
        return l ? l->text() : QString();
    }
    // Clicks the picker's row of the account (none: the "no account" row).
    void pickRow(std::optional<qint64> assetId) {
        ChooseAssetSheetWidget* sheet = picker();
        ASSERT_NE(sheet, nullptr);
        if (!assetId) {
            clickCentre(sheet->findChild<QWidget*>(QStringLiteral("chooseAssetNone")));
            return;
        }
        int index = 0;
        for (const ChooseAssetItem& item : sheet->shownList()) {
            if (!item.asset) continue;
            if (item.asset->assetId == *assetId) break;
            ++index;
        }
        const auto rows = sheet->findChildren<QWidget*>(QStringLiteral("chooseAssetRow"));
        ASSERT_LT(index, rows.size()) << "no row for account " << *assetId;
        clickCentre(rows.at(index));
    }

    std::unique_ptr<KitWindow> window;
    QPointer<SubmitBillPage> page;
};
