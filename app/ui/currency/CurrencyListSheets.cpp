#include "ui/currency/CurrencyListSheets.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/common/DialogFrame.h"
#include "ui/currency/CurrencyManagePage.h"
#include "ui/theme/ThemeManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

CurrencySimpleItemWidget::CurrencySimpleItemWidget(const Currency& currency, std::function<void()> onTap,
                                                   QWidget* parent)
    : TapArea(parent) {
    setObjectName(QStringLiteral("currencySimpleItem"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    auto* logo = new QLabel(currency.symbol, this);
    logo->setObjectName(QStringLiteral("currencyLogo"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setFixedSize(42, 28);
    buildHintTextStyle().applyTo(logo);
    row->addWidget(logo);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* name = new QLabel(currency.name, this);
    name->setTextFormat(Qt::PlainText);
    column->addWidget(name);
    auto* code = new QLabel(currency.symbol, this);
    code->setObjectName(QStringLiteral("currencyCode"));
    code->setTextFormat(Qt::PlainText);
    buildHintTextStyle().applyTo(code);
    column->addWidget(code);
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
    : AbsListSheet<Currency>({.title = title}, std::nullopt, parent),
      _chosenOnly(chosenOnly),
      _onChosen(std::move(onChosen)) {}

QCoro::Task<std::optional<CurrencyListSheetBase::List>> CurrencyListSheetBase::loadFromDB() {
    const QList<Currency> list =
        _chosenOnly ? CurrencyManagePresenterImpl::listSelected() : CurrencyManagePresenterImpl::loadFromDB();
    co_return List(list.begin(), list.end());
}

QCoro::Task<bool> CurrencyListSheetBase::needRefresh(std::optional<List>) {
    co_return CurrencyManagePresenterImpl::needRefreshData();
}

QCoro::Task<std::optional<CurrencyListSheetBase::List>> CurrencyListSheetBase::loadFromAPI() {
    const bool chosenOnly = _chosenOnly;
    const std::optional<QList<Currency>> remote = co_await _presenter.loadFromAPI();
    // The chosen list is read again also after a failed download.
    if (chosenOnly) {
        const QList<Currency> list = CurrencyManagePresenterImpl::listSelected();
        co_return List(list.begin(), list.end());
    }
    if (!remote) co_return std::nullopt;
    co_return List(remote->begin(), remote->end());
}

QWidget* CurrencyListSheetBase::buildItem(const Currency& item, int) {
    return new CurrencySimpleItemWidget(item, [this, item] {
        // The callback may close the sheet; copy what it needs first.
        const OnChosen callback = _onChosen;
        if (callback) callback(item);
    });
}

SelectedCurrencyListSheet::SelectedCurrencyListSheet(OnChosen onChosen, const QString& title, QWidget* parent)
    : CurrencyListSheetBase(true, std::move(onChosen), title, parent) {
    setObjectName(QStringLiteral("selectedCurrencyListSheet"));
}

OverlayRoute* SelectedCurrencyListSheet::show(QWidget* context, const QString& title, OnChosen onChosen) {
    return showSheet(context, [=](QWidget* sheetContext) -> QWidget* {
        return new SelectedCurrencyListSheet(onChosen, title, sheetContext);
    });
}

BasePage::EventMap SelectedCurrencyListSheet::initEventBus() {
    return {{QStringLiteral("currency.select_change"), [this](const EventPayload&) { unawaited(loadDataFromLocal()); }}};
}

std::vector<ActionItem> SelectedCurrencyListSheet::buildActions() {
    ActionItem manage;
    manage.text = S::of().common_manage();
    manage.onPressed = [this] { CurrencyManagePage::openFromSheet(this); };
    return {manage};
}
