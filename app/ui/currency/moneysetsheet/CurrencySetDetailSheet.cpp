/*
 * Turns a sum held per currency into a list of rows, each showing an amount beside its converted
 * value. The currency codes are read from the amount map once and passed to the list base class as
 * the items. The load overrides rebuild the same codes from the stored copy or decline to answer,
 * so no database or network call is made here. When a row is built, its code is looked up again in
 * that copy, and the price map supplies the rate.
 */
#include "ui/currency/moneysetsheet/CurrencySetDetailSheet.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/common/DialogFrame.h"
#include "ui/currency/CurrencyManageItem.h"
#include "ui/currency/CurrencyManagePage.h"
#include "ui/theme/ThemeManager.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Keeps the order of entries(), which becomes the row order. An absent map gives an empty list,
// the same as a map without entries.
std::vector<QString> codesOf(const std::optional<AmountMap>& amounts) {
    std::vector<QString> out;
    if (amounts)
        for (const auto& e : amounts->entries()) out.push_back(e.first);
    return out;
}

QLabel* plainText(const QString& text, QWidget* parent, const char* name) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // QLabel's default format guesses whether a string is rich text; forcing plain text shows
    // markup characters literally.
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

CurrencyConvertItemWidget::CurrencyConvertItemWidget(const QString& code, double amount,
                                                     const std::optional<CurrencyMap>& map, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("currencyConvertItem"));
    // The price is a multiplier into the base currency: 10 units at a price of 0.5 come to 5.
    const double price = CurrencyConvertor::getCurrencyPrice(map, code);
    const QString money = date_utils::formatMoney(amount, {.currencySign = CurrencyHelper::getCurrencySign(code)});
    const QString inBase = date_utils::formatMoney(Decimal::multiple(amount, price),
                                                   {.currencySign = CurrencyHelper::getCurrencySign()});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    auto* codeLabel = plainText(code, this, "convertItemCode");
    QFont bold = codeLabel->font();
    bold.setBold(true);
    codeLabel->setFont(bold);
    row->addWidget(codeLabel);
    row->addStretch(1);
    auto* right = new QVBoxLayout();
    right->setSpacing(2);
    auto* moneyLabel = plainText(money, this, "convertItemMoney");
    moneyLabel->setAlignment(Qt::AlignRight);
    QFont medium = moneyLabel->font();
    medium.setWeight(QFont::Medium);
    moneyLabel->setFont(medium);
    right->addWidget(moneyLabel);
    // Reuses the formatted amount from the line above it, so both lines of the row show the same
    // figure.
    auto* detail = plainText(money + QStringLiteral(" * ") + CurrencyListModel::plainNumber(price) + QStringLiteral(" ≈ ") + inBase, this,
                             "convertItemDetail");
    detail->setAlignment(Qt::AlignRight);
    buildHintTextStyle().applyTo(detail);
    right->addWidget(detail);
    row->addLayout(right);
}

void CurrencyConvertItemWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const BorderSide side = buildDivider();
    // Fills a strip inside the bottom edge: with a height of 60 and a divider of 1 it covers y 59
    // to 60, within the row's bottom margin.
    p.fillRect(QRectF(0, height() - side.width, width(), side.width), side.color);
}

// The codes must come from the parameter, because the base class is initialised before _amounts
// exists.
CurrencySetDetailSheet::CurrencySetDetailSheet(const QString& title, const QString& subtitle,
                                               std::function<void()> callback,
                                               const std::optional<AmountMap>& amounts,
                                               std::optional<CurrencyMap> map, QWidget* parent)
    : AbsListSheet<QString>({.title = title, .subtitle = subtitle, .shrinkWrap = true}, codesOf(amounts), parent),
      _callback(std::move(callback)),
      _amounts(amounts.value_or(AmountMap())),
      _map(std::move(map)) {
    setObjectName(QStringLiteral("currencySetDetailSheet"));
}

OverlayRoute* CurrencySetDetailSheet::show(QWidget* context, const QString& title, const QString& subtitle,
                                           const std::optional<AmountMap>& amounts, std::optional<CurrencyMap> map) {
    // Capturing by value copies the strings and maps behind the reference parameters, so the
    // builder does not depend on the caller's objects staying alive.
    return showSheet(
        context,
        [=](QWidget* sheetContext) -> QWidget* {
            return new CurrencySetDetailSheet(title, subtitle, {}, amounts, map, sheetContext);
        },
        {.compatForPC = true});
}

QCoro::Task<std::optional<CurrencySetDetailSheet::List>> CurrencySetDetailSheet::loadFromDB() {
    co_return codesOf(_amounts);
}

QCoro::Task<bool> CurrencySetDetailSheet::needRefresh(std::optional<List>) { co_return false; }

// Returns no list at all, which differs from returning an empty one.
QCoro::Task<std::optional<CurrencySetDetailSheet::List>> CurrencySetDetailSheet::loadFromAPI() {
    co_return std::nullopt;
}

// Items are codes taken from _amounts, so the lookup normally succeeds; a code without an entry is
// shown as 0.
QWidget* CurrencySetDetailSheet::buildItem(const QString& item, int) {
    const double* amount = _amounts.find(item);
    return new CurrencyConvertItemWidget(item, amount ? *amount : 0.0, _map);
}

std::vector<ActionItem> CurrencySetDetailSheet::buildActions() {
    ActionItem rates;
    rates.text = S::of().currency_price();
    // Captures the sheet itself, so the action must not be run after the sheet is destroyed.
    rates.onPressed = [this] { CurrencyManagePage::openFromSheet(this); };
    return {rates};
}
