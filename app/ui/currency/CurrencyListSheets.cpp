/*
 * Lets the user pick a currency in a sheet, either from the whole list or from the currencies
 * chosen on this device. A shared base class supplies the local rows, the check of their age and
 * the downloaded rows, and the flag passed by each subclass decides which list is read. A tap runs
 * from the row through onRowTapped to the caller's callback. The tap code here does not close the
 * sheet; that is left to the callback.
 */
#include "ui/currency/CurrencyListSheets.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/common/DialogFrame.h"
#include "responsive/Responsive.h"
#include "ui/currency/CurrencyLogo.h"
#include "ui/currency/CurrencyManageItem.h"
#include "ui/currency/CurrencyManagePage.h"
#include "ui/theme/ThemeManager.h"
#include "core/UserApiConfigs.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/vibrate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Fits a sheet whose constructor takes the callback, the title and the parent in this order. The
// factory holds copies of the first two, so it does not depend on this call's arguments when it
// runs.
template <typename Sheet>
OverlayRoute* showCurrencySheet(QWidget* context, const QString& title, CurrencyListSheetBase::OnChosen onChosen) {
    return showSheet(context, [=](QWidget* sheetContext) -> QWidget* { return new Sheet(onChosen, title, sheetContext); });
}

}  // namespace

CurrencySimpleItemWidget::CurrencySimpleItemWidget(const Currency& currency, std::function<void()> onTap,
                                                   bool compact, QWidget* parent)
    : TapArea(parent) {
    setObjectName(QStringLiteral("currencySimpleItem"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    row->addWidget(new CurrencyLogoView(currency, compact, this));
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* name = new QLabel(currency.name, this);
    name->setObjectName(QStringLiteral("currencyName"));
    // The name comes from the currency record; plain text keeps QLabel from reading markup-like
    // characters in it as rich text.
    name->setTextFormat(Qt::PlainText);
    column->addWidget(name);
    auto* code = new QLabel(CurrencyListModel::secondLine(currency), this);
    code->setObjectName(QStringLiteral("currencyCode"));
    code->setTextFormat(Qt::PlainText);
    buildHintTextStyle().applyTo(code);
    column->addWidget(code);
    // The stretch gives the texts the width the logo leaves.
    row->addLayout(column, 1);
    setOnTap(std::move(onTap));
}

void CurrencySimpleItemWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const BorderSide side = buildDivider();
    p.fillRect(QRectF(0, height() - side.width, width(), side.width), side.color);
}

CurrencyListSheetBase::CurrencyListSheetBase(bool chosenOnly, OnChosen onChosen, const QString& title,
                                             QWidget* parent)
    // The chosen currencies are this device's own; the whole list comes
    // from the server.
    : AbsListSheet<Currency>({.title = title, .tellsWhenOffline = !chosenOnly}, std::nullopt, parent),
      _chosenOnly(chosenOnly),
      _onChosen(std::move(onChosen)) {}

namespace {

// The base currency as the device knows it without the server's list: its
// code, its sign and, where a region of the texts' language pays in it, its
// name there; no price.
Currency baseCurrencyStandIn() {
    Currency c;
    c.symbol = UserApiConfigs::getBaseCurrency();
    // The code serves as the name until a region below supplies a better one.
    c.name = c.symbol;
    const QLocale texts;
    // The first region that pays in the currency names it. With German texts, EUR gets its German
    // name from a region such as Germany, while JPY matches no German-speaking region and keeps
    // its code as name.
    for (const QLocale& region : QLocale::matchingLocales(texts.language(), QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (region.currencySymbol(QLocale::CurrencyIsoCode) == c.symbol) {
            c.name = region.currencySymbol(QLocale::CurrencyDisplayName);
            break;
        }
    }
    c.sign = CurrencyHelper::getCurrencySign(c.symbol);
    c.iscommon = 1;
    c.type = 1;
    return c;
}

}  // namespace

QCoro::Task<std::optional<CurrencyListSheetBase::List>> CurrencyListSheetBase::loadFromDB() {
    QList<Currency> list =
        _chosenOnly ? CurrencyManagePresenterImpl::listSelected() : CurrencyManagePresenterImpl::loadFromDB();
    // A device that never downloaded the list still offers the base currency
    // it works in, so the choice is never an empty sheet.
    const QString base = UserApiConfigs::getBaseCurrency();
    if (!_chosenOnly && std::none_of(list.begin(), list.end(), [&](const Currency& c) { return c.symbol == base; }))
        list.prepend(baseCurrencyStandIn());
    co_return List(list.begin(), list.end());
}

// The rows handed in play no part: the age of the list is judged by the same check that
// CurrencyConvertor makes before its own download.
QCoro::Task<bool> CurrencyListSheetBase::needRefresh(std::optional<List>) {
    co_return CurrencyManagePresenterImpl::needRefreshData();
}

QCoro::Task<std::optional<CurrencyListSheetBase::List>> CurrencyListSheetBase::loadFromAPI() {
    // Copied into the coroutine's frame so that the branch after the download does not have to
    // read the sheet's member.
    const bool chosenOnly = _chosenOnly;
    const std::optional<QList<Currency>> remote = co_await _presenter.loadFromAPI();
    // The chosen list is read again also after a failed download.
    if (chosenOnly) {
        const QList<Currency> list = CurrencyManagePresenterImpl::listSelected();
        co_return List(list.begin(), list.end());
    }
    // No value stands for a failed download, which keeps it apart from a download that brought an
    // empty list.
    if (!remote) co_return std::nullopt;
    co_return List(remote->begin(), remote->end());
}

// The row's callback keeps its own copy of the record, since the reference passed in need not last
// until the tap. It calls onRowTapped, so a subclass's override takes part; the compact form is
// settled when the row is built.
QWidget* CurrencyListSheetBase::buildItem(const Currency& item, int) {
    return new CurrencySimpleItemWidget(item, [this, item] { onRowTapped(item); }, Responsive::isMobile(this));
}

void CurrencyListSheetBase::onRowTapped(const Currency& item) {
    // The callback may close the sheet; copy what it needs first.
    const OnChosen callback = _onChosen;
    if (callback) callback(item);
}

ChooseCurrencyListSheet::ChooseCurrencyListSheet(OnChosen onChosen, const QString& title, QWidget* parent)
    : CurrencyListSheetBase(false, std::move(onChosen), title, parent) {
    setObjectName(QStringLiteral("chooseCurrencyListSheet"));
}

OverlayRoute* ChooseCurrencyListSheet::show(QWidget* context, const QString& title, OnChosen onChosen) {
    return showCurrencySheet<ChooseCurrencyListSheet>(context, title, std::move(onChosen));
}

// The vibration comes before the base call because the caller's callback may close this sheet.
void ChooseCurrencyListSheet::onRowTapped(const Currency& item) {
    vibrate::vibrate_click();
    CurrencyListSheetBase::onRowTapped(item);
}

SelectedCurrencyListSheet::SelectedCurrencyListSheet(OnChosen onChosen, const QString& title, QWidget* parent)
    : CurrencyListSheetBase(true, std::move(onChosen), title, parent) {
    setObjectName(QStringLiteral("selectedCurrencyListSheet"));
}

OverlayRoute* SelectedCurrencyListSheet::show(QWidget* context, const QString& title, OnChosen onChosen) {
    return showCurrencySheet<SelectedCurrencyListSheet>(context, title, std::move(onChosen));
}

// Reads the local list again when the choice changes while the sheet is open; no download is asked
// for here, as the choice is kept on the device.
BasePage::EventMap SelectedCurrencyListSheet::initEventBus() {
    return {{QStringLiteral("currency.select_change"), [this](const EventPayload&) { unawaited(loadDataFromLocal()); }}};
}

// Adds the one action that leads from the chosen currencies to the page where they are managed;
// the sheet passes itself along as the place it was opened from.
std::vector<ActionItem> SelectedCurrencyListSheet::buildActions() {
    ActionItem manage;
    manage.text = S::of().common_manage();
    manage.onPressed = [this] { CurrencyManagePage::openFromSheet(this); };
    return {manage};
}
