/*
 * Screen for entering a bill or editing one. The choices live in holders (type, book, accounts,
 * category, date, flag, amount texts); tabs, chips and the keypad write them, listeners repaint
 * from them, and _saveInput gathers them for bill_save. One keypad serves three texts: the fee and
 * coupon switches decide which one receives the typing. The constructor builds the widgets,
 * onStart attaches the listeners and loads book and account, and the start amounts follow one turn
 * of the event loop later. A save closes the screen or clears it for the next bill.
 */
#include "ui/bill/submit/SubmitBillPage.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/UserApiConfigs.h"
#include "core/database/DBProvider.h"
#include "core/network/background_requests.h"
#include "core/sync/DataSyncer.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "ui/asset/AssetDataHelper.h"
#include "ui/base/base.h"
#include "ui/bill/category/ChooseCategoryPage.h"
#include "ui/bill/category/SubmitBillAddCateAction.h"
#include "ui/bill/submit/CurrencyChipWidget.h"
#include "ui/bill/submit/TransferPage.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/bill/submit/add_bill_items.h"
#include "ui/bill/submit/bill_save.h"
#include "ui/bill/submit/submit_options.h"
#include "ui/billflag/BillFlagDialog.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/base/OverlayHost.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/bill/widget/CalculatePanel.h"
#include "ui/bill/widget/CalculatePanelState.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/VLAppBar.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/vibrate.h"
#include "utils/money/VLMoneyFormatter.h"
#include "widgetkit/WidgetKit.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/page_above.h"

#include <QApplication>
#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The third tab, present on a new bill while accounts are shown.
constexpr int kSubmitTabTransfer = 2;

// The remark field keeps the keys typed into it: they never travel on to the
// screen, whose keys drive the keypad. Escape alone goes on, so it leaves the
// screen as it does from anywhere else on it; Enter saves (returnPressed).
class SubmitRemarkField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The field handles the key first and the accepted state is forced afterwards, because Qt
    // passes an ignored key press on to the parent widget.
    void keyPressEvent(QKeyEvent* e) override {
        QLineEdit::keyPressEvent(e);
        e->setAccepted(e->key() != Qt::Key_Escape);
    }
};

// Amounts the screen writes for the keypad: two decimals, no grouping, in
// the device's decimal mark.
QString submitAmountText(double value) { return VLMoneyFormatter::format(value, false, false); }

// The chip row scrolls sideways with the wheel too: it has no other way.
class SubmitChipScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* e) override {
        const QPoint d = e->angleDelta();
        QScrollBar* bar = horizontalScrollBar();
        // A notch of a usual wheel reports 120, which moves the row by 60 pixels. A sideways delta
        // wins over a vertical one.
        bar->setValue(bar->value() - (d.x() != 0 ? d.x() : d.y()) / 2);
        e->accept();
    }
};

// Past the chip's right edge when a chip opens, so that its done mark and
// a little of what follows show.
constexpr int kChipOpeningReveal = 28;
constexpr int kChipScrollMs = 200;

// The visible books, the entry's book marked; a choice closes the sheet.
void chooseSubmitBook(SubmitBillPage* page, qint64 currentBookId, SubmitBillRoutes::OnBook onChosen) {
    ChooseBookSheet::pick(page, 1, currentBookId, std::move(onChosen));
}

}  // namespace

SubmitBillRoutes& SubmitBillRoutes::instance() {
    // Built on the first call and handed out by reference, so an entry replaced by a caller stays
    // replaced for later calls.
    static SubmitBillRoutes routes = defaults();
    return routes;
}

SubmitBillRoutes SubmitBillRoutes::defaults() { return {chooseSubmitBook}; }

SubmitBillPage::SubmitBillPage(SubmitBillParams params, QWidget* parent)
    : BasePage(parent),
      selectBookProvider(BookManager::bookManager().currentBook()),
      _editBill(std::move(params.editBill)),
      _initType(params.initType),
      _initAssetId(params.initAssetId),
      _transferInAssetId(params.transferInAssetId),
      _billTime(params.billTime.value_or(QDateTime())),
      _bookId(BookManager::bookManager().getCurrentBookId()) {
    setObjectName(QStringLiteral("submitBillPage"));
    // It holds the focus for the keypad's keys, but is no tab stop of its own.
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    if (_editBill) {
        const Bill& bill = *_editBill;
        // An edited bill outranks the parameters: its type, time and book replace initType,
        // billTime and the current book.
        _initType = int(bill.type);
        _startMoney = bill.getBillTotalMoney().value_or(bill.money);
        // A signed number: _startValues puts a positive one into the fee text and the size of a
        // negative one into the coupon text.
        if (bill.extra && bill.extra->transfee) _startFee = *bill.extra->transfee;
        _billTime = QDateTime::fromSecsSinceEpoch(bill.time);
        _bookId = bill.bookId;
        if (bill.extra) billFlagNotifier.set(int(bill.extra->flag), false);
        creditHuankuanNotifier.set(bill.type == Bill::TYPE_REPAY, false);
        currencyValueProvider.set(CurrencyValues::fromBill(bill), false);
        if (bill.images)
            for (const QString& key : *bill.images) _images.push_back(FileItem::stored(key));
    }
    billTypeProvider.set(_initType, false);
    // An invalid time means that neither the parameters nor a bill gave one.
    if (!_billTime.isValid()) _billTime = Clock::now();
    dateNotifier.set(_billTime, false);
    _couponOpen = UserApiConfigs::isCouponOpen();
    _billFlagOpen = UserApiConfigs::isBillFlagOpen();
    _timeOpen = UserApiConfigs::isBillTimeOpen();
    if (AccountManager::isLogin()) {
        _assetOpen = UserApiConfigs::isAssetOpen();
        _imageOpen = UserApiConfigs::isBillImageOpen();
    }
    // The order matters: the tabs depend on the type and the settings read above, and _build needs
    // the tabs.
    _setupTabsAndPages();
    _build();
    // Leaving asks while the screen holds something a save would keep.
    guardLeavingValues(this, [this] { return _leaveValues(); });
}

// Sums up what a save would keep as one text, so that two states can be compared as strings.
// Whatever is to count as unsaved input has to be added here.
QString SubmitBillPage::_leaveValues() {
    // Amounts by their value: "45", "45.00" and "40+5" are one amount.
    auto cents = [](const QString& text) {
        // Rounding to whole cents hides floating point noise: 0.1+0.2 and 0.3 both give 30.
        return QString::number(std::llround(CalculatePanelState::calculateValue(text) * 100.0));
    };
    QStringList values{cents(moneyProvider.value()), cents(feeValueProvider.value()),
                       cents(couponValueProvider.value()), _remark ? _remark->text().trimmed() : QString(),
                       QString::number(_images.size())};
    // A new bill is saved only with an amount: choices made without one (a
    // type tab, a category, the coupon's explanation) keep nothing. An
    // edited bill keeps each of them.
    if (!_editBill) return values.join(QLatin1Char(';'));
    // 0 stands for no account.
    auto assetId = [](const std::optional<Asset>& a) { return QString::number(a ? a->assetId : 0); };
    const auto& currency = currencyValueProvider.value();
    values << QString::number(billTypeProvider.value()) << QString::number(selectBookProvider.value().bookId)
           << assetId(outAssetProvider.value()) << assetId(inAssetProvider.value())
           << QString::number(dateNotifier.value().toSecsSinceEpoch()) << QString::number(billFlagNotifier.value())
           << QString::number(creditHuankuanNotifier.value())
           << (currency ? QString::fromStdString(currency->toJson().dump()) : QString());
    // Both category types are listed, whichever page is on show, since each keeps its own choices.
    for (const int type : {0, 1}) {
        const auto& chosen = chooseCategoryProvider(type).state();
        for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
            values << it.key() + QLatin1Char('=') + QString::number(it->id.value_or(0));
    }
    return values.join(QLatin1Char(';'));
}

SubmitBillPage::~SubmitBillPage() {
    // The listeners are made in onStart, so they are missing when the screen was never started.
    if (_bookListener) selectBookProvider.removeListener(_bookListener);
    if (_moneyListener) moneyProvider.removeListener(_moneyListener);
    if (_imageListener) imageCheckNotifier.removeListener(_imageListener);
    if (_dateListener) dateNotifier.removeListener(_dateListener);
    // onEnd may have removed the filter already; Qt ignores a second removal.
    qApp->removeEventFilter(this);
}

void SubmitBillPage::open(QWidget* from, SubmitBillParams params) {
    // Above any sheet still open (a bill's detail opened from a list sheet).
    openPageAbove(from, new SubmitBillPage(std::move(params)));
}

void SubmitBillPage::openForEdit(QWidget* from, const Bill& bill) {
    SubmitBillParams params;
    params.editBill = bill;
    open(from, std::move(params));
}

// The sign-in is asked afresh at each call, while _assetOpen holds the setting as it was at
// construction.
bool SubmitBillPage::showAsset() const { return AccountManager::isLogin() && _assetOpen; }

void SubmitBillPage::_setupTabsAndPages() {
    const S s = S::of();
    if (!_editBill) {
        _tabs = {s.spend(), s.income()};
        if (showAsset()) _tabs << s.tranfser();
        // Type 2 needs the third tab. Without that tab, and for other types such as 5, the screen
        // starts on spending.
        _startTab = _initType == 1 ? 1 : (_initType == 2 && showAsset() ? 2 : 0);
        return;
    }
    // An edited bill gets a single tab, so its page sits at index 0 whatever its type.
    switch (_editBill->type) {
    case Bill::TYPE_SPEND:
    case Bill::TYPE_BAOXIAO: _tabs = {s.spend()}; break;
    case Bill::TYPE_INCOME: _tabs = {s.income()}; break;
    case Bill::TYPE_TRANSFER:
    case Bill::TYPE_REPAY: _tabs = {QStringLiteral("转账/还款")}; break;
    default: break;  // no other bill is edited here: an empty screen
    }
    _startTab = 0;
}

void SubmitBillPage::_build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildTopBar());
    // Only the top bar is built for such a bill. There are no pages, no money row and no keypad
    // then, which is why later code checks those pointers before use.
    if (_tabs.isEmpty()) {
        column->addStretch(1);
        return;
    }
    _pages = new QStackedWidget(this);
    _pages->setObjectName(QStringLiteral("submitPages"));
    for (int i = 0; i < _tabs.size(); ++i) _pages->addWidget(_buildPage(i));
    _pages->setCurrentIndex(_startTab);
    column->addWidget(_pages, 1);
    // The fee or coupon being typed takes the remark row's place.
    _moneyStack = new QStackedWidget(this);
    _moneyStack->setObjectName(QStringLiteral("submitMoneyStack"));
    // The money row goes in first, because _onTransFeeHidden comes back to it by index 0.
    _moneyStack->addWidget(_buildMoneyWrapperLayout());
    _transFeeLayout = new SubmitTransFeeLayout(this, _moneyStack);
    connect(_transFeeLayout, &SubmitTransFeeLayout::hidden, this, [this] { _onTransFeeHidden(); });
    _moneyStack->addWidget(_transFeeLayout);
    // Both layers share one fixed height, at least 60 pixels, so swapping them does not shift the
    // rows below.
    _moneyStack->setFixedHeight(std::max(60, _moneyStack->widget(0)->sizeHint().height()));
    column->addWidget(_moneyStack);
    column->addWidget(_buildChipRow());

    CalculatePanel::Params p;
    p.onSave = [this](bool again, double value) { _onSave(again, value); };
    p.onValueChanged = [this](double value, const QString& text) { _onValueChanged(value, text); };
    p.canAgain = !_editBill;
    p.initValue = _startMoney;
    p.billType = billTypeProvider.value();
    // Holds the keypad and, while it is open, the image panel in its place.
    _bottomStack = new QStackedWidget(this);
    _bottomStack->setObjectName(QStringLiteral("submitBottomStack"));
    _panel = new CalculatePanel(std::move(p), _bottomStack);
    _bottomStack->addWidget(_panel);
    column->addWidget(_bottomStack);
}

QWidget* SubmitBillPage::_buildTopBar() {
    const auto& theme = ThemeManager::instance().current();
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("submitClose"));
    close->setIcon(kitIcon(KitIconKind::Close, 22, theme.scheme.onSurface));
    close->setIconSize(QSize(22, 22));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("关闭"));
    // The screen may lie above a sheet rather than on the page stack.
    connect(close, &QToolButton::clicked, this, [this] { leaveRoute(this); });

    AppBarOptions options;
    options.leading = close;
    options.centerTitle = true;
    // The book is asked for at the tap, so a book chosen after the screen was built is the one
    // managed.
    _addCate = new SubmitBillAddCateAction(billTypeProvider.value(), [this] { return selectBookProvider.value(); });
    _addCate->setObjectName(QStringLiteral("submitAddCategory"));
    options.actions = {_addCate};
    // Editing shows a title instead of tabs, so selectTab has to work without a bar.
    if (!_editBill && !_tabs.isEmpty()) {
        _tabBar = new SubmitBillTabWidget(this, _tabs);
        _tabBar->setObjectName(QStringLiteral("submitTabs"));
        // Set before the signal is connected: the top bar is built first, and _onPageChange must
        // not run while the pages and the keypad are still missing.
        _tabBar->setCurrentIndex(_startTab);
        connect(_tabBar, &QTabBar::currentChanged, this, [this](int i) { _onPageChange(i); });
        options.titleWidget = _tabBar;
    }
    auto* bar = new VLAppBar(_editBill ? S::of().title_edit_bill() : QString(), options, this);
    bar->setObjectName(QStringLiteral("submitAppBar"));
    return bar;
}

QWidget* SubmitBillPage::_buildPage(int index) {
    const qint64 initCate = _editBill ? _editBill->cateid.value_or(-1) : -1;
    // A chosen category takes the focus from the remark, closes the image panel and may then bring
    // in the account last used with it.
    auto onCategory = [this](const std::optional<Category>& c) {
        _onClick();
        _loadAssetByChooseCategory(c);
    };
    int kind = index == 2 ? 2 : (index == 1 ? 1 : 0);  // 0 spending, 1 income, 2 transfer
    if (_editBill) {
        const qint64 t = _editBill->type;
        // The index says nothing about an edited bill, whose one page is at 0: a repayment at
        // index 0 still needs kind 2.
        kind = t == Bill::TYPE_INCOME ? 1 : (t == Bill::TYPE_TRANSFER || t == Bill::TYPE_REPAY ? 2 : 0);
    }
    if (kind == 2) {
        // The transfer-in parameter is for new bills; an edited one passes -1 here and hands over
        // the bill itself.
        const std::optional<qint64> inAsset = _editBill ? std::optional<qint64>(-1) : _transferInAssetId;
        _transferPage = new TransferPage(this, inAsset, _editBill, [this](bool on) { creditHuankuanNotifier.set(on); });
        return _transferPage;
    }
    auto* page = new ChooseCategoryPage(kind, initCate, onCategory, chooseCategoryProvider.shared(kind),
                                        selectBookProvider.value().bookId);
    page->setObjectName(QStringLiteral("submitCategoryPage%1").arg(kind));
    // A borrowed pointer: the page has no parent yet and belongs to the stack once _build adds it.
    _categoryPages.push_back(page);
    return page;
}

QWidget* SubmitBillPage::_buildMoneyWrapperLayout() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("submitMoneyRow"));
    row->setMinimumHeight(56);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 6, 16, 6);
    _remark = new SubmitRemarkField(row);
    _remark->setObjectName(QStringLiteral("submitRemark"));
    _remark->setPlaceholderText(S::of().input_bill_remark_hint());
    _remark->setFrame(false);
    if (_editBill && _editBill->remark) _remark->setText(*_editBill->remark);
    // Enter in the remark is the screen's save, as on the keypad.
    connect(_remark, &QLineEdit::returnPressed, this, [this] {
        if (_panel) _panel->state().pressCell(CalculatePanelState::kSaveCell);
    });
    layout->addWidget(_remark, 1);
    _amount = new QLabel(row);
    _amount->setObjectName(QStringLiteral("submitAmount"));
    QFont f = _amount->font();
    f.setPixelSize(24);
    f.setBold(true);
    _amount->setFont(f);
    _amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A label has no click signal, so eventFilter watches for the mouse release.
    _amount->installEventFilter(this);
    // The total in the money colour of the bill type.
    auto recolour = [this] {
        QPalette pal = _amount->palette();
        pal.setColor(QPalette::WindowText, getBillColor(billTypeProvider.value()));
        _amount->setPalette(pal);
    };
    watchSubmitHolder(billTypeProvider, _amount, recolour);
    connect(&themeProvider(), &ThemeManager::changed, _amount, recolour);
    // Neither watcher has fired yet, so the starting colour is set by hand.
    recolour();
    layout->addWidget(_amount);
    if (UserApiConfigs::isMultiCurrencyOpen()) {
        // When the chip calls back it has stored the values and written the texts; what remains is
        // the keypad's own expression.
        layout->addWidget(new CurrencyChipWidget(
            this, [this](const CurrencyValues& v) { _onSetCurrency(v); }, [this] { _onClick(); }, row));
    } else {
        layout->addSpacing(12);
    }
    return row;
}

void SubmitBillPage::onStart() {
    // The listeners go on before the loads further down, so that a book set by _loadInitBook
    // reaches the category pages.
    _moneyListener = ChangeNotifier::makeListener([this] { _refreshAmountText(); });
    moneyProvider.addListener(_moneyListener);
    _bookListener = ChangeNotifier::makeListener([this] {
        for (auto* page : _categoryPages) page->onBookChanged(selectBookProvider.value().bookId);
    });
    selectBookProvider.addListener(_bookListener);
    _dateListener = ChangeNotifier::makeListener([this] {
        // Counts each change of date, so that a lookup started for an earlier date can see that
        // its answer is out of date.
        ++_dateRevision;
        if (_timeChip) {
            const QString text = submit_options::printDate(dateNotifier.value(), _timeOpen, Clock::now());
            _timeChip->setLabel(text, S::of().bill_time() + QLatin1Char(' ') + text);
        }
    });
    dateNotifier.addListener(_dateListener);
    // This listener is what opens and closes the image panel; the rest of the screen just sets the
    // switch.
    _imageListener = ChangeNotifier::makeListener([this] {
        _showImagePanel(imageCheckNotifier.value());
        _refreshImageChip();
    });
    imageCheckNotifier.addListener(_imageListener);
    for (auto* page : _categoryPages) page->start();
    if (_transferPage) _transferPage->start();
    if (!_tabs.isEmpty()) _onConfigOpenAsset();
    _loadInitBook();
    // Keys typed anywhere on the screen go to the keypad, unless the remark
    // field has them: the screen watches them on their way.
    qApp->installEventFilter(this);
    // The screen itself takes the focus, so the first digits typed go to the keypad and not into
    // the remark.
    setFocus();
    QPointer<SubmitBillPage> self(this);
    // The start amounts are set after onStart has returned; until then the texts do not show those
    // of an edited bill.
    QTimer::singleShot(0, this, [self] {
        if (self) self->_startValues();
    });
}

void SubmitBillPage::onEnd() {
    // The filter sees the key events of the whole application, so it comes off as soon as the
    // screen ends, without waiting for its destruction.
    qApp->removeEventFilter(this);
    for (auto* page : _categoryPages) page->end();
}

void SubmitBillPage::_startValues() {
    // The sign splits one number over two texts: 3 gives fee 3 and coupon 0, -3 gives fee 0 and
    // coupon 3.
    feeValueProvider.set(submitAmountText(_startFee > 0 ? _startFee : 0));
    couponValueProvider.set(submitAmountText(_startFee < 0 ? std::fabs(_startFee) : 0));
    const QString money = submitAmountText(_startMoney);
    moneyProvider.set(money);
    // The keypad gets the same text as the holder, so both start from one amount.
    _updateCalculateValue(money);
}

void SubmitBillPage::_refreshAmountText() {
    if (_amount) _amount->setText(moneyProvider.value());
}

// -1 stands for the screen without pages.
int SubmitBillPage::currentTab() const { return _pages ? _pages->currentIndex() : -1; }

ChooseCategoryPage* SubmitBillPage::categoryPage(int cateType) const {
    for (auto* page : _categoryPages)
        if (page->cateType() == cateType) return page;
    // Null when the screen has no page of that kind, as for an edited transfer.
    return nullptr;
}

double SubmitBillPage::getTotalMoney() const { return CalculatePanelState::calculateValue(moneyProvider.value()); }

void SubmitBillPage::_loadInitBook() {
    const Book current = BookManager::bookManager().currentBook();
    // Signed out, the current book is used even when the bill names another. Nothing is looked up
    // on this path, so lookupFinished is not sent.
    if (!AccountManager::isLogin() || _bookId == current.bookId) {
        selectBookProvider.set(current);
        return;
    }
    const BookDao books;
    const auto visible = books.totalCount(AccountManager::userId(), 1);
    // With a single visible book, or none found under the id, the holder keeps the current book it
    // got at construction.
    if (visible && *visible > 1) {
        if (auto book = books.findById(_bookId)) selectBookProvider.set(*book);
    }
    emit lookupFinished();
}

void SubmitBillPage::_onConfigOpenAsset() {
    // The edited bill's own account comes before the one in the parameters.
    if (_editBill && _editBill->assetid > 0) {
        _loadInitAsset(_editBill->assetid);
        return;
    }
    const int type = billTypeProvider.value();
    // A preset account serves spending, income and type 5. A transfer gets its accounts through
    // its own page.
    if (_initAssetId && *_initAssetId > 0 && (type == 0 || type == 1 || type == 5)) _loadInitAsset(*_initAssetId);
}

void SubmitBillPage::_loadInitAsset(qint64 assetId) {
    const auto asset = AssetDao().findById(assetId);
    // An account that is not found leaves _assetChosen alone, so a category may still suggest one.
    if (!asset) return;
    _initAsset = asset;
    // Counts as a choice: from here on _loadAssetByChooseCategory leaves the account as it is.
    _assetChosen = true;
    onSetAsset(asset, true);
    emit lookupFinished();
}

void SubmitBillPage::onSetAsset(const std::optional<Asset>& asset, bool isInit) {
    Q_UNUSED(isInit);
    // An account of another user is refused and the previous one stays.
    if (asset && asset->userid != AccountManager::userId()) {
        functions::toast(QStringLiteral("资产错误!!!"));
        return;
    }
    outAssetProvider.set(asset);
    // One account cannot be both ends of a transfer: taking A as the source while A is the target
    // clears the target.
    if (asset && inAssetProvider.value() && inAssetProvider.value()->assetId == asset->assetId)
        inAssetProvider.set(std::nullopt);
    // During the start the converted amounts of an edited bill stay as they were stored; without a
    // conversion there is nothing to adapt.
    if (isInit || !currencyValueProvider.value()) return;
    // Converted amounts follow the account's currency.
    CurrencyValues values = *currencyValueProvider.value();
    // The change is made on a copy and stored only when the call reports one, so the holder's
    // watchers are not woken for nothing.
    if (CurrencyValues::onSrcAssetChange(asset ? &*asset : nullptr, &values)) currencyValueProvider.set(values);
}

void SubmitBillPage::_showChooseAssetSheet() {
    _onClick();
    const S s = S::of();
    ChooseAssetSheetWidget::Options options;
    options.title = billTypeProvider.value() == 1 ? s.choose_asset_for_income() : s.choose_asset_for_outcome();
    options.canChooseNull = true;
    // Filled once show() returns, so that the callback can close the sheet it was called from.
    auto sheet = std::make_shared<QPointer<OverlayRoute>>();
    QPointer<SubmitBillPage> self(this);
    *sheet = ChooseAssetSheetWidget::show(
        this,
        [self, sheet](std::optional<Asset> asset) {
            if (!self) return;
            // Set for an empty choice too: having no account is a decision that a later category
            // must not undo.
            self->_assetChosen = true;
            if (*sheet) (*sheet)->close();
            self->onSetAsset(asset);
        },
        options);
}

void SubmitBillPage::_loadAssetByChooseCategory(const std::optional<Category>& category) {
    // Suggestions are for new bills with accounts shown, and stop as soon as an account was picked
    // or preset.
    if (_editBill || !category || _assetChosen || !showAsset()) return;
    const qint64 assetId = BillDao().findLastBillByCategory(AccountManager::userId(), *category);
    // No usable id, an unknown account and a hidden one all end as none, and onSetAsset then
    // clears what an earlier category had suggested.
    std::optional<Asset> asset = assetId > 0 ? AssetDao().findById(assetId) : std::nullopt;
    if (asset && asset->status == Asset::STATUS_HIDDEN) asset.reset();
    // _assetChosen stays as it is, so the next category may replace this suggestion.
    onSetAsset(asset);
    emit lookupFinished();
}

void SubmitBillPage::selectTab(int index) {
    if (!_pages || index < 0 || index >= _pages->count()) return;
    // The bar signals only a real change: asking for the tab that is already current does not set
    // the type again.
    if (_tabBar)
        _tabBar->setCurrentIndex(index);  // reaches _onPageChange
    else
        _onPageChange(index);
}

void SubmitBillPage::_onPageChange(int index) {
    if (_pages) _pages->setCurrentIndex(index);
    if (_editBill) return;  // one tab, the bill's own type
    // The spending tab gives type 0, even if the bill was of type 5 before the tab was left.
    _onBillTypeChanged(index == 1 ? 1 : (index == kSubmitTabTransfer ? 2 : 0));
}

void SubmitBillPage::_onBillTypeChanged(int type) {
    billTypeProvider.set(type);
    // Income closes an open fee or coupon entry, so the keypad writes to the amount again.
    if (type == 1) _hideTransfeeLayout();
    if (_addCate) _addCate->setBillType(type);
    if (_panel) {
        // The callbacks are passed again along with the new type. The start amount is not, as it
        // belongs to the opening of the screen.
        CalculatePanel::Params p;
        p.onSave = [this](bool again, double value) { _onSave(again, value); };
        p.onValueChanged = [this](double value, const QString& text) { _onValueChanged(value, text); };
        p.canAgain = !_editBill;
        p.billType = type;
        _panel->rebuild(std::move(p));
    }
}

// Sends what the keypad reports to one text: the fee while its switch is on, the coupon while that
// one is, the amount otherwise. Fee and coupon exclude each other, so typing one sets the other to
// 0.
void SubmitBillPage::_onValueChanged(double, const QString& text) {
    if (feeCheckProvider.value()) {
        feeValueProvider.set(text);
        couponValueProvider.set(QStringLiteral("0"));
    } else if (!couponCheckProvider.value()) {
        moneyProvider.set(text);
        // A new source amount changes the converted ones, but only where a conversion was
        // confirmed or loaded with the bill.
        if (currencyValueProvider.value()) {
            CurrencyValues values = *currencyValueProvider.value();
            if (CurrencyValues::onSrcValueChange(&values, CalculatePanelState::calculateValue(text)))
                currencyValueProvider.set(values);
        }
    } else {
        couponValueProvider.set(text);
        feeValueProvider.set(QStringLiteral("0"));
    }
}

void SubmitBillPage::_updateCalculateValue(const QString& text) {
    if (_panel) _panel->setExpression(text);
}

void SubmitBillPage::_onSetCurrency(const CurrencyValues& values) {
    // Replaces the whole expression; otherwise the next key would continue from the amount typed
    // before the conversion.
    _updateCalculateValue(submitAmountText(values.srcValue.value_or(0.0)));
}

void SubmitBillPage::_onSave(bool again, double value) {
    // A picture still uploading (or failed) has no key yet: saving now would
    // drop it. The screen, the amount and the panel, open or closed, stay
    // until it is ready.
    if (!ImagePanelWidget::checkPrepared(imageCheckNotifier.value() ? getImages() : _images)) return;
    // Has to run before _saveInput: closing an open image panel copies its items into _images, and
    // that is where the save takes them from.
    _onClick();
    // Sent for each request that passes the picture check, even one that is dropped below because
    // a save is running.
    emit saveRequested(again, value);
    // One save at a time: a request that arrives while one runs (a second
    // key press, a listener of the events it sends) would book the bill twice.
    if (_saving) return;
    // Cleared in _showSaveResult, which both ways of saving reach while the screen exists.
    _saving = true;
    // The database takes writes now, so the save is finished within this call.
    if (DBProvider::db().writesAtOnce()) {
        _showSaveResult(bill_save::save(_saveInput()), again);
        return;
    }
    // Soon after the start the ledger's pages are still checked beside the
    // window: what the screen shows now is saved once they proved intact,
    // the window answering meanwhile.
    _saveWhenWritable(QPointer<SubmitBillPage>(this), _saveInput(), again);
}

// Gets all it needs as arguments, because the screen may be destroyed during the wait. The input
// was gathered at the press, so later changes on the screen do not reach this bill.
QCoro::Task<> SubmitBillPage::_saveWhenWritable(QPointer<SubmitBillPage> self, bill_save::SaveInput in, bool again) {
    // Started in a statement of its own (GCC 12, see PictureJobs).
    auto writable = DBProvider::db().writable();
    co_await std::move(writable);
    // The press is kept even when the screen went meanwhile: the bill is the
    // user's. A sign-in that ended meanwhile refuses it in words.
    const bill_save::SaveResult result = bill_save::save(in);
    // A screen that still exists treats the result like that of a direct save. Without it, a saved
    // bill's account changes are announced from here and refusals and failures are told in toasts.
    if (self) {
        self->_showSaveResult(result, again);
    } else if (result.outcome == bill_save::Outcome::Saved) {
        AssetDataHelper::announceChanges(result.changed);
    } else if (!result.message.isEmpty()) {
        functions::toast(result.message);
    } else if (result.outcome == bill_save::Outcome::Failed) {
        functions::toast(result.diskFull ? S::of().bill_save_disk_full() : QStringLiteral("保存失败"));
    }
}

void SubmitBillPage::_showSaveResult(const bill_save::SaveResult& result, bool again) {
    // Announcements and events sent below can lead to the screen being closed, so it is checked
    // again before its members are used.
    QPointer<SubmitBillPage> self(this);
    switch (result.outcome) {
    case bill_save::Outcome::Refused:
        if (result.red)
            functions::toastError(result.message);
        else
            functions::toast(result.message);
        break;
    case bill_save::Outcome::NeedsConversion:
        // The user confirms the converted amounts, then saves again.
        CurrencyChipWidget::onChooseCurrency(this, result.currency, [self](const CurrencyValues& v) {
            if (self) self->_onSetCurrency(v);
        });
        break;
    case bill_save::Outcome::Failed:
        functions::toast(result.diskFull ? S::of().bill_save_disk_full() : QStringLiteral("保存失败"));
        break;
    case bill_save::Outcome::Saved:
        AssetDataHelper::announceChanges(result.changed);
        if (self) _afterSaveBill(again, result.bill);
        break;
    }
    // Cleared for each outcome, so a refused bill can be corrected and saved again.
    if (self) _saving = false;
}

bill_save::SaveInput SubmitBillPage::_saveInput() {
    bill_save::SaveInput in;
    in.signIn = _signIn;
    in.billType = billTypeProvider.value();
    in.moneyText = moneyProvider.value();
    in.feeText = feeValueProvider.value();
    in.couponText = couponValueProvider.value();
    in.bookId = selectBookProvider.value().bookId;
    // TYPE_BAOXIAO has no categories of its own and uses the spending ones, type 0.
    const int cateType = in.billType == Bill::TYPE_BAOXIAO ? 0 : in.billType;
    // Transfers have no category, so the field is left unset for them.
    if (!Bill::isAllTransfer(in.billType)) {
        in.category = chooseCategoryProvider(cateType).get(in.bookId, cateType);
    }
    in.outAsset = outAssetProvider.value();
    in.inAsset = inAssetProvider.value();
    in.editBill = _editBill;
    in.creditRepay = creditHuankuanNotifier.value();
    in.time = dateNotifier.value();
    in.flag = billFlagNotifier.value();
    in.remark = _remark ? _remark->text() : QString();
    in.currency = currencyValueProvider.value();
    QStringList keys;
    // A picture without a key cannot be named in the bill and is left out; _onSave has held the
    // save back while one was not ready.
    for (const FileItemPtr& item : _images)
        if (item && item->fileKey) keys << *item->fileKey;
    in.images = keys;
    return in;
}

void SubmitBillPage::_afterSaveBill(bool again, const Bill& bill) {
    // Saved here already: the sync is the program's own request.
    unawaited(background_requests::sendQuietly([] { return DataSyncer::dataSyncer().startSync(); }));
    QPointer<SubmitBillPage> self(this);
    // _editBill tells an edit from an addition here, so the event goes out before _resetAllState
    // clears it.
    EventBus::eventBus().sendEvent(_editBill ? QStringLiteral("bill.edit") : QStringLiteral("bill.add"), bill);
    unawaited(WidgetKit::refreshWidgetKit());
    // A listener of the event may have closed the screen.
    if (!self) return;
    if (again) {
        _resetAllState();
        functions::toast(QStringLiteral("记录成功"));
    } else {
        closeRoute(this);
    }
}

// Clears what belongs to one bill: amounts, remark, pictures and conversion. Type, book, category,
// accounts and flag stay for the next one.
void SubmitBillPage::_resetAllState() {
    // The next bill is an addition, whatever this one was.
    _editBill.reset();
    moneyProvider.set(QStringLiteral("0"));
    feeValueProvider.set(QStringLiteral("0"));
    couponValueProvider.set(QStringLiteral("0"));
    // Bills entered in a row keep their order.
    const QDateTime when = dateNotifier.value().isValid() ? dateNotifier.value() : Clock::now();
    // After a bill at 12:00:05 the next one gets 12:00:06.
    dateNotifier.set(when.addSecs(1));
    if (_remark) _remark->clear();
    if (_imagePanel) _imagePanel->clearImages();
    // Emptied before the switch is set, so a chip refreshed by its listener no longer shows a
    // count.
    _images.clear();
    // Also when already closed: the keypad shows again.
    imageCheckNotifier.set(false);
    // Done by hand as well, for the case that the panel was closed before and the switch did not
    // change.
    _refreshImageChip();
    // The next amount starts without a conversion, and the currency chip goes back to the base
    // currency.
    currencyValueProvider.set(std::nullopt);
    // The keypad starts again only after a save that went through; a
    // refused one keeps the expression for the user to correct.
    if (_panel) _panel->state().onSaved();
}

void SubmitBillPage::_hideSoftKeyboard() {
    // The screen takes the focus over, so the following keys reach the keypad.
    if (_remark && _remark->hasFocus()) setFocus();
}

// Run first by most actions of the screen: it ends typing in the remark and brings the keypad back
// if the image panel covers it.
void SubmitBillPage::_onClick() {
    _hideSoftKeyboard();
    _hideImagePanel();
}

bool SubmitBillPage::eventFilter(QObject* watched, QEvent* event) {
    // A release on the amount or in the gaps of the chip row counts as a tap on the screen.
    // Returning false lets the widget have the event as well.
    if ((watched == _amount || watched == _chipsContent) && event->type() == QEvent::MouseButtonRelease) {
        _onClick();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    // Only keys meant for this screen while it is the one shown: the key's
    // target is the screen or lies inside it, and no overlay has it.
    auto* target = qobject_cast<QWidget*>(watched);
    // The application's filter also sees key events sent to window objects, which are not widgets;
    // they fail the cast and pass on untouched.
    if (!target || !_panel || !isVisible() || (target != this && !isAncestorOf(target))) return false;
    if (target == _remark) return false;  // the remark takes its own keys
    if (target == _panel) return false;  // the keypad reads its own keys when focused
    if (imageCheckNotifier.value()) return false;  // the image panel covers the keypad
    auto* key = static_cast<QKeyEvent*>(event);
    // True swallows the key, and only when the keypad used it; other keys go on to their target.
    return _keyForKeypad(key) && _panel->onKeyboardInput(key);
}

bool SubmitBillPage::_keyForKeypad(const QKeyEvent* e) const {
    const QWidget* focus = QApplication::focusWidget();
    if (_remark && focus == _remark) return false;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Digits and other keys pass whichever control has the focus. Only Enter on a control inside
    // the screen needs the closer look below.
    if (!enter || !focus || focus == this || focus == _panel || !isAncestorOf(focus)) return true;
    // A control only the keyboard moves onto (a tab, a category, a chip)
    // takes Enter as a press (a chip through the navigator, as any focused
    // button); one a click focuses (a switch) leaves Enter to the save, as a
    // dialog's default button takes it from a focused check box.
    return focus->focusPolicy() != Qt::TabFocus;
}

void SubmitBillPage::keyPressEvent(QKeyEvent* e) {
    // Escape from the remark field arrives here: _keyForKeypad turns it down while the field has
    // the focus, so BasePage gets it.
    if (_panel && _keyForKeypad(e) && _panel->onKeyboardInput(e)) {
        e->accept();
        return;
    }
    BasePage::keyPressEvent(e);
}

QWidget* SubmitBillPage::_buildChipRow() {
    _chipsScroll = new SubmitChipScroll(this);
    _chipsScroll->setObjectName(QStringLiteral("submitChipRow"));
    _chipsScroll->setFixedHeight(44);
    // The keyboard stops at each chip, not at the row that scrolls them.
    _chipsScroll->setFocusPolicy(Qt::NoFocus);
    _chipsScroll->setFrameShape(QFrame::NoFrame);
    _chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _chipsScroll->setWidgetResizable(true);
    _chipsScroll->viewport()->setAutoFillBackground(false);
    _chipsAnimation = new QVariantAnimation(this);
    _chipsAnimation->setDuration(kChipScrollMs);
    QEasingCurve fastOutSlowIn(QEasingCurve::BezierSpline);
    // Two control points and the end point of a curve from (0, 0): a quick start with a long, soft
    // stop.
    fastOutSlowIn.addCubicBezierSegment(QPointF(0.4, 0), QPointF(0.2, 1), QPointF(1, 1));
    _chipsAnimation->setEasingCurve(fastOutSlowIn);
    connect(_chipsAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { _chipsScroll->horizontalScrollBar()->setValue(v.toInt()); });
    buildItemsLayout();
    return _chipsScroll;
}

// Builds a complete new row and swaps it for the old one. It runs at construction and again when
// the flag dialog switches the flag chip on or off, so chip pointers do not outlast a call.
void SubmitBillPage::buildItemsLayout() {
    const int m = int(std::lround(CalculatePanelState::getButtonMargin(this)));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("submitChips"));
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(m, 0, m, 0);
    row->setSpacing(0);
    const S s = S::of();
    row->addWidget(new SubmitBillAssetWidget(this, showAsset(), m, [this] { _showChooseAssetSheet(); }, content));
    row->addWidget(new SubmitBillBookWidget(this, m, content));
    const QString when = submit_options::printDate(dateNotifier.value(), _timeOpen, Clock::now());
    auto* time = new AddBillActionChip(when, s.bill_time() + QLatin1Char(' ') + when, s.bill_time(),
                                       [this] { _showDatePicker(); }, m, content);
    time->setObjectName(QStringLiteral("submitTimeChip"));
    _timeChip = time;
    row->addWidget(time);
    row->addWidget(new SubmitBaoXaioWidget(this, m, [this](bool on) { _onBaoxiaoChanged(on); }, content));
    // The three optional chip pointers are cleared before their setting is checked. Their old
    // widgets go with the old row, and a chip that is not built has to read as null.
    _imageChipKey = nullptr;
    if (_imageOpen) {
        auto* image = new AbsBillChip(content);
        image->setObjectName(QStringLiteral("submitImageChip"));
        image->setRightMargin(m);
        connect(image, &QAbstractButton::clicked, this, [this] { _switchImage(); });
        // Stored before the refresh, which works on this pointer and does nothing while it is
        // null.
        _imageChipKey = image;
        _refreshImageChip();
        row->addWidget(image);
    }
    _feeChipKey = new FeeChipWidget(this, m, [this] { _switchTransfee(); }, content);
    row->addWidget(_feeChipKey);
    _couponChipKey = nullptr;
    if (_couponOpen) {
        _couponChipKey = new CouponChipWidget(this, m, [this] { _switchCoupon(); }, content);
        row->addWidget(_couponChipKey);
    }
    _flagChipKey = nullptr;
    if (_billFlagOpen) {
        auto* flag = new AbsBillChip(content);
        flag->setObjectName(QStringLiteral("submitFlagChip"));
        flag->setToolTip(s.bill_flag_title());
        flag->setAccessibleName(s.bill_flag_title());
        flag->setRightMargin(m);
        flag->setIconPainter([this](QPainter& p, const QRectF& r) {
            // Read at each painting, so an update() after the dialog is enough to change the
            // colour.
            const QColor c = billFlagNotifier.value() != 0 ? theme().scheme.secondary : theme().hintColor;
            // A banner 9 pixels high with a notch cut 3 pixels into its right edge; the pole is a
            // narrow filled bar at the left.
            QPainterPath banner;
            banner.moveTo(r.left() + 4, r.top() + 2);
            banner.lineTo(r.right() - 2, r.top() + 2);
            banner.lineTo(r.right() - 5, r.top() + 6.5);
            banner.lineTo(r.right() - 2, r.top() + 11);
            banner.lineTo(r.left() + 4, r.top() + 11);
            banner.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPath(banner);
            p.fillRect(QRectF(r.left() + 3, r.top() + 1, 1.8, r.height() - 2), c);
        });
        connect(flag, &QAbstractButton::clicked, this, [this] { _openBillFlagDialog(); });
        _flagChipKey = flag;
        row->addWidget(flag);
    }
    row->addSpacing(m);
    row->addStretch(1);
    // Taken out first because setWidget would delete the old row at once, while one of its chips
    // may still be in use further up the call stack. The first build finds none.
    if (QWidget* old = _chipsScroll->takeWidget()) old->deleteLater();
    _chipsScroll->setWidget(content);
    _chipsContent = content;
}

void SubmitBillPage::_switchTransfee() {
    // Read as the state after the tap: on means that the fee entry has just been opened.
    if (feeCheckProvider.value()) {
        // The keypad takes up the fee's own text, so typing continues from the fee and not from
        // the amount.
        _updateCalculateValue(feeValueProvider.value());
        _moneyStack->setCurrentWidget(_transFeeLayout);
        _transFeeLayout->show();
        // One keypad can serve one entry, so opening the fee ends the coupon's; its text stays
        // until a fee is typed.
        couponCheckProvider.set(false);
    } else {
        _closeFee();
    }
    _scrollChipsLayout(_feeChipKey, feeCheckProvider.value());
    _onClick();
}

void SubmitBillPage::_switchCoupon() {
    if (couponCheckProvider.value()) {
        _updateCalculateValue(couponValueProvider.value());
        _moneyStack->setCurrentWidget(_transFeeLayout);
        _transFeeLayout->show();
        // The mirror of the fee's case: an open fee entry gives way, and its text stays until a
        // coupon is typed.
        feeCheckProvider.set(false);
    } else {
        _closeCoupon();
    }
    _scrollChipsLayout(_couponChipKey, couponCheckProvider.value());
    _onClick();
}

void SubmitBillPage::_closeFee() {
    // Switched off before the keypad gets the amount back: _onValueChanged goes by this switch,
    // and the amount must not land in the fee text.
    feeCheckProvider.set(false);
    _updateCalculateValue(moneyProvider.value());
    // Hiding ends in the hidden signal, and _onTransFeeHidden then brings the money row back.
    if (_transFeeLayout) _transFeeLayout->hide();
}

void SubmitBillPage::_closeCoupon() {
    couponCheckProvider.set(false);
    _updateCalculateValue(moneyProvider.value());
    if (_transFeeLayout) _transFeeLayout->hide();
}

void SubmitBillPage::_hideTransfeeLayout() {
    // Both are closed without asking which is open: closing one that is shut merely loads the
    // amount into the keypad again.
    _closeCoupon();
    _closeFee();
}

void SubmitBillPage::_onTransFeeHidden() {
    // A panel opened again while the other slid out keeps the bar.
    if (feeCheckProvider.value() || couponCheckProvider.value()) return;
    _moneyStack->setCurrentIndex(0);
}

void SubmitBillPage::_onBaoxiaoChanged(bool on) {
    // A refunded bill is turned away before anything is changed, so its type stays.
    if (on && _editBill && _editBill->hasRefunded()) {
        functions::toast(QStringLiteral("已退款的账单，不能标记为报销"));
        return;
    }
    _onClick();
    // Switching off gives plain spending, type 0.
    _onBillTypeChanged(on ? 5 : 0);
}

void SubmitBillPage::_openBillFlagDialog() {
    vibrate::vibrate_click();
    _scrollChipsLayout(_flagChipKey, false);
    QPointer<SubmitBillPage> self(this);
    const int type = billTypeProvider.value();
    const int flags = billFlagNotifier.value();
    showSheet(this, [self, type, flags](QWidget*) {
        return new BillFlagDialog(flags, type, [self](bool enabled, int chosen) {
            if (!self) return;
            self->billFlagNotifier.set(chosen);
            if (self->_flagChipKey) self->_flagChipKey->update();
            // A new flag value needs just the repaint above; a changed setting adds or removes the
            // chip itself, so the row is built again.
            if (enabled != self->_billFlagOpen) {
                self->_billFlagOpen = enabled;
                self->buildItemsLayout();
            }
        });
    });
}

void SubmitBillPage::_showDatePicker() {
    _onClick();
    DatePickerOptions o;
    o.initialDate = dateNotifier.value();
    o.enableTime = _timeOpen;
    QPointer<SubmitBillPage> self(this);
    // The picker is created later, when the sheet builds its content. The callbacks share this
    // pointer and look at it when they are pressed.
    auto picker = std::make_shared<QPointer<QWidget>>();
    o.onConfirm = [self, picker](const QDateTime& chosen) {
        if (*picker) closeRoute(*picker);
        if (self) self->_onBillTimeChosen(chosen);
    };
    o.onCancel = [picker] {
        if (*picker) closeRoute(*picker);
    };
    showSheet(this, [o, picker](QWidget*) {
        auto* widget = new DatePickerWidget(o);
        widget->setObjectName(QStringLiteral("submitDatePicker"));
        *picker = widget;
        return widget;
    });
}

void SubmitBillPage::_onBillTimeChosen(const QDateTime& picked) {
    const QDateTime initial = dateNotifier.value();
    // Without the time of day the bill keeps the hour and minute it had.
    const QDateTime chosen =
        _timeOpen ? picked : QDateTime(picked.date(), QTime(initial.time().hour(), initial.time().minute(), 0));
    // Another day chosen without a time has to be placed relative to the last bill of that day,
    // which takes a lookup. For today, or with the time shown, the choice is stored as it stands.
    if (!_timeOpen && chosen.date() != Clock::now().date()) {
        // If this is 4 now and the date changes before the lookup is done, the counter reads 5 and
        // the answer is dropped.
        const quint64 revision = _dateRevision;
        QPointer<SubmitBillPage> self(this);
        QTimer::singleShot(0, this, [self, chosen, revision] {
            if (self) self->_processBillTime(chosen, revision);
        });
        return;
    }
    dateNotifier.set(chosen);
}

void SubmitBillPage::_processBillTime(const QDateTime& chosen, quint64 revision) {
    // The day is named by its first second in local time.
    const qint64 dayStart = QDateTime(chosen.date(), QTime(0, 0)).toSecsSinceEpoch();
    const auto last = BillDao().findLastBillOfDay(AccountManager::userId(), dayStart);
    // A time chosen meanwhile is newer than this answer.
    if (revision != _dateRevision) return;
    dateNotifier.set(submit_options::billTimeAfter(chosen, last));
}

void SubmitBillPage::_scrollChipsLayout(QWidget* chip, bool opening) {
    // Chips that are switched off have null pointers, and a hidden chip has no place to scroll to.
    if (!chip || !_chipsScroll || !chip->isVisibleTo(_chipsScroll)) return;
    const int edge = chip->geometry().right() + 1 + (opening ? kChipOpeningReveal : 0);
    const int visible = _chipsScroll->viewport()->width();
    QScrollBar* bar = _chipsScroll->horizontalScrollBar();
    // With an edge at 400, a viewport of 300 and the bar at 50, the edge lies at 350 and out of
    // view, so the bar goes to 100. An edge already in view moves nothing.
    if (edge - bar->value() < visible) return;
    // A scroll still running is stopped, and the new one sets out from where the row stands.
    _chipsAnimation->stop();
    _chipsAnimation->setStartValue(bar->value());
    _chipsAnimation->setEndValue(edge - visible);
    _chipsAnimation->start();
}

void SubmitBillPage::_refreshImageChip() {
    if (!_imageChipKey) return;
    const S s = S::of();
    const bool open = imageCheckNotifier.value();
    // The count is that of _images, which takes over the panel's items when the panel closes.
    // Three pictures put (3) after the word.
    const QString label = _images.empty() ? s.image() : QStringLiteral("%1(%2)").arg(s.image()).arg(_images.size());
    if (open) {
        QColor accent = theme().scheme.secondary;
        QColor tint = accent;
        tint.setAlphaF(0.2f);
        _imageChipKey->setColors(tint, accent, true);
        _imageChipKey->setProperty("chipTooltip", s.bill_image_add());
        _imageChipKey->setDoneMark(true, s.common_save());
    } else {
        _imageChipKey->setColors(theme().cardColor, theme().scheme.onSurface, false);
        _imageChipKey->setProperty("chipTooltip", s.bill_image_add());
        _imageChipKey->setDoneMark(false);
    }
    _imageChipKey->setLabel(label, open ? s.bill_image_panel_close() : s.bill_image_add());
}

void SubmitBillPage::_switchImage() {
    vibrate::vibrate_click();
    // Not _onClick, which would come back here through _hideImagePanel while the panel is open.
    _hideSoftKeyboard();
    const bool open = imageCheckNotifier.value();
    // The panel closes whatever its pictures' state, so the keypad can be
    // reached: a picture still uploading goes on, a failed one keeps its
    // words and its retry for when the panel opens again, and the save
    // waits for them all.
    if (open) _images = getImages();
    // The panel's items must have been copied by now, because the listener of this switch drops
    // the panel.
    imageCheckNotifier.set(!open);
    // The image panel covers the keypad, so a fee or coupon entry could not be typed into and is
    // closed.
    if (!open) _hideTransfeeLayout();
    _scrollChipsLayout(_imageChipKey, !open);
}

void SubmitBillPage::_hideImagePanel() {
    // Goes through the switch so that the pictures are copied to _images on the way.
    if (imageCheckNotifier.value()) _switchImage();
}

ImagePanelWidget* SubmitBillPage::imagePanel() const { return _imagePanel; }

std::vector<FileItemPtr> SubmitBillPage::getImages() const {
    // Without a panel the result is empty, not _images, so callers ask here only while the panel
    // is open.
    return _imagePanel ? _imagePanel->items() : std::vector<FileItemPtr>();
}

void SubmitBillPage::_showImagePanel(bool open) {
    // The screen without tabs has no bottom stack.
    if (!_bottomStack) return;
    if (!open) {
        _bottomStack->setCurrentWidget(_panel);
        // Deleted later, as the panel may still be handling an event when it is closed.
        if (_imagePanel) _imagePanel->deleteLater();
        // Cleared at once, so that getImages and the next opening do not reach a panel about to be
        // deleted.
        _imagePanel = nullptr;
        return;
    }
    if (!_imagePanel) {
        // Each opening builds a new panel from _images, which carries the pictures from one
        // opening to the next.
        _imagePanel = new ImagePanelWidget(_images, _bottomStack);
        _imagePanel->setObjectName(QStringLiteral("submitImagePanel"));
        _bottomStack->addWidget(_imagePanel);
    }
    _bottomStack->setCurrentWidget(_imagePanel);
}
