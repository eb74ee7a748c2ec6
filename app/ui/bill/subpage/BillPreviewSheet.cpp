/*
 * Shows one bill as a fixed title row of actions above a scrolling column of details. The
 * constructor builds the title row once and fills the scroll area through _buildContent, which
 * reads _bill and, for refunds and refunded spending, the database. Events for deleted and edited
 * bills then close the sheet, or replace _bill and rebuild the column. Thumbnails are sized
 * separately, because their size depends on the window the sheet ends up in. Tap handlers hold a
 * QPointer to the sheet, since it can be gone by the time they run or while they are running.
 */
#include "ui/bill/subpage/BillPreviewSheet.h"

#include "account/AccountManager.h"
#include "core/database/DBProvider.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/BasePage.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/base/page_above.h"
#include "ui/bill/BillDataHelper.h"
#include "ui/bill/bill_handler.h"
#include "ui/bill/widget/BillItemRoutes.h"
#include "ui/bill/widget/bill_item.h"
#include "ui/home/HomeRoutes.h"
#include "ui/image/ImagePreviewPage.h"
#include "ui/statistics/category/CategoryStatPage.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitButton.h"
#include "ui/widget/badges.h"
#include "utils/DeviceUtils.h"
#include "utils/date_utils.h"
#include "utils/functions.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Plain text matters because names and remarks come from the user: a remark such as "<b>" must
// appear as typed. Vertical centring is added to whichever horizontal alignment the caller passes.
QLabel* label(const QString& text, const TextStyle& style, QWidget* parent, Qt::Alignment align = Qt::AlignRight) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignVCenter);
    style.applyTo(l);
    return l;
}

QWidget* textAction(const QString& text, const QColor& color, qreal size, std::function<void()> onPressed,
                    QWidget* parent) {
    auto* button = new KitButton(parent);
    button->setObjectName(QStringLiteral("previewAction"));
    button->setAccessibleName(text);
    KitButton::Look look;
    look.foreground = color;
    look.padding = QMargins(8, 6, 8, 6);
    button->setLook(look);
    button->addLabel(text, size);
    button->setCursor(Qt::PointingHandCursor);
    // The button is also the context object, so the connection and whatever the handler captured
    // go when the button does.
    QObject::connect(button, &KitButton::clicked, button, std::move(onPressed));
    return button;
}

QString flagText(const Bill& bill) {
    const S s = S::of();
    // The combined case has to come first, or a bill with both flags would show just the first
    // one.
    if (bill.isNotCount() && bill.isNotBudget()) return s.bill_flag_both();
    if (bill.isNotCount()) return s.bill_flag_not_count_short();
    if (bill.isNotBudget()) return s.bill_flag_not_budget_short();
    return {};
}

QString amountLabel(qint64 type) {
    const S s = S::of();
    if (type == Bill::TYPE_REPAY) return s.title_pay_money();
    if (type == Bill::TYPE_TRANSFER) return s.tranfser_money();
    return s.money();
}

QString accountLabel(qint64 type) {
    if (type == Bill::TYPE_BAOXIAO || type == Bill::TYPE_SPEND || type == Bill::TYPE_INTEREST_EXPENSE)
        return QStringLiteral("支出账户");
    if (type == Bill::TYPE_INCOME) return QStringLiteral("入账账户");
    return QStringLiteral("账户");
}

}  // namespace

BillPreviewRoutes& BillPreviewRoutes::instance() {
    // Created on first use and shared from then on, so a route assigned here applies to sheets
    // that are already open as well.
    static BillPreviewRoutes routes = defaults();
    return routes;
}

BillPreviewRoutes BillPreviewRoutes::defaults() {
    return {[](const Category& category) -> BasePage* { return new CategoryStatPage(category); }};
}

BillPreviewSheet::BillPreviewSheet(Bill bill, QWidget* parent) : QWidget(parent), _bill(std::move(bill)) {
    setObjectName(QStringLiteral("billPreviewSheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->setSpacing(0);
    // Placed outside the scroll area, so the actions stay in view and survive a rebuild of the
    // content.
    _buildTitleRow(outer);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("billPreviewScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _setContent(_buildContent());
    // Needs the content in place, as it reads its size hint. Content 300 high asks for 300,
    // content 900 high asks for 520 and scrolls.
    _scroll->setMinimumHeight(qMin(_scroll->widget()->sizeHint().height(), 520));
    outer->addWidget(_scroll, 1);
    setMinimumWidth(360);

    // Left open under a page, the sheet must not offer a bill the ledger
    // dropped or changed meanwhile: deleting or editing it there would act
    // on what is no longer so.
    _onDelete = EventBus::makeHandler([this](const EventPayload& p) {
        if (const auto bill = payloadAs<Bill>(p)) _onBillDeleted(*bill);
    });
    _onEdit = EventBus::makeHandler([this](const EventPayload& p) {
        if (const auto bill = payloadAs<Bill>(p)) _onBillEdited(*bill);
    });
    // Both handlers are kept as members because the destructor needs the same ones to unregister.
    EventBus::eventBus().addListener(QStringLiteral("bill.delete"), _onDelete);
    EventBus::eventBus().addListener(QStringLiteral("bill.edit"), _onEdit);
}

// The handlers capture a bare this, so they must be off the bus before the sheet is gone, or the
// next bill event would call into a destroyed object.
BillPreviewSheet::~BillPreviewSheet() {
    EventBus::eventBus().removeListener(QStringLiteral("bill.delete"), _onDelete);
    EventBus::eventBus().removeListener(QStringLiteral("bill.edit"), _onEdit);
}

// Starts by forgetting whatever described the previous content, then adds the lines from top to
// bottom. The helpers create their widgets with the sheet as parent; adding them to this column
// moves them under content, so they are deleted together with it.
QWidget* BillPreviewSheet::_buildContent() {
    _sourceBill.reset();
    _sectionBills.clear();
    _thumbLine = nullptr;
    // Cleared without deleting: these thumbnails belong to the old content, which takes them
    // along. Left in the list, they would be deleted a second time by _layoutThumbnails.
    _thumbs.clear();
    // An empty value makes the next _layoutThumbnails run build thumbnails even if the window's
    // layout has not changed.
    _thumbsForPhone.reset();
    auto* content = new QWidget();
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _buildAmountLines(col);
    _buildCategoryLine(col);
    _buildInfoLines(col);
    _buildImages(col);
    _buildRemark(col);
    if (_bill.type == Bill::TYPE_REFUND)
        _buildSourceSection(col);
    else if (_bill.type == Bill::TYPE_SPEND && _bill.hasRefunded())
        _buildRefundSection(col);
    col->addStretch(1);
    return content;
}

void BillPreviewSheet::_rebuildContent() {
    // The old content may be running the handler that led here (a row's
    // action): it goes once that has returned.
    if (QWidget* old = _scroll->takeWidget()) {
        old->hide();
        // takeWidget gives ownership back to the caller, so the old content would leak without
        // this.
        old->deleteLater();
    }
    _setContent(_buildContent());
    _layoutThumbnails();
}

void BillPreviewSheet::_setContent(QWidget* content) {
    _scroll->setWidget(content);
    // The sheet's own background shows through (the scroll area would
    // paint the window's).
    _scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget, which turns the widget's background filling on.
    content->setAutoFillBackground(false);
}

// Three outcomes: the sheet's own bill closes it, a bill shown as a row rebuilds the content, and
// any other bill is ignored. The rebuild can rely on the database lookups, which no longer find
// the deleted bill.
void BillPreviewSheet::_onBillDeleted(const Bill& bill) {
    if (bill.id == _bill.id) {
        // Only the sheet's own route: never a page below it.
        if (OverlayRoute* route = OverlayRoute::of(this)) route->close();
        return;
    }
    // A refund or the source bill it shows: read again without it.
    if (_sectionBills.contains(bill.id)) _rebuildContent();
}

void BillPreviewSheet::_onBillEdited(const Bill& bill) {
    if (bill.id != _bill.id) return;
    // A refund deleted elsewhere shortened this bill's refund record.
    Bill edited = bill;
    // An edited bill may arrive without its category object. The old one is reused just while the
    // id still matches: 7 edited to 7 keeps it, 7 edited to 9 does not, and _buildCategoryLine
    // then shows the title without a link.
    if (!edited.category && edited.cateid == _bill.cateid) edited.category = _bill.category;
    if (!edited.userName) edited.userName = _bill.userName;
    // Has to be in place before the rebuild, because the build methods read _bill. The title row's
    // handlers ask for bill() when tapped, so they see the new values too.
    _bill = std::move(edited);
    _rebuildContent();
}

// Refund and edit share one order: take what is needed from the sheet, close it, then open the
// next screen. Delete differs, since the sheet stays open until the deletion reports back.
void BillPreviewSheet::_buildTitleRow(QVBoxLayout* col) {
    const S s = S::of();
    auto* row = new QHBoxLayout();
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(0);
    auto* title = label(s.bill_preview_title(), theme().appBarToolbarText, this, Qt::AlignLeft);
    title->setObjectName(QStringLiteral("previewTitle"));
    row->addWidget(title, 1);
    const QColor actionColor = theme().textButtonForeground.value_or(theme().primaryColor);
    QPointer<BillPreviewSheet> self(this);
    // The context for screens opened after the sheet has closed.
    auto windowOf = [self]() -> QPointer<QWidget> { return self ? self->window() : nullptr; };
    if (!DeviceUtils::isPCDevice())
        row->addWidget(textAction(s.common_close(), Qt::transparent, 14, [self] { closeRoute(self); }, this));
    if (_bill.type == Bill::TYPE_SPEND) {
        row->addWidget(textAction(s.refund_title(), actionColor, 14, [self, windowOf] {
            const QPointer<QWidget> win = windowOf();
            // Copied before closeRoute, because self may be null afterwards. The window is fetched
            // first for the same reason.
            const Bill bill = self->bill();
            closeRoute(self);
            if (const auto& refund = BillItemRoutes::instance().newRefund) refund(win, bill);
        }, this));
    }
    row->addWidget(textAction(s.common_edit(), actionColor, 14, [self, windowOf] {
        const QPointer<QWidget> win = windowOf();
        const Bill bill = self->bill();
        // The source bill goes along to the editor for a refund whose source was found; for other
        // bills it is empty.
        const std::optional<Bill> source = self->sourceBill();
        closeRoute(self);
        bill_handler::onEditBill(win, bill, source);
    }, this));
    row->addWidget(textAction(s.common_delete(), theme().errorColor, 14, [self] {
        bill_handler::onDeleteBill(self, self->bill(), [self] {
            // The bill.delete event may already have closed the sheet when this callback runs,
            // hence the test.
            if (self) closeRoute(self);
        });
    }, this));
    col->addLayout(row);
}

// Builds one row with a title on the left and either a text value or a trailing widget on the
// right. Without onTap the row keeps the normal cursor.
QWidget* BillPreviewSheet::_tile(const QString& title, const std::optional<QString>& value,
                                 std::function<void()> onTap, QWidget* trailing) {
    ListTitleOptions options;
    options.onTap = std::move(onTap);
    options.trailingWidget = trailing;
    QWidget* tile = AppTheme::buildListTitle(this, title, value, options);
    tile->setObjectName(QStringLiteral("previewTile"));
    tile->setMinimumHeight(48);
    if (options.onTap) tile->setCursor(Qt::PointingHandCursor);
    return tile;
}

// Stacks the total, an optional approximate amount, the partial amounts and the flag in one value
// widget, so they share a single title. The baoxiao amount gets a tile of its own.
void BillPreviewSheet::_buildAmountLines(QVBoxLayout* col) {
    const BillMoneyItems items = BillDataHelper::getDisplayMoney(_bill, true);
    auto* value = new QWidget(this);
    auto* lines = new QVBoxLayout(value);
    lines->setContentsMargins(0, 8, 0, 8);
    lines->setSpacing(2);
    lines->addWidget(label(items.totalMoneyStr, buildMoneyBoldText(getBillColor(int(_bill.type))), value));
    if (items.approxMoneyStr) lines->addWidget(label(*items.approxMoneyStr, theme().bodySmall, value));
    if (!items.items.isEmpty()) lines->addWidget(label(items.items.join(QStringLiteral(", ")), theme().bodySmall, value));
    const QString flag = flagText(_bill);
    if (!flag.isEmpty()) lines->addWidget(new VLLabelWidget(flag, 0, false, value), 0, Qt::AlignRight);
    col->addWidget(_tile(amountLabel(_bill.type), std::nullopt, {}, value));

    if (items.baoxiaoMoneyStr) {
        // Takes the income colour when more came back than the bill cost: 100 against 80 does,
        // exactly 80 does not. A missing amount counts as 0.
        const bool more = items.baoxiaoMoney.value_or(0.0) > items.money;
        const QColor color = getBillColor(int(more ? Bill::TYPE_INCOME : Bill::TYPE_SPEND));
        col->addWidget(_tile(S::of().baoxiao_money(), std::nullopt, {},
                             label(*items.baoxiaoMoneyStr, buildMoneyBoldText(color), this)));
    }
}

void BillPreviewSheet::_buildCategoryLine(QVBoxLayout* col) {
    const S s = S::of();
    // Without a category object there is nothing to open statistics for, so the line is plain text
    // with no arrow and no tap.
    if (!_bill.category) {
        col->addWidget(_tile(s.category(), _bill.getTitle()));
        return;
    }
    auto* value = new QWidget(this);
    auto* line = new QHBoxLayout(value);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(label(_bill.getTitle(), TextStyle{std::nullopt, 14}, value));
    line->addWidget(buildArrowIndicator(value));
    // Copied into the handler, so the tap does not depend on _bill still holding the category.
    const Category category = *_bill.category;
    QPointer<BillPreviewSheet> self(this);
    col->addWidget(_tile(s.category(), std::nullopt, [self, category] {
        // The page is created on tap and just while the sheet lives, as openPageAbove needs it to
        // find its place.
        if (self) openPageAbove(self, BillPreviewRoutes::instance().categoryStat(category));
    }, value));
}

void BillPreviewSheet::_buildInfoLines(QVBoxLayout* col) {
    const S s = S::of();
    if (_bill.userName && !_bill.userName->isEmpty()) col->addWidget(_tile(QStringLiteral("记账者"), *_bill.userName));
    // Platform 121 leads to the installment title and tab 0, platform 120 to the repeat task title
    // and tab 1. The row also needs a login and a packId above 0; otherwise it is left out.
    const bool fromInstallment = _bill.platform == 121;
    if (AccountManager::isLogin() && _bill.packId > 0 && (fromInstallment || _bill.platform == 120)) {
        auto* value = new QWidget(this);
        auto* line = new QHBoxLayout(value);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        line->addWidget(label(fromInstallment ? s.installment_list_title() : s.repeattask_list_title(),
                              TextStyle{std::nullopt, 14}, value));
        line->addWidget(buildArrowIndicator(value));
        const int tab = fromInstallment ? 0 : 1;
        QPointer<BillPreviewSheet> self(this);
        col->addWidget(_tile(s.bill_source(), std::nullopt, [self, tab] {
            // Looked up at tap time, so a route filled in after the sheet was built still works.
            // With an empty route the tap does nothing.
            const auto& make = HomeRoutes::instance().repeatTaskTab;
            if (self && make) openPageAbove(self, make(tab));
        }, value));
    }
    if (_bill.descinfo && !_bill.descinfo->isEmpty()) col->addWidget(_tile(accountLabel(_bill.type), *_bill.descinfo));
    col->addWidget(_tile(s.time(), date_utils::time2DateTimeNoSecond(_bill.time)));
    if (_bill.hasBaoxiaoed()) {
        const qint64 when = _bill.extra ? _bill.extra->baoxiaotime.value_or(0) : 0;
        col->addWidget(_tile(QStringLiteral("报销时间"), date_utils::time2DateTimeNoSecond(when)));
        // Nested in the baoxiao block, so a target account on a bill without hasBaoxiaoed() is not
        // shown.
        if (_bill.targetact && !_bill.targetact->isEmpty())
            col->addWidget(_tile(QStringLiteral("报销入账账户"), *_bill.targetact));
    }
}

// Prepares the row and its heading, then leaves the pictures to _layoutThumbnails. Returning early
// keeps _thumbLine null, which later calls take as "no pictures".
void BillPreviewSheet::_buildImages(QVBoxLayout* col) {
    if (!_bill.hasImages()) return;
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("previewImages"));
    _thumbLine = new QHBoxLayout(row);
    _thumbLine->setContentsMargins(16, 8, 16, 8);
    // Room for the larger thumbnails from the start: the sheet's height is
    // settled before it knows which layout its window uses.
    row->setFixedHeight(64 + 16);
    _thumbLine->setSpacing(0);
    _thumbLine->addWidget(label(S::of().image(), TextStyle{std::nullopt, 15}, row, Qt::AlignLeft));
    _thumbLine->addSpacing(12);
    // Comes before the thumbnails, which are appended later and so end up against the right edge.
    _thumbLine->addStretch(1);
    col->addWidget(row);
    _layoutThumbnails();
}

// May be called at any time: it does nothing without a picture row or when the layout is the one
// already built for. Otherwise it replaces all thumbnails, as size, corner radius and gap change
// together.
void BillPreviewSheet::_layoutThumbnails() {
    if (!_thumbLine) return;
    const bool phone = Responsive::isMobile(this);
    // An unset _thumbsForPhone equals neither true nor false, so the first call after a build gets
    // past this.
    if (_thumbsForPhone == phone) return;
    _thumbsForPhone = phone;
    qDeleteAll(_thumbs);
    _thumbs.clear();
    const int size = phone ? 48 : 64;
    const qreal radius = phone ? 4 : 8;
    const int gap = phone ? 4 : 6;
    QWidget* row = _thumbLine->parentWidget();
    QPointer<BillPreviewSheet> self(this);
    // Can be dereferenced because _thumbLine is set just for a bill that has images, and a changed
    // bill is followed at once by a rebuild.
    const QStringList& images = *_bill.images;
    for (int i = 0; i < images.size(); ++i) {
        // The last thumbnail gets no gap, so the row ends at its margin: three pictures on a phone
        // have gaps of 4, 4 and 0.
        QWidget* thumb = bill_item::buildBillImageItem(row, images[i], size, radius, i + 1 < images.size() ? gap : 0,
                                                       [self, i] {
                                                           if (self) self->openImage(i);
                                                       });
        thumb->setObjectName(QStringLiteral("previewThumb"));
        _thumbLine->addWidget(thumb);
        _thumbs.append(thumb);
    }
}

void BillPreviewSheet::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The layout guessed while building may be wrong, since the sheet was not yet in its final
    // window. If it was right, this changes nothing.
    _layoutThumbnails();
}

// Builds the viewer's list in the order of _bill.images, so a thumbnail's position is also the
// viewer's start index. Callers should pass an index below the number of images.
void BillPreviewSheet::openImage(int index) {
    if (!_bill.hasImages()) return;
    std::vector<FileItemPtr> items;
    for (const QString& name : *_bill.images) {
        auto item = std::make_shared<FileItem>();
        item->type = FileItem::TYPE_IMAGE;
        item->status = FileItem::STATUS_NONE;
        item->fileKey = name;
        item->url = Bill::getImageUrls(name, false);
        items.push_back(std::move(item));
    }
    openPageAbove(this, new ImagePreviewPage(std::move(items), index, true));
}

void BillPreviewSheet::_buildRemark(QVBoxLayout* col) {
    if (!_bill.remark || _bill.remark->isEmpty()) return;
    // The handler keeps its own copy, so the full remark is copied whatever happens to the label.
    const QString remark = *_bill.remark;
    auto* text = label(remark, TextStyle{std::nullopt, 14}, this);
    text->setObjectName(QStringLiteral("previewRemark"));
    text->setWordWrap(true);
    QWidget* tile = _tile(S::of().remark(), std::nullopt,
                          [remark] { functions::copyToClipboard(remark, S::of().remark_has_copied()); }, text);
    // Wrapped text needs more height and width than a one-line tile gives. If the tile ever uses
    // another kind of layout, the adjustment is skipped and the remark still shows.
    if (auto* layout = qobject_cast<QHBoxLayout*>(tile->layout())) {
        layout->setContentsMargins(16, 10, 16, 10);
        layout->setStretchFactor(text, 3);
    }
    col->addWidget(tile);
}

QWidget* BillPreviewSheet::_sectionTitle(const QString& title) {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("previewSectionTitle"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 6, 12, 6);
    line->setSpacing(12);
    auto rule = [row] {
        auto* f = new QFrame(row);
        f->setFixedHeight(1);
        f->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(theme().dividerColor)));
        return f;
    };
    // Equal stretch on both rules keeps the title in the middle and lets the lines fill the rest.
    line->addWidget(rule(), 1);
    line->addWidget(label(title, buildHintTextStyle(), row, Qt::AlignCenter));
    line->addWidget(rule(), 1);
    return row;
}

QWidget* BillPreviewSheet::_centredHint(const QString& text) {
    auto* l = label(text, buildHintTextStyle(), this, Qt::AlignCenter);
    l->setObjectName(QStringLiteral("previewHint"));
    l->setContentsMargins(0, 12, 0, 12);
    return l;
}

// Used for the source bill and the refunds alike. Tapping a row is switched off so that detail
// sheets do not pile up, and dates are shown because these bills can come from different days.
void BillPreviewSheet::_addBillRows(QVBoxLayout* col, const QList<Bill>& bills) {
    BillItemOptions options;
    options.canClick = false;
    options.showDate = true;
    options.withDivider = false;
    const double ratio = Responsive::getItemSlideRatio(this);
    for (const Bill& b : bills) {
        col->addWidget(bill_item::buildBillItemRow(0, b, ratio, options, this));
        // Lets _onBillDeleted tell whether a deleted bill is among the rows shown.
        _sectionBills.insert(b.id);
    }
}

void BillPreviewSheet::_buildSourceSection(QVBoxLayout* col) {
    const S s = S::of();
    // No extra data, no source id and a source that is not found all end in the same hint.
    const auto sourceId = _bill.extra ? _bill.extra->refundsid : std::nullopt;
    // Stored in the member, not a local, because the edit action hands it on later.
    if (sourceId) _sourceBill = BillDao().findLive(*sourceId, true);
    if (!_sourceBill) {
        col->addWidget(_centredHint(s.refund_not_found_source_bill()));
        return;
    }
    col->addWidget(_sectionTitle(s.refund_title_source_bill()));
    _addBillRows(col, {*_sourceBill});
}

// Relies on _buildContent having tested hasRefunded() before extra is read here. Without an open
// database it shows the hint in place of the section.
void BillPreviewSheet::_buildRefundSection(QVBoxLayout* col) {
    const S s = S::of();
    if (!DBProvider::db().database()) {
        col->addWidget(_centredHint(s.refund_not_found_record()));
        return;
    }
    QList<Bill> refunds;
    const BillDao dao;
    for (qint64 id : _bill.extra->getRefundBillIds()) {
        // An id whose bill is not found is skipped: of 11, 12 and 13 with 12 missing, two rows
        // remain.
        if (auto found = dao.findLive(id, true)) refunds.append(*found);
    }
    col->addWidget(_sectionTitle(s.refund_title_records()));
    _addBillRows(col, refunds);
}
