/*
 * Draws the navigation column: an account header and a list of sections, of which the chosen one
 * is highlighted outside phone mode. rebuild takes a snapshot of window and account state, lets
 * entriesFor choose the entries and swaps the whole content; account, theme, switch and window
 * changes lead back to it. A tap or a home_page_switch event goes through _onTabIndex, which may
 * first ask about the form in the pane, then to _select, which stores the key, tells the owner and
 * rebuilds.
 */
#include "ui/home/MainLeftSide.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/home_buttons.h"
#include "ui/home/home_switches.h"
#include "ui/image/PictureView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kIdleIconColor = QColor::fromRgba(0xFF879099);

// Pane keys from the payload of "home_page_switch": a list whose first item is the key.
QString firstKey(const EventPayload& payload) {
    // An empty list gives an empty key here and in the two list branches below, and the
    // home_page_switch handler ignores an empty key.
    if (const auto* list = std::any_cast<QStringList>(&payload)) return list->value(0);
    if (const auto* vlist = std::any_cast<QVariantList>(&payload)) return vlist->value(0).toString();
    if (const auto* vec = std::any_cast<std::vector<QString>>(&payload)) return vec->empty() ? QString() : vec->front();
    if (const auto* s = std::any_cast<QString>(&payload)) return *s;
    return {};
}

// The user's round avatar, radius 32: the picture of the address (through
// the picture cache) over a drawn placeholder that stays while the picture
// loads or when there is none.
class AvatarDot : public QWidget {
public:
    AvatarDot(const std::optional<QString>& address, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("navAvatar"));
        setFixedSize(64, 64);
        if (!address || address->trimmed().isEmpty()) return;
        _picture = new PictureView(PictureView::Fit::Cover, this);
        _picture->setObjectName(QStringLiteral("navAvatarPicture"));
        _picture->setGeometry(rect());
        _picture->setCornerRadius(32);
        _picture->setBusyShown(false);
        _picture->setDecodeWidth(64);
        // The empty text keeps an error message from appearing over the placeholder figure.
        _picture->setErrorText([](const QString&) { return QString(); });
        // The picture takes no clicks itself, so they can reach the header, whose tap opens the
        // account or login page.
        _picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        _picture->showAddress(address->trimmed());
    }
    PictureView* picture() const { return _picture; }

protected:
    // Paints a disc of the full 64 pixels, a head of 20 pixels centred at x = 32, and shoulders as
    // the upper half of a 40 pixel circle. drawPie counts in sixteenths of a degree, hence 180 *
    // 16 for half a turn.
    void paintEvent(QPaintEvent*) override {
        const auto& t = themeProvider().current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t.pageBackground);
        p.drawEllipse(rect());
        p.setBrush(withAlpha(t.hintColor, 0.5));
        p.drawEllipse(QRectF(22, 12, 20, 20));
        p.drawPie(QRectF(12, 36, 40, 40), 0, 180 * 16);
    }

private:
    PictureView* _picture = nullptr;
};

}  // namespace

MainLeftSide::MainLeftSide(PaneSwitch onSwitch, QWidget* parent) : BasePage(parent), _onSwitch(std::move(onSwitch)) {
    setObjectName(QStringLiteral("mainLeftSide"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("mainLeftSideList"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column paints the card colour itself; the list shows it through.
    _scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(_scroll);
    connect(&themeProvider(), &ThemeManager::changed, this, &MainLeftSide::rebuild);
    _windowWatch = new WindowResizeWatch(this, [this] { _onWindowResized(); });
}

MainLeftSide::~MainLeftSide() = default;

// Decides which entries appear from the context alone, in display order, without touching widgets.
// A logged-in Android phone held upright with both switches on gets budgets, baoxiao, search,
// cards, feedback, install_repeat and settings; bills and assets need paneWide.
std::vector<NavEntry> MainLeftSide::entriesFor(const NavColumnContext& c) {
    const S s = S::of();
    const bool paneWide = !c.phoneMode || c.landscape;
    const bool mobilePlatform = c.platform == AppPlatform::Android || c.platform == AppPlatform::IOS;
    std::vector<NavEntry> out;
    // "主页" reads the same in every language.
    if (paneWide) out.push_back({"bills", QStringLiteral("主页"), HomeIcon::Home, {}});
    if (paneWide && c.assetOn) out.push_back({"assets", s.asset_title(), HomeIcon::Asset, {}});
    if (!(c.platform == AppPlatform::MacOS && !c.loggedIn))
        out.push_back({"budgets", s.budget_manage_title(), HomeIcon::Budget, {}});
    if (c.loggedIn && c.baoxiaoOn) out.push_back({"baoxiao", s.baoxiao_title(), HomeIcon::Tickets, {}});
    if (!c.desktopWidth && !c.landscape) out.push_back({"search", s.search_title(), HomeIcon::Search, {}});
    out.push_back({"cards", s.card_manage_title(), HomeIcon::Card, {}});
    if (mobilePlatform && c.loggedIn) out.push_back({"feedback", s.feedback_title(), HomeIcon::Feedback, {}});
    if (c.loggedIn)
        out.push_back({"install_repeat", s.repeattask_installment_title(), HomeIcon::Repeat,
                       s.a11_repeattask_installment()});
    out.push_back({"settings", s.title_settings_about(), HomeIcon::Settings, s.common_setting()});
    return out;
}

BasePage::EventMap MainLeftSide::initEventBus() {
    return {
        {QStringLiteral("account.change"), [this](const EventPayload&) { rebuild(); }},
        {QStringLiteral("account.refresh"), [this](const EventPayload&) { rebuild(); }},
        // After a book change the home month comes back into the pane
        // unasked: a form of the pane belonged to the book left.
        {QStringLiteral("book.switch"),
         [this](const EventPayload&) {
             // With bills already chosen on a wider window nothing has to change; in phone mode
             // the owner is told again even for the same key.
             if (_selectedKey != QLatin1String("bills") || phoneMode()) _select(QStringLiteral("bills"));
         }},
        {QStringLiteral("home_page_switch"),
         [this](const EventPayload& payload) {
             const QString key = firstKey(payload);
             if (!key.isEmpty()) _onTabIndex(key);
         }},
    };
}

void MainLeftSide::onStart() {
    // The column follows the section switches while it is shown.
    auto assets = home_page::assetSwitchProvider().watch();
    auto baoxiao = home_page::baoxiaoSwitchProvider().watch();
    _switchWatches.push_back(std::make_unique<NotifierWatch>(*assets, [this] { rebuild(); }, assets));
    _switchWatches.push_back(std::make_unique<NotifierWatch>(*baoxiao, [this] { rebuild(); }, baoxiao));
    rebuild();
}

bool MainLeftSide::phoneMode() const { return Responsive::isMobile(this); }

NavColumnContext MainLeftSide::_context() const {
    // The classes come from the size of the whole window, not of this narrow column. A square
    // window counts as upright, since landscape needs the width to be strictly larger.
    const QSizeF size = Responsive::windowSize(this);
    NavColumnContext c;
    c.phoneMode = size_class::isMobile(size);
    c.landscape = size.width() > size.height();
    c.desktopWidth = size_class::isDesktop(size);
    c.loggedIn = AccountManager::isLogin();
    c.assetOn = home_page::assetSwitchProvider().watch()->value();
    c.baoxiaoOn = home_page::baoxiaoSwitchProvider().watch()->value();
    return c;
}

void MainLeftSide::_onTabIndex(const QString& key) {
    // Feedback opens as a page of its own, so the selected key and the highlight stay where they
    // were.
    if (key == QLatin1String("feedback")) {
        gotoPage(this, HomeRoutes::instance().feedback(S::of().feedback_title()));
        return;
    }
    if (key == _selectedKey) {
        if (phoneMode()) _select(key);
        return;
    }
    // Another section takes the pane: what the user changed in a form shown
    // there goes only when the user says so.
    QPointer<MainLeftSide> self(this);
    // The callback may run after this column is gone, hence the guarded pointer. Without a
    // _paneShown function a null page is handed over.
    leavePage(_paneShown ? _paneShown() : nullptr, [self, key] {
        if (self) self->_select(key);
    });
}

void MainLeftSide::_select(const QString& key) {
    // Set before the owner is told, so whatever it reads or rebuilds during the call already sees
    // the new key.
    _selectedKey = key;
    if (_onSwitch) _onSwitch(key);
    // The highlight follows at once; a column without an owner to rebuild it
    // (the drawers) would otherwise keep showing the old choice.
    rebuild();
}

// Replaces the whole content instead of adjusting entries, so header, entries and highlight come
// from one context.
void MainLeftSide::rebuild() {
    const NavColumnContext c = _context();
    // Notes the three window flags this content was made for, such as 100 for an upright phone;
    // _onWindowResized compares against it.
    _builtFor = QStringLiteral("%1%2%3").arg(c.phoneMode).arg(c.landscape).arg(c.desktopWidth);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("mainLeftSideContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(c.phoneMode ? 0 : 4);
    column->addWidget(_buildHeader(c.phoneMode));
    if (!c.phoneMode) column->addSpacing(8);
    for (const NavEntry& e : entriesFor(c)) column->addWidget(_buildEntry(e, c.phoneMode));
    column->addStretch(1);
    // The old entries may be handling the click that led here: delete them later.
    if (QWidget* old = _scroll->takeWidget()) {
        // Taken out before setWidget, which would otherwise delete the old content on the spot.
        discardLater(old);
    }
    _scroll->setWidget(content);
    // Has to follow setWidget, which turns the fill on; the card colour painted by paintEvent
    // would then be covered.
    content->setAutoFillBackground(false);
    _content = content;
    update();
}

QWidget* MainLeftSide::_buildHeader(bool phone) {
    const auto& t = themeProvider().current();
    auto* header = new TapArea();
    header->setObjectName(QStringLiteral("navAccountHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 24, 12, 16);
    row->setSpacing(12);
    const auto& user = AccountManager::user();
    row->addWidget(new AvatarDot(user ? user->avatar : std::nullopt, header), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto* name = new QLabel(header);
    name->setObjectName(QStringLiteral("navAccountName"));
    // The name is the user's own text: as plain text, angle brackets in it are shown instead of
    // being read as markup.
    name->setTextFormat(Qt::PlainText);
    name->setMinimumWidth(0);
    // Ignored lets the column cut a long name instead of being widened by it; the tooltip carries
    // the full text.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    t.bodyLarge.withWeight(QFont::Bold).applyTo(name);
    const QString fullName = user ? user->name.value_or(QString()).trimmed() : S::of().account_login_not();
    name->setText(fullName);
    name->setToolTip(fullName);
    texts->addWidget(name);
    if (user) {
        User copy = *user;
        // The column is narrow: a line too long for it breaks after the
        // prefix, never inside the number and its unit, and is never cut.
        auto* days = new QLabel(QStringLiteral("%1 %2\u00A0%3")
                                    .arg(S::of().register_day_prefix())
                                    .arg(copy.dayCount())
                                    .arg(S::of().register_day_suffix()),
                                header);
        days->setObjectName(QStringLiteral("navRegisterDays"));
        days->setTextFormat(Qt::PlainText);
        days->setWordWrap(true);
        days->setMinimumWidth(0);
        days->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        t.bodySmall.applyTo(days);
        texts->addWidget(days);
    }
    row->addLayout(texts, 1);
    header->setOnTap([this] {
        auto& routes = HomeRoutes::instance();
        gotoPage(this, AccountManager::isLogin() ? routes.accountInfo() : routes.login());
    });
    if (!phone) {
        header->setAutoFillBackground(false);
    }
    return header;
}

QWidget* MainLeftSide::_buildEntry(const NavEntry& entry, bool phone) {
    const auto& t = themeProvider().current();
    // Phone mode marks no entry, even though _selectedKey is kept there too.
    const bool highlighted = !phone && entry.key == _selectedKey;
    auto* tap = new TapArea();
    tap->setObjectName(QStringLiteral("nav.") + entry.key);
    tap->setProperty("highlighted", highlighted);
    tap->setAccessibleName(entry.spokenLabel.isEmpty() ? entry.title : entry.spokenLabel);
    tap->setToolTip(entry.title);
    auto* outer = new QHBoxLayout(tap);
    outer->setContentsMargins(phone ? 0 : 8, 0, phone ? 0 : 8, 0);
    // An idle entry has the colour of the column behind it, so only the chosen one stands out.
    BoxDecoration bg{.color = highlighted ? withAlpha(t.scheme.secondary, 0.2) : t.cardColor};
    if (!phone) bg.radii = buildRoundCorner({.size = 8});
    auto* box = new DecoratedBox(bg, tap);
    box->setFixedHeight(phone ? 48 : 44);
    outer->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 0, 12, 0);
    row->setSpacing(0);
    auto* icon = new QLabel(box);
    const QColor color = highlighted ? t.scheme.secondary : kIdleIconColor;
    icon->setPixmap(homeIcon(entry.icon, color).pixmap(24));
    icon->setFixedSize(24, 24);
    row->addWidget(icon);
    row->addSpacing(16);
    auto* title = new QLabel(entry.title, box);
    title->setTextFormat(Qt::PlainText);
    (highlighted ? t.bodyLarge.withColor(t.scheme.secondary) : t.bodyLarge).applyTo(title);
    row->addWidget(title, 1);
    // Copied because entry refers to an element of the list in rebuild, which is gone by the time
    // of a tap.
    const QString key = entry.key;
    tap->setOnTap([this, key] { _onTabIndex(key); });
    return tap;
}

// The watch is attached at each show, when the column sits in its window. Whatever changed while
// it was hidden, such as the window class, is caught up by the rebuild.
void MainLeftSide::showEvent(QShowEvent* e) {
    BasePage::showEvent(e);
    _windowWatch->attach();
    if (isStarted()) rebuild();
}

// Rebuilds only when one of the three window flags flips, so an ordinary drag of the window edge
// leaves the entries alone. The format string has to stay the same as in rebuild, or the
// comparison would not match and each resize would rebuild.
void MainLeftSide::_onWindowResized() {
    if (!isStarted()) return;
    const NavColumnContext c = _context();
    if (QStringLiteral("%1%2%3").arg(c.phoneMode).arg(c.landscape).arg(c.desktopWidth) != _builtFor) rebuild();
}

// The scroll viewport and the content leave their background unfilled, so this one fill colours
// the whole column.
void MainLeftSide::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), themeProvider().current().cardColor);
}
