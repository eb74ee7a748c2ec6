/*
 * Builds the transfer form and keeps its two accounts and repayment flag in step. The accounts
 * live in the screen's out and in holders; the form itself keeps just the two repayment flags, and
 * its cards show copies of what the holders contain. Start-up loads, the account picker and the
 * swap button end in _onSetAsset, which refuses the other side's account, writes the holder, works
 * out the flags, refreshes the form and reports to the screen. The constructor also listens to
 * both holders, so a write from elsewhere reaches the cards too.
 */
#include "ui/bill/submit/TransferPage.h"

#include "core/KV.h"
#include "database/AssetDao.h"
#include "generated/l10n.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/OverlayHost.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/bill/submit/add_bill_items.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/switches.h"
#include "utils/functions.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/money_format.h"
#include "utils/platform_utils.h"
#include "utils/vibrate.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kTransferCardMaxWidth = 560;
constexpr int kTransferIconSize = 24;

// The empty account's circle.
class TransferEmptyIcon : public QWidget {
public:
    explicit TransferEmptyIcon(QWidget* parent) : QWidget(parent) {
        setFixedSize(kTransferIconSize, kTransferIconSize);
    }

protected:
    // The circle is inset by 1 on each side because the 1.5 wide pen paints 0.75 outside the path;
    // without the inset its edge would be cut off.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().hintColor, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// Two arrows, up and down, in the body text colour.
class TransferSwapButton : public QAbstractButton {
public:
    explicit TransferSwapButton(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        // A tab stop only: a click leaves the keypad its keys.
        setFocusPolicy(Qt::TabFocus);
        // A 20 pixel drawing with 16 pixels of clickable room on each side, 52 by 52 in all.
        // paintEvent relies on the same numbers for its drawing box.
        setFixedSize(20 + 2 * 16, 20 + 2 * 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().scheme.onSurface, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QRectF r(16, 16, 20, 20);
        // The box runs from 16 to 36, so the shafts stand at x = 22 and x = 30, and arrowheads
        // reaching 4 to each side just meet at x = 26 without overlapping.
        const double left = r.left() + 6, right = r.right() - 6;
        QPainterPath arrows;
        arrows.moveTo(left, r.bottom() - 1);
        arrows.lineTo(left, r.top() + 1);
        arrows.moveTo(left - 4, r.top() + 5);
        arrows.lineTo(left, r.top() + 1);
        arrows.lineTo(left + 4, r.top() + 5);
        arrows.moveTo(right, r.top() + 1);
        arrows.lineTo(right, r.bottom() - 1);
        arrows.moveTo(right - 4, r.bottom() - 5);
        arrows.lineTo(right, r.bottom() - 1);
        arrows.lineTo(right + 4, r.bottom() - 5);
        p.drawPath(arrows);
    }
};

// Changes the text role alone on a copy of the label's palette, so its other colours stay. The
// colour is fixed by this call, so a theme change needs another one.
void transferLabelColor(QLabel* label, const QColor& color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

}  // namespace

TransferCard::TransferCard(QWidget* parent) : TapArea(parent) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(64);
}

void TransferCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor outline = theme().hintColor;
    outline.setAlphaF(0.4f);
    p.setPen(QPen(outline, 1));
    p.setBrush(theme().cardColor);
    // Half a pixel of inset puts the 1 pixel outline on whole pixels; on the bare rectangle half
    // of it would fall outside the card.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

TransferAssetCard::TransferAssetCard(const QString& placeholder, QWidget* parent)
    : TransferCard(parent), _placeholder(placeholder) {
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(16, 12, 16, 12);
    _row->setSpacing(12);
    _name = new QLabel(this);
    _name->setObjectName(QStringLiteral("transferAssetName"));
    // One line, cut with an ellipsis to the room the amount leaves.
    _name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _money = new QLabel(this);
    _money->setObjectName(QStringLiteral("transferAssetMoney"));
    QFont bold = _money->font();
    bold.setBold(true);
    _money->setFont(bold);
    _money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _row->addWidget(_name, 1);
    _row->addWidget(_money);
    // The label colours are copied into palettes and do not follow the theme by themselves.
    connect(&themeProvider(), &ThemeManager::changed, this, [this] { _restyle(); });
    // Starts the card in its placeholder state and creates the first icon. The row and both labels
    // must exist by now, since setAsset writes to all three.
    setAsset(std::nullopt);
}

// Shows the given account, or the placeholder with a zero amount when there is none. The card
// keeps its own copy, which nameText and _restyle read later.
void TransferAssetCard::setAsset(const std::optional<Asset>& asset) {
    // The icon is built again only when it changes: it may come from the network.
    const std::optional<QString> oldIcon = _asset ? std::optional<QString>(_asset->icon.value_or(QString())) : std::nullopt;
    // No account gives no value, while an account without an icon gives an empty text. The two
    // compare as different, so going from one to the other still swaps the empty circle for an
    // account icon.
    const std::optional<QString> newIcon = asset ? std::optional<QString>(asset->icon.value_or(QString())) : std::nullopt;
    _asset = asset;
    // Two accounts with the same icon text share the widget already there. The first call has no
    // widget yet and must build one even though both texts are absent.
    if (!_icon || oldIcon != newIcon) {
        if (_icon) _icon->deleteLater();
        _icon = asset ? asset_item::buildAssetIcon(this, kTransferIconSize, asset->icon.value_or(QString())) : new TransferEmptyIcon(this);
        _icon->setObjectName(QStringLiteral("transferAssetIcon"));
        // Position 0 keeps a rebuilt icon in front of the name; adding it at the end would put it
        // after the amount.
        _row->insertWidget(0, _icon);
    }
    date_utils::MoneyTextOptions o;
    o.currencySign = CurrencyHelper::getAssetSign(asset ? asset->currency : std::nullopt);
    _money->setText(date_utils::formatMoney(asset ? asset->getMoneyWithInstalment() : 0.0, o));
    // Screen readers get the whole name, whatever _elideName leaves visible on the label.
    setAccessibleName(nameText());
    _restyle();
}

QString TransferAssetCard::nameText() const { return _asset ? _asset->name.value_or(QString()) : _placeholder; }
QString TransferAssetCard::moneyText() const { return _money->text(); }

void TransferAssetCard::_restyle() {
    const auto& t = theme();
    transferLabelColor(_name, _asset ? t.scheme.onSurface : t.hintColor);
    transferLabelColor(_money, _asset ? t.scheme.onSurface : t.hintColor);
    _elideName();
    update();
}

// Cuts from the full name each time, not from the label's text, so a name shortened in a narrow
// card grows back in a wider one. The tooltip carries the uncut name.
void TransferAssetCard::_elideName() {
    const QString full = nameText();
    // At a width of 0 or 1 the limit becomes 10000 pixels, so the name is not reduced to an
    // ellipsis before the label has any room.
    const int room = _name->width() > 1 ? _name->width() : 10000;
    _name->setText(_name->fontMetrics().elidedText(full, Qt::ElideRight, room));
    _name->setToolTip(full);
}

void TransferAssetCard::resizeEvent(QResizeEvent* e) {
    TransferCard::resizeEvent(e);
    _elideName();
}

// The page must not be null here: its holders are used directly, while later methods check the
// guarded pointer. The final refresh touches both cards, the gap, the repayment card and the
// switch, so it has to come after all of them are built.
TransferPage::TransferPage(SubmitBillPage* page, std::optional<qint64> transferInAssetId,
                           std::optional<Bill> editBill, std::function<void(bool)> onHuankuanChanged,
                           QWidget* parent)
    : QWidget(parent),
      _page(page),
      _transferInAssetId(transferInAssetId),
      _editBill(std::move(editBill)),
      _onHuankuanChanged(std::move(onHuankuanChanged)) {
    setObjectName(QStringLiteral("submitTransferPage"));
    const S s = S::of();
    // Scrolls where the window leaves it too little height (the keypad
    // takes most of a landscape window); centred, no wider than a card.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("transferScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addWidget(scroll);
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(24, 12, 24, 12);
    auto* body = new QWidget(content);
    body->setMaximumWidth(kTransferCardMaxWidth);
    // The side stretches have factor 0 and the body factor 1, so the body grows first and the
    // sides share what is left beyond its maximum. At 800 pixels, 48 go to the margins, 560 to the
    // body and 96 to each side.
    outer->addStretch(0);
    outer->addWidget(body, 1);
    outer->addStretch(0);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    _fromCard = new TransferAssetCard(s.from_asset(), body);
    _fromCard->setObjectName(QStringLiteral("transferFromCard"));
    _fromCard->setOnTap([this] { _showChooseAssetSheet(Side::From); });
    column->addWidget(_fromCard);
    column->addWidget(_buildSwitchButton(), 0, Qt::AlignHCenter);
    _toCard = new TransferAssetCard(s.target_asset(), body);
    _toCard->setObjectName(QStringLiteral("transferToCard"));
    _toCard->setOnTap([this] { _showChooseAssetSheet(Side::To); });
    column->addWidget(_toCard);
    _huankuanGap = new QWidget(body);
    // A widget, not layout spacing, so that _refresh can hide it together with the repayment card
    // and leave no empty band under the second account.
    _huankuanGap->setFixedHeight(50);
    column->addWidget(_huankuanGap);
    column->addWidget(_buildHuankuanLayout());
    column->addStretch(1);
    // The scroll area takes ownership of the content, which was created without a parent.
    scroll->setWidget(content);
    watchSubmitHolder(page->outAssetProvider, this, [this] { _refresh(); });
    watchSubmitHolder(page->inAssetProvider, this, [this] { _refresh(); });
    _refresh();
}

QWidget* TransferPage::_buildSwitchButton() {
    auto* swap = new TransferSwapButton(this);
    swap->setObjectName(QStringLiteral("transferSwap"));
    swap->setToolTip(QStringLiteral("交换"));
    connect(swap, &QAbstractButton::clicked, this, [this] { _switchAsset(); });
    return swap;
}

QWidget* TransferPage::_buildHuankuanLayout() {
    const S s = S::of();
    auto* card = new TransferCard(this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    card->setObjectName(QStringLiteral("transferHuankuanCard"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QLabel(s.transfer_mark_as_huankuan(), card);
    title->setObjectName(QStringLiteral("transferHuankuanTitle"));
    auto* hint = new QLabel(s.transfer_mark_as_huankuan_hint(), card);
    hint->setObjectName(QStringLiteral("transferHuankuanHint"));
    hint->setWordWrap(true);
    theme().bodySmall.applyTo(hint);
    transferLabelColor(hint, theme().hintColor);
    // The label is the connection's context, so the connection ends with the label the lambda
    // captures.
    connect(&themeProvider(), &ThemeManager::changed, hint, [hint] { transferLabelColor(hint, theme().hintColor); });
    texts->addWidget(title);
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    // The switch flips whatever value it reports.
    _switch = new VLSwitchWidget(false, [this](bool) { _toggleIsHunaKuan(); }, card);
    _switch->setObjectName(QStringLiteral("transferHuankuanSwitch"));
    row->addWidget(_switch, 0, Qt::AlignVCenter);
    // A tap on the card does the same as the switch. The flag is the source of truth, and _refresh
    // sets the switch from it.
    card->setOnTap([this] { _toggleIsHunaKuan(); });
    _huankuanCard = card;
    return card;
}

// The loads wait for the next turn of the event loop, so the caller finishes its own work before
// holders change and the callback fires. An edited bill takes both sides from its own ids and
// ignores the preset; a new one can get a preset for the receiving side only.
void TransferPage::start() {
    QPointer<TransferPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        if (self->_editBill) {
            self->_loadInitAsset(self->_editBill->fromid, Side::From);
            self->_loadInitAsset(self->_editBill->targetid, Side::To);
        } else if (self->_transferInAssetId && *self->_transferInAssetId > 0) {
            self->_loadInitAsset(*self->_transferInAssetId, Side::To);
        }
    });
}

// Ids of zero or below mean no account and are skipped without a lookup.
void TransferPage::_loadInitAsset(qint64 assetId, Side side) {
    if (assetId <= 0) return;
    // A deleted account leaves its side as it is; the save asks for one.
    if (const auto asset = AssetDao().findById(assetId)) _onSetAsset(asset, side);
}

// Takes an account for one side, or none to empty it. Choosing the sending side leaves the
// repayment flags as they are; choosing the receiving side sets them anew, which also overrides an
// earlier choice on the switch.
void TransferPage::_onSetAsset(const std::optional<Asset>& asset, Side side) {
    if (!_page) return;
    const auto& other = (side == Side::From ? _page->inAssetProvider : _page->outAssetProvider).value();
    // Compared by id with the opposite side. An empty side never conflicts, so clearing one always
    // goes through.
    if (asset && other && other->assetId == asset->assetId) {
        _onSameAsset();
        return;
    }
    if (side == Side::From) {
        _page->outAssetProvider.set(asset);
    } else {
        _page->inAssetProvider.set(asset);
        // An edited bill follows its own type whatever account is picked. For a new one the
        // account decides: a credit account offers the switch already on, while another type, or
        // none, withdraws it.
        const bool on = _editBill ? _editBill->type == Bill::TYPE_REPAY : (asset && asset->type == Asset::TYPE_CREDIT);
        _canHuankuan = on;
        _isHuankuan = on;
    }
    // The holder's listener has already refreshed the form, but before the flags above were
    // updated; this second refresh brings the repayment card in line with them.
    _refresh();
    if (_canHuankuan && _isHuankuan) _showHuanKuanTips();
    _callback();
}

void TransferPage::_switchAsset() {
    if (!_page) return;
    vibrate::vibrate_click();
    // Copies, not references: the first write below replaces the value that the second one still
    // needs.
    const std::optional<Asset> from = _page->outAssetProvider.value();
    const std::optional<Asset> to = _page->inAssetProvider.value();
    // Both holders are written before _onSetAsset runs. With A to B, setting B as the sender while
    // the receiving holder still had B would be refused as the same account.
    _page->outAssetProvider.set(to);
    _page->inAssetProvider.set(from);
    _onSetAsset(to, Side::From);
    // The receiving side goes last because it works out the repayment flags for the new receiver,
    // so the last callback carries the right value.
    _onSetAsset(from, Side::To);
}

void TransferPage::_toggleIsHunaKuan() {
    _isHuankuan = !_isHuankuan;
    _refresh();
    _callback();
}

void TransferPage::_callback() {
    if (_onHuankuanChanged) _onHuankuanChanged(huankuan());
}

void TransferPage::_showHuanKuanTips() {
    // Edited bills never bring up the tip, and the stored mark keeps it from appearing again for
    // new ones.
    if (_editBill || KV::getSysBool(kHuankuanTipKey, false)) return;
    const S s = S::of();
    platform_utils::DialogReactOptions o;
    o.confirmText = s.common_i_see();
    platform_utils::showDialogReact(this, s.common_tips(), s.transfer_huankuan_tips(), o);
    KV::saveSysBool(kHuankuanTipKey, true);
}

void TransferPage::_onSameAsset() { functions::toast(S::of().transfer_asset_can_not_same()); }

void TransferPage::_showChooseAssetSheet(Side side) {
    vibrate::vibrate_click();
    ChooseAssetSheetWidget::Options options;
    options.title = side == Side::From ? S::of().transfer_choose_out_asset() : S::of().transfer_choose_in_asset();
    // The choice handler has to close a sheet that exists only once show() has returned. It
    // therefore captures this shared box, which the assignment below fills.
    auto sheet = std::make_shared<QPointer<OverlayRoute>>();
    QPointer<TransferPage> self(this);
    *sheet = ChooseAssetSheetWidget::show(
        this,
        [self, sheet, side](std::optional<Asset> asset) {
            if (*sheet) (*sheet)->close();
            // The form may be gone by the time a choice arrives, so it is checked separately from
            // the sheet.
            if (self) self->_onSetAsset(asset, side);
        },
        options);
}

void TransferPage::_refresh() {
    if (!_page) return;
    _fromCard->setAsset(_page->outAssetProvider.value());
    _toCard->setAsset(_page->inAssetProvider.value());
    _huankuanGap->setVisible(_canHuankuan);
    _huankuanCard->setVisible(_canHuankuan);
    // Uses the combined flag, so the switch stands at off whenever repayment is not offered.
    _switch->setValue(huankuan());
}
