/*
 * Shows an import batch as summary rows followed by its sample bills, and sends the user's answer
 * to the server. headerItems turns the pack into plain row data, which the constructor renders
 * ahead of the bills. Either button enters confirmResult, which moves _state out of kIdle and
 * starts the static coroutine _decide. That coroutine may outlive the page, so it works on copied
 * values and reaches the page through a QPointer. A failed request puts _state back to kIdle for
 * another try; a successful one leaves it set, so the same page cannot send a second answer.
 */
#include "ui/import/ImportPreviewPage.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/network/api/ImportAPI.h"
#include "core/network/parser/ImportParser.h"
#include "core/sync/answer_store.h"
#include "database/CategoryDao.h"
#include "generated/l10n.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/bill/widget/bill_item.h"
#include "ui/common/SimpleOptionListSheet.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "utils/crash/unawaited.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace import_preview_detail {

// Joins the number and the localized unit without a space between them.
QString countText(qint64 n) { return QString::number(n) + S::of().common_tiao(); }

}  // namespace import_preview_detail

// Works from the pack alone and needs no widget, so the rows can be compared as data. The order of
// the calls below is the order on screen: the summary header, new names, bill counts, then the
// header of the bill list.
std::vector<ImportPreviewPage::HeaderItem> ImportPreviewPage::headerItems(const ImportPack& pack) {
    using import_preview_detail::countText;
    const S s = S::of();
    std::vector<HeaderItem> items;
    items.push_back({.name = s.import_preview_summary(), .group = true});
    // An empty list adds no row at all. A list of three names gives a row that counts 3 and
    // carries the names, and having names is what later makes the row tappable.
    auto names = [&](const QString& title, const QStringList& list) {
        if (!list.isEmpty()) items.push_back({.name = title, .value = countText(list.size()), .names = list});
    };
    names(s.import_preview_new_asset(), pack.newAccounts);
    names(s.import_preview_new_spend_cate(), pack.newSpendCates);
    names(s.import_preview_new_income_cate(), pack.newIncomeCates);
    // A missing count and a count of zero are treated alike: neither gets a row. These rows carry
    // no names, so they stay plain.
    auto counted = [&](const QString& title, const std::optional<qint64>& n) {
        if (n && *n > 0) items.push_back({.name = title, .value = countText(*n)});
    };
    counted(s.import_preview_bill_spend(), pack.spendCount);
    counted(s.import_preview_bill_income(), pack.incomeCount);
    counted(s.import_preview_bill_transfer(), pack.transferCount);
    if (!pack.billList.isEmpty()) {
        const qint64 carried = pack.billList.size();
        // A batch without its total is taken to carry all of its bills.
        const qint64 total = pack.count.value_or(carried);
        QString value = s.import_preview_bill_count_prefix() + QString::number(total) +
                        s.import_preview_bill_count_suffix();
        // With a total of 120 and 20 bills in the pack, the header states 120 and then adds the
        // part about the 20 that are listed. With no total, both numbers are 20 and the addition
        // is left out.
        if (carried < total)
            value += QStringLiteral("，") + s.import_preview_bill_count_more_prefix() + countText(carried);
        items.push_back({.name = s.bill_list_title(), .value = value, .group = true});
    }
    return items;
}

ImportPreviewPage::ImportPreviewPage(std::optional<ImportPack> pack, QWidget* parent)
    : BasePage(parent), _pack(std::move(pack)) {
    setObjectName(QStringLiteral("importPreviewPage"));
    const S s = S::of();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // Without a pack the page ends here with a title and an error text. _scroll and both button
    // pointers stay null, which is why _showState tests the buttons and confirmResult tests _pack.
    if (!_pack) {
        page->addWidget(new VLAppBar(s.import_preview_title(), {}, this));
        QLabel* error = plainLabel(QStringLiteral("导入错误"), this, "importPreviewError");
        error->setAlignment(Qt::AlignCenter);
        theme().bodyMedium.applyTo(error);
        page->addWidget(error, 1);
        return;
    }

    // The scroll area is created before the app bar because the bar's options point to it for
    // scrolling to the top. It joins the layout further down, below the bar.
    _scroll = asset_item::buildListScroll(this, QStringLiteral("importPreviewScroll"));
    AppBarOptions bar;
    bar.tapScrollToTop = true;
    bar.scrollArea = _scroll;
    page->addWidget(new VLAppBar(s.import_preview_title(), bar, this));

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("importPreviewRows"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 0, 12, 24);
    col->setSpacing(0);
    for (const HeaderItem& item : headerItems(*_pack)) col->addWidget(_buildHeaderItem(item, content));
    for (const ImportBill& bill : _pack->billList) col->addWidget(bill_item::buildImportBillItemRow(content, bill));
    // The stretch takes up spare height, so a short batch stays at the top instead of spreading
    // its rows.
    col->addStretch(1);
    // content was created without a parent; the scroll area takes ownership of it here.
    _scroll->setWidget(content);
    page->addWidget(_scroll, 1);
    page->addWidget(_buildBottomBar());
}

// Group items become a section header with the value as its hint. Other items become an option
// row, where the presence of names decides the colour, the arrow and whether a tap does anything.
QWidget* ImportPreviewPage::_buildHeaderItem(const HeaderItem& item, QWidget* parent) {
    const auto& t = theme();
    if (item.group) {
        bill_item::GroupOptions o;
        o.hint = item.value;
        o.titleTextStyle = t.bodyMedium.withSize(14).withWeight(QFont::Bold);
        return bill_item::buildCommonGroup(parent, item.name, std::nullopt, o);
    }
    auto* trailing = new QWidget();
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    QLabel* value = plainLabel(item.value.value_or(QString()), trailing, "importPreviewValue");
    const QColor color = item.names ? t.scheme.secondary : t.hintColor;
    t.bodyMedium.withColor(color).applyTo(value);
    row->addWidget(value);
    std::function<void()> onTap;
    if (item.names) {
        row->addWidget(buildArrowIndicator(trailing, color));
        // The tap handler owns copies of the title and the names, since the HeaderItem it was
        // built from is a temporary of the constructor's loop. The guarded pointer covers the page
        // itself.
        QPointer<ImportPreviewPage> self(this);
        onTap = [self, title = item.name, names = *item.names] {
            if (!self) return;
            showSheet(self, [title, names](QWidget* sheet) -> QWidget* {
                return new SimpleOptionListSheet(names, title, {}, {}, sheet);
            });
        };
    }
    auto* tile = new OptionItem(item.name, trailing, std::nullopt, std::move(onTap), std::nullopt, parent);
    tile->setObjectName(QStringLiteral("importPreviewItem"));
    return tile;
}

QWidget* ImportPreviewPage::_buildBottomBar() {
    const S s = S::of();
    const auto& t = theme();
    auto* bar = new DecoratedBox(buildCardBg({.bgColor = t.cardColor, .cornerSize = 12, .onlyTop = true}), this);
    bar->setObjectName(QStringLiteral("importPreviewBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 16, 16);
    row->setSpacing(16);
    ProcessButtonOptions cancel;
    cancel.bgColor = t.cardColor;
    cancel.textColor = t.hintColor;
    cancel.withElevation = false;
    _cancelButton = new ProcessButton(s.import_preview_btn_cancel(), [this] { confirmResult(false); }, cancel, bar);
    _cancelButton->setObjectName(QStringLiteral("importPreviewCancel"));
    _confirmButton = new ProcessButton(s.import_preview_btn_confirm(), [this] { confirmResult(true); }, {}, bar);
    _confirmButton->setObjectName(QStringLiteral("importPreviewConfirm"));
    row->addWidget(_cancelButton, 1);
    row->addWidget(_confirmButton, 1);
    return bar;
}

// Derives both spinners from _state, so it has to run after each change of _state. In kIdle
// neither comparison holds and both buttons stop loading.
void ImportPreviewPage::_showState() {
    if (_cancelButton) _cancelButton->setLoading(_state == kDiscarding);
    if (_confirmButton) _confirmButton->setLoading(_state == kKeeping);
}

// The state changes before the request starts, so a second press, on either button, returns at the
// first line.
void ImportPreviewPage::confirmResult(bool keep) {
    if (_state != kIdle || !_pack) return;
    _state = keep ? kKeeping : kDiscarding;
    _showState();
    unawaited(_decide(QPointer<ImportPreviewPage>(this), AccountManager::userId(), _pack->id, keep));
}

// The parameters are taken by value because a coroutine keeps its own copies across a suspension,
// while a reference to the caller's temporaries would dangle after the first co_await.
QCoro::Task<> ImportPreviewPage::_decide(QPointer<ImportPreviewPage> self, QString uid, qint64 packId, bool keep) {
    // The claim has to be taken before the wait. The account can change while the request runs,
    // and the check further down compares against the moment of the decision.
    const answer_store::Claim claim = answer_store::claimCopies(uid);
    const APIResult result = co_await ImportAPI().confirmResult(uid, packId, keep);
    if (!result.isSuccess()) {
        if (self) {
            self->_state = kIdle;
            self->_showState();
        }
        co_return;
    }
    if (!answer_store::holds(claim)) {
        // The user who decided has left: nothing of theirs is written, and
        // nothing is refreshed for whoever came next.
        if (self) self->_close();
        co_return;
    }
    // The server has applied the decision: the categories and the refresh
    // follow even when the user left the screen meanwhile.
    const auto* answer = result.dataAs<ImportResult>();
    // A reply without an ImportResult yields an empty list; the save is then skipped, and the rest
    // goes on as usual.
    const QList<Category> categories =
        answer ? QList<Category>(answer->categories.begin(), answer->categories.end()) : QList<Category>();
    // A failed save is logged and does not stop the flow, because the decision already stands on
    // the server.
    if (!categories.isEmpty() && !CategoryDao().saveAll(categories))
        qDebug() << "import: the new categories were not stored";
    // A discarded batch adds no bills or assets, so the refresh events go out for a kept one
    // alone.
    if (keep) {
        EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_force"));
        EventBus::eventBus().sendEvent(QStringLiteral("asset.refresh_force"));
    }
    if (self) self->_close();
}

// If another page is on top, nothing is popped and this page stays in the stack with its state
// still set.
void ImportPreviewPage::_close() {
    // Leaves only this screen, never one opened above it.
    Navigator* nav = Navigator::of(this);
    if (nav && nav->currentPage() == this) nav->pop();
}
