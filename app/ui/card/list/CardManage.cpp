/*
 * Shows the saved bank cards as a list that can be filtered by type, reordered by dragging and
 * tapped for actions, with card numbers masked until revealed. The presenter, created shortly
 * after onStart, holds the cards and reports back through onGetList and onDelete; both lead to
 * _redraw, which rebuilds the type chips, the list and the app bar from the presenter and the
 * page's flags. Rows carry their data in item roles, which the delegate paints. Taps are
 * recognised in eventFilter, because the reveal link is only painted and is no widget.
 */
#include "ui/card/list/CardManage.h"

#include "account/AccountManager.h"
#include "build_settings.h"
#include "core/KV.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/card/card_clipboard.h"
#include "ui/card/submit/CardSubmit.h"
#include "ui/common/TipsSheets.h"
#include "ui/common/velmora_dialog.h"
#include "ui/home/home_buttons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/buttons.h"
#include "ui/webview/WebPages.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/platform_utils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

namespace card_manage_detail {

// The card takes 112 of this and the margins 12. Inside its padding 88 remain for the 24 + 20 + 8
// + 32 = 84 that paint() uses, so a taller text line needs a taller row.
constexpr int kCardRowHeight = 124;

// The card inside a row's rectangle (rows keep a margin around the card).
QRect cardRect(const QRect& row) { return row.adjusted(12, 6, -12, -6); }

// Where the show/hide link of a card sits.
QRect revealRect(const QRect& row) {
    // Used both for painting and for hit testing, so the link and its tap area move together. A
    // row 400 wide at the origin has its card from x 12 to 387 and the link from 291 to 386.
    const QRect card = cardRect(row);
    return QRect(card.right() - 96, card.top(), 96, 44);
}

QString revealText(bool revealed) { return revealed ? QStringLiteral("隐藏卡号") : QStringLiteral("显示卡号"); }

// Paints a card from its item's data: bank, type with owner and remark, the
// number as it may be shown, and the show/hide link.
class CardRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Only the height matters; the width is left to the view.
        return QSize(0, kCardRowHeight);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ThemeData& t = theme();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect card = cardRect(option.rect);
        // Outlined as well: in the light look the card and the list share
        // their white.
        p->setPen(QPen(t.dividerColor, 1));
        p->setBrush(t.cardColor);
        // The half pixel inset puts the 1 px outline on pixel centres, which keeps its straight
        // edges sharp.
        p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        QRect inner = card.adjusted(16, 12, -16, -12);
        if (index.data(CardManage::SortModeRole).toBool()) {
            paintKitIcon(*p, KitIconKind::DragHandle,
                         QRectF(inner.left(), inner.top() + (inner.height() - 24) / 2.0, 24, 24), t.hintColor);
            // The 24 px handle and an 8 px gap push all the text to the right.
            inner.setLeft(inner.left() + 32);
        }
        const QColor bodyColor = t.bodyLarge.color.value_or(t.scheme.onSurface);
        // Each call draws at the top of inner and then moves that top down, so the order of the
        // calls is the layout. The width is cut by 96 to stay clear of the show/hide link.
        auto line = [&](const TextStyle& style, const QString& text, int height, const QColor& fallback) {
            p->setFont(style.font(option.font));
            p->setPen(style.color.value_or(fallback));
            const QRect r(inner.left(), inner.top(), inner.width() - 96, height);
            p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                        p->fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
            inner.setTop(inner.top() + height);
        };
        line(t.titleSmall, index.data(CardManage::BankRole).toString(), 24, bodyColor);
        line(t.bodySmall, index.data(CardManage::InfoRole).toString(), 20, t.hintColor);
        inner.setTop(inner.top() + 8);
        QFont number = option.font;
        number.setPixelSize(20);
        p->setFont(number);
        p->setPen(bodyColor);
        // Full width is fine here: the number starts 64 px below the card's top, while the link
        // ends at 44. The display text is already masked or plain, as _fillList or _onTapCard set
        // it, so nothing is masked while painting.
        p->drawText(QRect(inner.left(), inner.top(), inner.width(), 32), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
        QFont link = t.bodySmall.font(option.font);
        p->setFont(link);
        p->setPen(t.scheme.secondary);
        // The text is inset by 16 to line up with the card's padding, while the tap area still
        // reaches the card's edge.
        p->drawText(revealRect(option.rect).adjusted(0, 0, -16, 0), Qt::AlignRight | Qt::AlignVCenter,
                    revealText(index.data(CardManage::RevealedRole).toBool()));
        p->restore();
    }
};

// A bottom bar on the card colour of the current look.
class CardSaveBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The theme is read at each paint, so no colour has to be set again after a change of look.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme().cardColor); }
};

}  // namespace card_manage_detail

CardManage::CardManage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("cardManagePage"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);

    _typeBar = new QScrollArea(this);
    _typeBar->setObjectName(QStringLiteral("cardTypeBar"));
    _typeBar->setFixedHeight(48);
    _typeBar->setFrameShape(QFrame::NoFrame);
    _typeBar->setWidgetResizable(true);
    _typeBar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _typeBar->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Stays hidden until _rebuildTypeBar finds enough types to choose from.
    _typeBar->hide();
    _layout->addWidget(_typeBar);

    _body = new QStackedWidget(this);
    _list = new QListWidget(_body);
    _list->setObjectName(QStringLiteral("cardList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setItemDelegate(new card_manage_detail::CardRowDelegate(_list));
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setDefaultDropAction(Qt::MoveAction);
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // miss them.
    _list->viewport()->installEventFilter(this);
    // Reports a finished drag. The target row is the one before which the card lands, counted as
    // before the move: dragging the first card below the second gives start 0 and row 2.
    connect(_list->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                if (!_presenter) return;
                _presenter->moveShown(start, row);
                _saveBarShown = true;
                // The bar is shown directly rather than through _redraw, which would clear and
                // refill the list while the view is still handling the drop.
                _saveBar->show();
            });
    _body->addWidget(_list);

    _empty = new QWidget(_body);
    _empty->setObjectName(QStringLiteral("cardEmpty"));
    auto* emptyCol = new QVBoxLayout(_empty);
    emptyCol->addStretch(1);
    auto* emptyText = new QLabel(QStringLiteral("暂无备份记录"), _empty);
    emptyText->setObjectName(QStringLiteral("cardEmptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    buildHintTextStyle().applyTo(emptyText);
    emptyCol->addWidget(emptyText);
    emptyCol->addSpacing(12);
    auto* link = new TapArea(_empty);
    link->setObjectName(QStringLiteral("cardEmptyGuide"));
    auto* linkRow = new QHBoxLayout(link);
    linkRow->setContentsMargins(0, 0, 0, 0);
    auto* linkText = new QLabel(QStringLiteral("什么是卡片备份？"), link);
    linkText->setAlignment(Qt::AlignCenter);
    buildHintTextStyle(theme().scheme.secondary).applyTo(linkText);
    linkRow->addWidget(linkText);
    link->setOnTap([this] { _openGuide(); });
    emptyCol->addWidget(link, 0, Qt::AlignHCenter);
    emptyCol->addStretch(2);
    _body->addWidget(_empty);
    // Neither the list nor the empty text may show before the first result; _redraw reveals the
    // stack once _loaded is set.
    _body->hide();
    _layout->addWidget(_body, 1);

    _saveBar = new card_manage_detail::CardSaveBar(this);
    _saveBar->setObjectName(QStringLiteral("cardSaveBar"));
    auto* barRow = new QVBoxLayout(_saveBar);
    barRow->setContentsMargins(16, 12, 16, 12);
    // The button starts the coroutine without waiting for it; _saveOrders itself turns away a
    // second press while one save is running.
    _save = new ProcessButton(S::of().common_save_orders(), [this] { unawaited(_saveOrders()); }, {}, _saveBar);
    _save->setObjectName(QStringLiteral("cardSaveOrders"));
    barRow->addWidget(_save);
    _layout->addWidget(_saveBar);
    _saveBar->hide();
}

CardManage::~CardManage() = default;

BasePage::EventMap CardManage::initEventBus() {
    return {{QStringLiteral("card.submit"),
             [this](const EventPayload&) {
                 // An event that comes before the presenter exists can be dropped, since onStart
                 // loads the cards right after creating it.
                 if (_presenter) unawaited(_presenter->refreshAuto());
             }},
            {QStringLiteral("account.change"), [this](const EventPayload&) {
                 // A new user's cards come with the next opening; a departed
                 // user's must not stay on screen.
                 if (_presenter && !AccountManager::isLogin()) unawaited(_presenter->refreshAuto());
             }}};
}

void CardManage::onStart() {
    _rebuildBar();
    // Until this fires _presenter is null, which is why the handlers check it. With the page as
    // context object, the timer does nothing if the page is destroyed first.
    QTimer::singleShot(250, this, [this] {
        _presenter = std::make_unique<CardManagePresenterImpl>(this);
        unawaited(_presenter->refreshAuto());
    });
}

// A missing presenter counts as empty, so callers look at _loaded as well to tell "no cards" from
// "not loaded yet".
bool CardManage::isEmptyList() const { return !_presenter || _presenter->shownCards().isEmpty(); }

void CardManage::onGetList(bool fromServer) {
    if (isEnded()) return;
    _loaded = true;
    // A list from the server ends the offer to save a dragged order; one from elsewhere leaves the
    // save bar as it is.
    if (fromServer) _saveBarShown = false;
    _redraw();
    // Tried once per page, after the first list; later lists do not bring the guide up again.
    if (!_guideScheduled) {
        _guideScheduled = true;
        QTimer::singleShot(300, this, [this] { _showSortGuide(); });
    }
    if (fromServer && _refreshButton) _refreshButton->stopRefresh();
}

void CardManage::onDelete() { _redraw(); }

QString CardManage::maskedNumber(const QString& cardno) {
    const QString digits = QString(cardno).remove(QLatin1Char(' '));
    // Numbers of four characters or fewer are masked completely, because keeping the last four
    // would show them whole.
    const qsizetype keep = digits.size() > 4 ? 4 : 0;
    QString shown;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Groups are counted from the left, over masked and plain characters alike. "622202123456"
        // becomes "•••• •••• 3456", and "12345" becomes "•234 5".
        if (i > 0 && i % 4 == 0) shown += QLatin1Char(' ');
        shown += i < digits.size() - keep ? QChar(0x2022) : digits.at(i);
    }
    return shown;
}

void CardManage::_redraw() {
    // Before the first result only the app bar is brought up to date. The chips and the list read
    // _presenter without a check and rely on this condition.
    if (_loaded) {
        _rebuildTypeBar();
        _fillList();
        _body->show();
        _body->setCurrentWidget(isEmptyList() ? _empty : _list);
        _saveBar->setVisible(_saveBarShown);
        _save->setLoading(_saving);
    }
    // Comes last because the bar's shape depends on whether the type bar was just shown or hidden.
    _rebuildBar();
}

void CardManage::_rebuildBar() {
    const S s = S::of();
    const bool hasCards = _loaded && !isEmptyList();
    // isHidden() reads the explicit flag; isVisible() would also be false while the page itself is
    // not on screen.
    const bool typeBar = !_typeBar->isHidden();
    // The bar is made again only when its actions change, so the refresh
    // button keeps its state and its click rule.
    const int shape = (hasCards ? 1 : 0) | (_sortMode ? 2 : 0) | (typeBar ? 4 : 0);
    if (_bar && shape == _barShape) return;
    _barShape = shape;
    // Read before the button is replaced, so that a running refresh can be shown again on the new
    // one below.
    const bool busy = _refreshButton && _refreshButton->isRefreshing();
    AppBarOptions o;
    o.centerTitle = !Responsive::isMobile(this);
    o.withDivider = !typeBar;
    o.scrollArea = _list;
    _refreshButton = new VLRefreshAppBarButton([this] { unawaited(_refreshByUser()); });
    _refreshButton->setObjectName(QStringLiteral("cardRefresh"));
    o.actions << _refreshButton;
    if (hasCards) {
        auto* sort = new QToolButton();
        sort->setObjectName(QStringLiteral("cardSortAction"));
        sort->setAutoRaise(true);
        sort->setText(QStringLiteral("⇅"));
        sort->setToolTip(s.common_sort());
        QPalette pal = sort->palette();
        if (_sortMode) pal.setColor(QPalette::ButtonText, theme().scheme.secondary);
        sort->setPalette(pal);
        connect(sort, &QToolButton::clicked, this, [this] {
            _sortMode = !_sortMode;
            // The redraw waits for the next turn of the event loop, because it replaces the bar
            // that holds the button now being clicked.
            QTimer::singleShot(0, this, [this] { _redraw(); });
        });
        o.actions << sort;
        auto* help = new QToolButton();
        help->setObjectName(QStringLiteral("cardHelp"));
        help->setAutoRaise(true);
        help->setText(QStringLiteral("?"));
        help->setToolTip(s.common_help());
        connect(help, &QToolButton::clicked, this, [this] { _openGuide(); });
        o.actions << help;
    }
    o.actions << homeBarButton(nullptr, HomeIcon::Add, s.asset_add(), [this] { _onAdd(); },
                               QStringLiteral("cardAddAction"));
    QWidget* bar = AppTheme::buildAppBar(this, s.card_manage_title(), o);
    if (_bar) discardLater(_bar);
    _layout->insertWidget(0, bar);
    _bar = bar;
    if (busy) _refreshButton->startRefresh();
}

void CardManage::_rebuildTypeBar() {
    const auto& counts = _presenter->typeCounts();
    // Two entries, such as kAllTypes and a single card type, offer no real choice, so the chips
    // are left out.
    if (counts.size() <= 2) {
        _typeBar->hide();
        return;
    }
    const ThemeData& t = theme();
    auto* row = new QWidget();
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(8);
    for (const auto& [type, count] : counts) {
        const QString name = type == CardManagePresenterImpl::kAllTypes ? S::of().all() : Card::getTypeName(type);
        auto* chip = new QPushButton(name + QLatin1Char('(') + QString::number(count) + QLatin1Char(')'), row);
        chip->setObjectName(QStringLiteral("cardTypeChip"));
        chip->setCursor(Qt::PointingHandCursor);
        const bool chosen = type == _presenter->chosenType();
        const QColor bg = chosen ? t.scheme.secondary : t.cardColor;
        const QColor fg = chosen ? t.scheme.onSecondary : t.bodyMedium.color.value_or(t.scheme.onSurface);
        chip->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:14px;"
                                           "padding:4px 12px;}")
                                .arg(cssColor(bg), cssColor(fg)));
        // The init capture copies the type into the handler, which outlives this loop.
        connect(chip, &QPushButton::clicked, this, [this, type = type] {
            _presenter->changeType(type);
            // Switching the type withdraws the save bar, also after a drag that was not saved.
            _saveBarShown = false;
            // Deferred because _redraw replaces the row that contains this chip.
            QTimer::singleShot(0, this, [this] { _redraw(); });
        });
        h->addWidget(chip);
    }
    h->addStretch(1);
    // setWidget() would delete the old row at once, perhaps with the clicked chip in it. Taking it
    // out first hands it back for later disposal.
    if (QWidget* old = _typeBar->takeWidget()) discardLater(old);
    _typeBar->setWidget(row);
    _typeBar->show();
}

void CardManage::_fillList() {
    // Dragging needs the full list: under a type filter the rows may be only part of the order.
    const bool canReorder = _presenter->chosenType() == CardManagePresenterImpl::kAllTypes && _sortMode;
    _list->setDragDropMode(canReorder ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    const int scrollY = _list->verticalScrollBar()->value();
    // Keeps the view from reacting to each removed and added row. It therefore misses the changes
    // altogether, and the reset() below is needed to make it read the model again.
    const QSignalBlocker quiet(_list->model());
    _list->clear();
    for (const Card& c : _presenter->shownCards()) {
        // Revealed cards are remembered by id, so they stay revealed when a refill or a new order
        // changes their rows.
        const bool revealed = _revealed.contains(c.id);
        const QString number = c.cardno.value_or(QString());
        QStringList info{c.getTypeName()};
        if (c.owner && !c.owner->isEmpty()) info << *c.owner;
        if (c.remark && !c.remark->isEmpty()) info << *c.remark;
        // Passing the list to the constructor appends the item, so there is no separate add.
        auto* item = new QListWidgetItem(revealed ? number : maskedNumber(number), _list);
        item->setData(CardIdRole, c.id);
        item->setData(BankRole, c.bank.value_or(QString()));
        item->setData(InfoRole, info.join(QLatin1Char(' ')));
        item->setData(RevealedRole, revealed);
        // Stores canReorder rather than _sortMode, so the drag handle appears only where dragging
        // works.
        item->setData(SortModeRole, canReorder);
    }
    _list->reset();
    _list->verticalScrollBar()->setValue(scrollY);
}

bool CardManage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _list->viewport() && _presenter) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* e = static_cast<QMouseEvent*>(event);
            _pressPos = e->position().toPoint();
            // This is -1 when the press hits no card, and the release below then cannot count as a
            // tap.
            _pressRow = _list->indexAt(_pressPos).row();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* e = static_cast<QMouseEvent*>(event);
            const QPoint pos = e->position().toPoint();
            const int row = _list->indexAt(pos).row();
            // A tap is a left release on the row that was pressed, moved by less than the drag
            // distance, so that a drag does not also open the options.
            const bool tap = e->button() == Qt::LeftButton && row >= 0 && row == _pressRow &&
                             (pos - _pressPos).manhattanLength() < QApplication::startDragDistance();
            _pressRow = -1;
            if (tap) {
                // After the view has finished with the click.
                QTimer::singleShot(0, this, [this, row, pos] { _onTapCard(row, pos); });
            }
        }
    }
    // The event is passed on, so the list still scrolls and drags as usual.
    return BasePage::eventFilter(watched, event);
}

void CardManage::_onTapCard(int row, const QPoint& pos) {
    // The call is deferred, and the list may have become shorter since the tap.
    if (!_presenter || row < 0 || row >= _presenter->shownCards().size()) return;
    // A copy, because the options dialog outlives this call and the presenter's list may change
    // meanwhile.
    const Card card = _presenter->shownCards().at(row);
    const QRect rect = _list->visualRect(_list->model()->index(row, 0));
    if (card_manage_detail::revealRect(rect).contains(pos)) {
        // remove() tells whether the id was there, which makes this a toggle.
        if (!_revealed.remove(card.id)) _revealed.insert(card.id);
        if (QListWidgetItem* item = _list->item(row)) {
            const bool revealed = _revealed.contains(card.id);
            const QString number = card.cardno.value_or(QString());
            // Only this item changes, so the list needs no refill and keeps its scroll position.
            item->setText(revealed ? number : maskedNumber(number));
            item->setData(RevealedRole, revealed);
        }
        return;
    }
    _showOptions(card);
}

void CardManage::_showOptions(const Card& card) {
    const S s = S::of();
    // The callbacks run later, when the page may be gone, so each checks this guarded pointer and
    // holds its own copy of the card.
    QPointer<CardManage> self(this);
    std::vector<SimpleDialogOption> options;
    options.push_back({QStringLiteral("复制卡号"), [self, card] { if (self) self->_onShare(card, true); }, {}});
    options.push_back({QStringLiteral("复制全部"), [self, card] { if (self) self->_onShare(card, false); }, {}});
    options.push_back({QStringLiteral("修改"), [self, card] { if (self) gotoPage(self, new CardSubmit(card)); }, {}});
    options.push_back({QStringLiteral("删除"), [self, card] { if (self) self->_confirmDelete(card); }, {}});
    showSimpleOptionDialog(this, s.common_option(), options);
}

void CardManage::_onShare(const Card& card, bool numberOnly) {
    // Copying through card_clipboard means the text is cleared after its delay if it is still on
    // the clipboard.
    card_clipboard::copy(CardManagePresenterImpl::shareText(card, numberOnly));
    functions::toast(QStringLiteral("复制成功"));
}

void CardManage::_confirmDelete(const Card& card) {
    const S s = S::of();
    platform_utils::DialogReactOptions o;
    o.themeColor = theme().errorColor;
    o.cancelIsDefault = true;
    QPointer<CardManage> self(this);
    o.confirmCallback = [self, card] {
        // Both are checked at the moment of confirming, not when the dialog opens.
        if (self && self->_presenter) unawaited(self->_presenter->delete_(card));
    };
    platform_utils::showDialogReact(this, s.common_tips(), s.delete_card_msg(), o);
}

QCoro::Task<> CardManage::_refreshByUser() {
    if (!_presenter) co_return;
    QPointer<CardManage> self(this);
    if (_refreshButton) _refreshButton->startRefresh();
    co_await _presenter->refreshByUser();
    // The page may have closed during the wait, so self is tested before the member is touched.
    // This stop also covers a refresh that ended without a list from the server, where onGetList
    // does not stop the button.
    if (self && _refreshButton) _refreshButton->stopRefresh();
}

QCoro::Task<> CardManage::_saveOrders() {
    if (_saving || !_presenter) co_return;
    QPointer<CardManage> self(this);
    // Set before the first wait, so a second press returns at the top of the method.
    _saving = true;
    _save->setLoading(true);
    const bool ok = co_await _presenter->saveOrders();
    if (!self) co_return;
    // Must be cleared before _redraw, which sets the button's loading state from it.
    _saving = false;
    // After a failed save the bar and the sort mode stay, so the user can try again with the order
    // still on screen.
    if (ok) {
        _saveBarShown = false;
        _sortMode = false;
    }
    _redraw();
}

void CardManage::_showSortGuide() {
    // With a single card there is nothing to sort.
    if (!_presenter || _presenter->shownCards().size() <= 1) return;
    const QString key = QString::fromLatin1(kSortGuideKey);
    if (KV::getUserBool(key)) return;
    const S s = S::of();
    showSheet(this, [s, key](QWidget* parent) -> QWidget* {
        auto* sheet = new SimpleTipsSheet(
            s.card_sort_tip_title(), s.card_sort_tip_msg(), s.common_i_see(),
            [key](SimpleTipsSheet* self) {
                // Stored only when the button is pressed; a sheet closed in any other way would be
                // shown again on a later opening of the page.
                KV::saveUserBool(key, true);
                closeRoute(self);
            },
            parent);
        sheet->setObjectName(QStringLiteral("cardSortGuide"));
        return sheet;
    });
}

void CardManage::_openGuide() {
    openWebPage(this, S::of().card_manage_title(),
                QString::fromUtf8(build_settings::kDocsHost) + QStringLiteral("plugin/card_manage.html"));
}

void CardManage::_onAdd() {
    // Without a login the form is not opened.
    if (!AccountManager::checkLogin()) return;
    gotoPage(this, new CardSubmit());
}
