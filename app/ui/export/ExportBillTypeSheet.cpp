/*
 * Lists a fixed set of bill types and gathers the tapped ones in a working TypesFilter, which goes
 * to the callback. The rows come from options(), so the database loader repeats that list, the API
 * loader returns nothing and no refresh is requested. A tap changes the filter and then either
 * answers or redraws, and buildItem reads the filter again to place the marks.
 */
#include "ui/export/ExportBillTypeSheet.h"

#include "bean/Bill.h"
#include "generated/l10n.h"
#include "ui/base/drawing.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/TapArea.h"

#include <QHBoxLayout>
#include <QLabel>

// The order matters beyond this sheet: ExportPage walks the same list to join the names of the
// chosen types.
const std::vector<int>& ExportBillTypeSheet::options() {
    static const std::vector<int> all = {TypesFilter::kAll,         int(Bill::TYPE_SPEND),    int(Bill::TYPE_INCOME),
                                         int(Bill::TYPE_BAOXIAO),   int(Bill::TYPE_TRANSFER), int(Bill::TYPE_REPAY),
                                         int(Bill::TYPE_REFUND)};
    return all;
}

ExportBillTypeSheet::ExportBillTypeSheet(const QString& title, const std::optional<TypesFilter>& current,
                                         OnChoose onChoose, QWidget* parent)
    : AbsListSheet<int>({.title = title, .shrinkWrap = true}, List(options()), parent), _onChoose(std::move(onChoose)) {
    setObjectName(QStringLiteral("exportBillTypeSheet"));
    // Without a current filter _working stays empty, so confirming before any tap answers with no
    // filter rather than with an empty one.
    if (current) {
        _working.emplace(false);
        _working->copy(&*current);
    }
}

QCoro::Task<std::optional<ExportBillTypeSheet::List>> ExportBillTypeSheet::loadFromDB() { co_return List(options()); }

QCoro::Task<bool> ExportBillTypeSheet::needRefresh(std::optional<List>) { co_return false; }

QCoro::Task<std::optional<ExportBillTypeSheet::List>> ExportBillTypeSheet::loadFromAPI() { co_return std::nullopt; }

QWidget* ExportBillTypeSheet::buildItem(const int& type, int) {
    auto* row = new TapArea();
    row->setObjectName(QStringLiteral("exportTypeRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 14, 16, 14);
    auto* text = new QLabel(type == TypesFilter::kAll ? S::of().all() : Bill::getBillTitle(type, false), row);
    text->setObjectName(QStringLiteral("exportTypeText"));
    text->setTextFormat(Qt::PlainText);
    theme().bodyMedium.applyTo(text);
    layout->addWidget(text, 1);
    // With no working filter no row is marked, not even the one for all types.
    if (_working && _working->contains(type)) {
        auto* mark = new KitIconWidget(type == TypesFilter::kAll ? KitIconKind::DoubleCheck : KitIconKind::Check, 20,
                                       theme().scheme.secondary, row);
        mark->setObjectName(QStringLiteral("exportTypeMark"));
        layout->addWidget(mark);
    }
    row->setOnTap([this, type] { tapOption(type); });
    return divideWidget(row);
}

std::vector<ActionItem> ExportBillTypeSheet::buildActions() {
    ActionItem confirmAction;
    confirmAction.text = S::of().common_confirm();
    confirmAction.onPressed = [this] { confirm(); };
    return {confirmAction};
}

// The first tap creates the filter. When the filter then counts as all, the answer goes out
// without a redraw, because the callback is expected to close the sheet.
void ExportBillTypeSheet::tapOption(int type) {
    if (!_working) _working.emplace(false);
    _working->add(type);
    if (_working->isAll()) {
        _answer();
        return;
    }
    redraw();
}

void ExportBillTypeSheet::confirm() { _answer(); }

void ExportBillTypeSheet::_answer() {
    // The callback closes the sheet; keep what it needs.
    const OnChoose callback = _onChoose;
    const std::optional<TypesFilter> chosen = _working;
    if (callback) callback(chosen);
}
