/*
 * Keeps one section widget in the right pane and swaps it when the key changes. The constructor
 * and renew() both go through setKey(), which discards the old section, has _build() turn the key
 * into a new widget, then lays it out, starts it if it is a page that has not started, and guards
 * it against being left.
 */
#include "ui/home/MainRightContentDelegate.h"

#include "core/network/background_requests.h"
#include "ui/base/BasePage.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/MainRightSide.h"

#include "ui/home/home_buttons.h"

#include <QDate>
#include <QVBoxLayout>

MainRightContentDelegate::MainRightContentDelegate(const QString& key, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainRightContent"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setKey(key);
}

void MainRightContentDelegate::setKey(const QString& key) {
    // The key alone is not enough: without a live section, as in the constructor or after renew(),
    // the same key still builds.
    if (_section && key == _key) return;
    _key = key;
    if (_section) {
        discardLater(_section);
        _section = nullptr;
    }
    // Another pane is another screen visit.
    background_requests::beginVisit();
    // Built after beginVisit(), so requests made while the section is constructed or started come
    // after the new visit has begun.
    _section = _build(key);
    _section->setParent(this);
    layout()->addWidget(_section);
    // setParent() hides a widget, so it has to be shown explicitly.
    _section->show();
    if (auto* page = qobject_cast<BasePage*>(_section.data()); page && !page->isStarted()) page->start();
    // A form in the pane is left by the side bar: guarded like a pushed page.
    guardLeavingByDefault(_section);
}

void MainRightContentDelegate::renew() {
    if (_section) {
        BasePage::endPagesIn(_section);
        discardLater(_section);
        _section = nullptr;
    }
    // With _section cleared, the unchanged key gets past setKey()'s early return.
    setKey(_key);
}

QWidget* MainRightContentDelegate::_build(const QString& key) {
    auto& r = HomeRoutes::instance();
    if (key == QLatin1String("bills")) return new MainRightSide();
    if (key == QLatin1String("stats")) return r.statPage(0, 0);
    if (key == QLatin1String("books")) return r.bookList(1);
    if (key == QLatin1String("assets")) return r.assetList();
    if (key == QLatin1String("baoxiao")) return r.bxManage(0);
    if (key == QLatin1String("budgets")) {
        // Today's calendar month, whatever month the home shows.
        const QDate today = QDate::currentDate();
        // QDate months count from 1, so a day in March passes 3.
        return r.budgetManage(today.year(), today.month());
    }
    if (key == QLatin1String("search")) return r.search();
    if (key == QLatin1String("cards")) return r.cardManage();
    if (key == QLatin1String("settings")) return r.settings();
    if (key == QLatin1String("install_repeat")) return r.repeatTaskTab(0);
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("unknownPane"));
    // Without this the palette's window colour would not be painted.
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, QColor(0x21, 0x96, 0xF3));
    box->setPalette(pal);
    return box;
}
