/*
 * Builds the small controls of the home screen from tap areas, decorated boxes and labels. The tab
 * bar and the month chooser hand a choice to the callback of their owner, while the add button,
 * the book entry and the reimbursement card go to HomeRoutes themselves. The composed controls
 * take their texts and theme colours while being built, so a new month, tab or total needs a new
 * widget. The book entry is the exception: it listens to the event bus and replaces its own
 * content. The two painted buttons read the theme at each paint.
 */
#include "ui/home/month/home_controls.h"
#include "ui/image/PictureView.h"

#include "account/AccountManager.h"
#include "bean/Book.h"
#include "book/BookManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/common/MonthPickers.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/home_icons.h"
#include "ui/home/month/month_logic.h"
#include "ui/home/month/month_rows.h"
#include "ui/image/PictureView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "utils/vibrate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Needs no Q_OBJECT because it adds no signal or slot of its own; clicked comes from
// QAbstractButton. The button has neither text nor icon, so the accessible name is what a screen
// reader can announce.
class MoreButton : public QAbstractButton {
public:
    explicit MoreButton(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("more"));
    }
    QSize sizeHint() const override { return {32, 24}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& t = themeProvider().current();
        buildOptionBg().paint(p, rect());
        p.setPen(Qt::NoPen);
        p.setBrush(t.hintColor);
        const QPointF c = QRectF(rect()).center();
        // The dots sit at -6, 0 and +6 pixels from the centre with a radius of 1.8. At the hinted
        // width of 32 their centres are x = 10, 16 and 22.
        for (int i = -1; i <= 1; ++i) p.drawEllipse(QPointF(c.x() + i * 6, c.y()), 1.8, 1.8);
    }
};

// One tab: the icon over its label, in the secondary colour when current.
QWidget* tabItem(QWidget* parent, HomeIcon icon, const QString& label, bool current, std::function<void()> onTap) {
    const auto& t = themeProvider().current();
    // The colour goes into both the icon pixmap and the label style here, so an item cannot switch
    // between current and not current later on.
    const QColor c = current ? t.scheme.secondary : t.hintColor;
    auto* area = new TapArea(parent);
    auto* col = new QVBoxLayout(area);
    col->setContentsMargins(0, 6, 0, 6);
    col->setSpacing(2);
    auto* i = new QLabel(area);
    i->setPixmap(homeIcon(icon, c).pixmap(24));
    i->setAlignment(Qt::AlignCenter);
    auto* l = month_rows::plainLabel(label, area);
    l->setAlignment(Qt::AlignCenter);
    TextStyle{.color = c, .size = 10}.applyTo(l);
    col->addWidget(i);
    col->addWidget(l);
    area->setOnTap(std::move(onTap));
    return area;
}

}  // namespace

// The parent owns the returned button. onTap is called without a check, so it must hold a
// function. Using the button as the context object ends the connection together with it.
QAbstractButton* buildMoreButton(QWidget* parent, std::function<void()> onTap) {
    auto* b = new MoreButton(parent);
    b->setObjectName(QStringLiteral("moreButton"));
    QObject::connect(b, &QAbstractButton::clicked, b, [onTap] { onTap(); });
    return b;
}

// ---- tab bar

HomePageTabBar::HomePageTabBar(int currentTab, std::function<void(int)> onTab, QWidget* parent)
    : QWidget(parent), _onTab(std::move(onTab)) {
    setObjectName(QStringLiteral("homeTabBar"));
    const auto& t = themeProvider().current();
    auto* bar = new DecoratedBox(
        BoxDecoration{.color = t.canvasColor, .border = BorderSide{[&] {
                          // The theme is const, so the colour is copied before its alpha is
                          // lowered to 30 %.
                          QColor c = t.hintColor;
                          c.setAlphaF(0.3f);
                          return c;
                      }(), 0.5}},
        this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // The tab indexes are 0 and 2. The middle place belongs to the add button, which handles its
    // own presses and does not go through _onClickTab. The equal stretch of 1 shares the row's
    // width among the three.
    auto* bills = tabItem(bar, HomeIcon::Home, S::of().bill(), currentTab == 0, [this] { _onClickTab(0); });
    bills->setObjectName(QStringLiteral("homeTab0"));
    row->addWidget(bills, 1);
    auto* add = new HomeAddBillButton(bar);
    row->addWidget(add, 1, Qt::AlignCenter);
    auto* assets =
        tabItem(bar, HomeIcon::CreditCard, S::of().asset_title_short(), currentTab == 2, [this] { _onClickTab(2); });
    assets->setObjectName(QStringLiteral("homeTab2"));
    row->addWidget(assets, 1);
}

// The index is passed on even when that tab is already the current one, so the owner decides what
// a repeated tap does. An empty callback makes the tap do nothing.
void HomePageTabBar::_onClickTab(int index) {
    if (_onTab) _onTab(index);
}

// One press has to end in one editor. pressed starts the 500 ms timer, released stops it, and
// clicked arrives after released. After 300 ms the timer is stopped in time and clicked opens the
// editor with 0; after 800 ms the timer has already opened it with 1 and clicked does nothing.
HomeAddBillButton::HomeAddBillButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("homeTabAdd"));
    setAccessibleName(S::of().a11y_add_bill_btn());
    setCursor(Qt::PointingHandCursor);
    setFixedSize(38, 38);
    // With auto-repeat, a held button would keep emitting released and pressed, which would stop
    // and restart the timer below.
    setAutoRepeat(false);
    // A press held long enough opens an income bill instead of a spending one.
    auto* hold = new QTimer(this);
    // A repeating timer would open another editor every 500 ms for as long as the button is held.
    hold->setSingleShot(true);
    hold->setInterval(500);
    // The flag is needed long after the constructor has returned, so the lambdas share it on the
    // heap; it is freed with the last of their connections.
    auto longPressed = std::make_shared<bool>(false);
    connect(this, &QAbstractButton::pressed, this, [hold, longPressed] {
        *longPressed = false;
        hold->start();
    });
    // Runs while the button is still held down, so the income editor does not wait for the
    // release.
    connect(hold, &QTimer::timeout, this, [this, longPressed] {
        *longPressed = true;
        vibrate::vibrate_click();
        HomeRoutes::instance().openBillEditor(this, 1, std::nullopt);
    });
    // QAbstractButton also emits released when the pointer is dragged off the button, so sliding
    // away before 500 ms cancels the hold.
    connect(this, &QAbstractButton::released, hold, &QTimer::stop);
    connect(this, &QAbstractButton::clicked, this, [this, longPressed] {
        // Qt still emits clicked when a long press ends over the button. Without this test the
        // spending editor would open as well.
        if (*longPressed) return;
        vibrate::vibrate_click();
        HomeRoutes::instance().openBillEditor(this, 0, std::nullopt);
    });
}

void HomeAddBillButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& t = themeProvider().current();
    p.setPen(Qt::NoPen);
    p.setBrush(t.scheme.secondary);
    // The half-pixel inset keeps the antialiased edge of the circle inside the widget instead of
    // having it cut off.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // 38 minus 3 on both sides leaves 32, the size of the pixmap requested below, so the icon is
    // not scaled. Change these numbers together.
    const QRectF icon = QRectF(rect()).adjusted(3, 3, -3, -3);
    p.drawPixmap(icon.toRect(), homeIcon(HomeIcon::Add, Qt::white, 32).pixmap(32));
}

// ---- month chooser

AppBarChoseMonthWidget::AppBarChoseMonthWidget(OnChanged onChanged, int year, int month, Options options,
                                               QWidget* parent)
    : QWidget(parent), _onChanged(std::move(onChanged)), _year(year), _month(month), _o(std::move(options)) {
    setObjectName(QStringLiteral("monthChooser"));
    setAccessibleName(S::of().a11y_current_month());
    const auto& t = themeProvider().current();
    auto* tap = new TapArea(this);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(tap);
    auto* row = new QHBoxLayout(tap);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(2);
    _title = month_rows::plainLabel(title(), tap);
    _title->setObjectName(QStringLiteral("monthChooserTitle"));
    // options was moved into _o by the initializer list, so the body must read _o. The title and
    // the arrow share this colour.
    const QColor fg = _o.onCard ? *t.bodyLarge.color : t.appBarIcons;
    (_o.onCard ? t.titleMedium.withColor(fg) : t.appBarTitleText.withoutColor()).applyTo(_title);
    row->addWidget(_title);
    auto* arrow = new QLabel(tap);
    arrow->setPixmap(homeIcon(HomeIcon::ArrowDown, fg, 20).pixmap(20));
    row->addWidget(arrow);
    tap->setCursor(Qt::PointingHandCursor);
    tap->setOnTap([this] { _chooseMonth(); });
}

QString AppBarChoseMonthWidget::title() const { return home_month::monthChooserTitle(_year, _month, _o.titleBuilder); }

void AppBarChoseMonthWidget::_chooseMonth() {
    // The sheet can still be open when the owner has replaced this chooser. The guarded pointer is
    // null then, and the choice is dropped instead of reaching a deleted widget.
    QPointer<AppBarChoseMonthWidget> self(this);
    // Year, month and options are captured by value, so building the sheet does not need the
    // chooser itself.
    showSheet(this, [self, y = _year, m = _month, o = _o](QWidget*) -> QWidget* {
        return buildChooseMonthSheet(
            y, m,
            [self](const DateFilter& picked) {
                if (self) self->_onPicked(picked);
            },
            o.fullYearText, o.showRangeConfig);
    });
}

// A month below 1 stands for the whole year, on the old side as well as the new one. With 2024 and
// 3 shown and a pick of 2023 with month 0, the callback gets the month filter 2024-03 and the year
// filter 2023. The new filter is built from the picked year and month alone; nothing else in
// picked is passed on.
void AppBarChoseMonthWidget::_onPicked(const DateFilter& picked) {
    DateFilter oldFilter, newFilter;
    if (_month < 1) oldFilter.setYearFilter(_year, false);
    else oldFilter.setMonthFilter(_year, _month, false);
    if (picked.month < 1) newFilter.setYearFilter(picked.year, false);
    else newFilter.setMonthFilter(picked.year, picked.month, false);
    if (_onChanged) _onChanged(oldFilter, newFilter);
}

// ---- desktop book entry

BookEntryForPC::BookEntryForPC(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("bookEntryForPC"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 12, 16, 12);
    // The layout has to exist by now, because _rebuild adds the card through layout().
    _rebuild();
}

BasePage::EventMap BookEntryForPC::initEventBus() {
    return {
        {QStringLiteral("book.submit"),
         [this](const EventPayload& p) {
             // The pointer form of any_cast gives null for a payload of another type instead of
             // throwing. Changes to books other than the current one are ignored, since the card
             // does not show them.
             const Book* b = std::any_cast<Book>(&p);
             if (b && b->bookId == BookManager::bookManager().getCurrentBookId()) _rebuild();
         }},
        {QStringLiteral("account.change"), [this](const EventPayload&) { _rebuild(); }},
    };
}

// Drops the old card and builds a new one from the current book. While logged out it stops after
// the first step, which leaves the entry empty.
void BookEntryForPC::_rebuild() {
    if (_content) {
        // deleteLater frees the card only once control is back in the event loop. Hiding it takes
        // it out of the layout at once, so the old and the new card are not seen side by side.
        _content->hide();
        _content->deleteLater();
        _content = nullptr;
    }
    if (!AccountManager::isLogin()) return;
    const auto& t = themeProvider().current();
    // The reference is used only during this build. The tap handler does not capture it, so a
    // later change of the current book cannot leave it dangling there.
    const Book& book = BookManager::bookManager().currentBook();
    auto* card = new TapArea(this);
    card->setObjectName(QStringLiteral("bookEntryCard"));
    card->setCursor(Qt::PointingHandCursor);
    auto* bg = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), card);
    auto* cardLayout = new QHBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(bg);
    auto* row = new QHBoxLayout(bg);
    row->setContentsMargins(6, 6, 12, 6);
    row->setSpacing(0);
    // The cover picture through the picture cache, on the card's tint until
    // it is here; a plain-colour cover is a light grey square.
    auto* cover = new PictureView(PictureView::Fit::Cover, bg);
    cover->setCornerRadius(6);
    cover->setBusyShown(false);
    cover->setErrorText([](const QString&) { return QString(); });
    // Mouse events pass through the picture to the card below, so a tap on the cover opens the
    // book list like a tap on the name.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (book.isPureCover()) {
        cover->setObjectName(QStringLiteral("pureCover"));
        cover->setBackground(QColor(0xE0, 0xE0, 0xE0));
    } else {
        cover->setObjectName(QStringLiteral("pictureCover"));
        cover->setBackground(t.scheme.secondary.lighter(160));
        // The same 28 as the fixed size set below; keep the two equal.
        cover->setDecodeWidth(28);
        cover->showAddress(book.getCover());
    }
    cover->setFixedSize(28, 28);
    row->addWidget(cover);
    row->addSpacing(8);
    // The name is optional, so its presence is tested before it is read. A missing and an empty
    // name both give the default one.
    auto* name = month_rows::plainLabel(book.name && !book.name->isEmpty() ? *book.name : S::of().book_default_name(), bg);
    name->setObjectName(QStringLiteral("bookName"));
    t.bodySmall.withColor(*t.bodyLarge.color).applyTo(name);
    row->addWidget(name);
    auto* arrow = new QLabel(bg);
    arrow->setPixmap(homeIcon(HomeIcon::ArrowDown, t.hintColor, 16).pixmap(16));
    row->addWidget(arrow);
    // The page is looked up at the tap, so a route installed after the card was built is still
    // used.
    card->setOnTap([card] { gotoPage(card, HomeRoutes::instance().bookList(1)); });
    layout()->addWidget(card);
    _content = card;
}

// ---- reimbursement card

BaoXiaoEntryWidget::BaoXiaoEntryWidget(double total, double notYet, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("baoxiaoEntry"));
    const auto& t = themeProvider().current();
    auto* outer = new QVBoxLayout(this);
    // The 12 pixels above the card lie outside the tap area, so a tap in that gap does not open
    // the reimbursement screen.
    outer->setContentsMargins(0, 12, 0, 0);
    auto* tap = new TapArea(this);
    tap->setCursor(Qt::PointingHandCursor);
    outer->addWidget(tap);
    auto* bg = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), tap);
    auto* tapLayout = new QHBoxLayout(tap);
    tapLayout->setContentsMargins(0, 0, 0, 0);
    tapLayout->addWidget(bg);
    auto* row = new QHBoxLayout(bg);
    row->setContentsMargins(16, 16, 16, 16);
    auto* title = month_rows::plainLabel(S::of().baoxiao_title_month(), bg);
    t.bodyMedium.applyTo(title);
    row->addWidget(title);
    auto* status = month_rows::plainLabel(home_month::baoxiaoText(total, notYet), bg);
    status->setObjectName(QStringLiteral("baoxiaoStatus"));
    status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buildHintTextStyle().applyTo(status);
    // The stretch gives the status all the width the title leaves, and its right alignment then
    // puts the text at the card's inner edge.
    row->addWidget(status, 1);
    tap->setOnTap([tap] { gotoPage(tap, HomeRoutes::instance().bxManage(0)); });
}
