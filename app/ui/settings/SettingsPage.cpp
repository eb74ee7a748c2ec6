/*
 * Builds the settings list and keeps it in step with stored switches, watched values and the
 * account. A placeholder shows until the delayed _load copies the switches into fields, attaches
 * the listeners and creates the scroll area. After that a change is shown by _rebuild, which drops
 * the whole list and has _buildList make a new one from the current values. Rows backed by a
 * watched value count on _onHolder for that rebuild, while rows backed by a field flip the field
 * and rebuild themselves.
 */
#include "ui/settings/SettingsPage.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "core/UserApiConfigs.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/category/CategoryManagePage.h"
#include "ui/common/UpgradeInfoDialog.h"
#include "ui/common/velmora_dialog.h"
#include "ui/currency/BaseCurrencyWidget.h"
#include "ui/currency/CurrencyManagePage.h"
#include "ui/export/ExportPage.h"
#include "ui/home/month/weekly_entry.h"
#include "ui/settings/CrossPlatformPage.h"
#include "ui/settings/LabsPage.h"
#include "ui/settings/SettingsItemIcons.h"
#include "ui/settings/SettingsRoutes.h"
#include "ui/settings/UserLogPage.h"
#include "ui/settings/settings_kit.h"
#include "ui/settings/settings_switches.h"
#include "ui/theme/ThemeManager.h"
#include "ui/webview/WebPages.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/switches.h"
#include "utils/PackageUtils.h"
#include "utils/functions.h"
#include "utils/logger.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/VLMoneyFormatter.h"
#include "utils/money/money_format.h"
#include "utils/vibrate.h"
#include "build_settings.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace settings_page_detail {

// Where a row stands in its rounded group.
enum class GroupPos { Top, Middle, Bottom, Alone };

// Only rows at the edge of a group bring radii of their own; Middle falls out of the switch to
// nullopt. With no default case, a compiler that checks enum switches can point out a newly added
// position.
std::optional<CornerRadii> shapeOf(GroupPos pos) {
    switch (pos) {
        case GroupPos::Top: return buildOptionBgTop().radii;
        case GroupPos::Bottom: return buildOptionBgBottom().radii;
        case GroupPos::Alone: return buildOptionBg().radii;
        case GroupPos::Middle: break;
    }
    return std::nullopt;
}

// Word wrap is turned off after settings_kit::text has made the label, so the text is not broken
// between words.
QLabel* plainText(const QString& text, const TextStyle& style, QWidget* parent = nullptr) {
    QLabel* label = settings_kit::text(text, style, parent);
    label->setWordWrap(false);
    return label;
}

using settings_kit::valueWithArrow;

// A small painted symbol of the app-lock row: the face outline (biometrics)
// or the password dots (PIN), in the hint colour.
class LockGlyph : public QWidget {
public:
    // The offsets in paintEvent are fixed numbers chosen for this 16 px square; another size would
    // need new ones.
    LockGlyph(bool face, QWidget* parent) : QWidget(parent), _face(face) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(theme().hintColor, 1.4);
        p.setPen(pen);
        // The inset keeps the outline inside the widget: at 16 px the rectangle runs from 1.5 to
        // 14.5, and half of the 1.4 pen reaches only 0.7 beyond it.
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        if (_face) {
            p.drawRoundedRect(r, 4, 4);
            p.drawPoint(QPointF(r.left() + 4, r.top() + 5));
            p.drawPoint(QPointF(r.right() - 4, r.top() + 5));
            // QPainter takes angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. Starting at 200 and sweeping 140 ends at 340, which is the lower part of
            // the ellipse: the mouth.
            p.drawArc(QRectF(r.left() + 3.5, r.top() + 5, r.width() - 7, r.height() - 8), 200 * 16, 140 * 16);
        } else {
            // Trimming 3 from top and bottom turns the 13 by 13 square into a box 13 wide and 7
            // high. The dots sit on its middle line at x = 5, 8.5 and 12.
            p.drawRoundedRect(r.adjusted(0, 3, 0, -3), 3, 3);
            p.setBrush(theme().hintColor);
            for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(r.left() + 3.5 + i * 3.5, r.center().y()), 1, 1);
        }
    }

private:
    bool _face;
};

}  // namespace settings_page_detail

SettingsPage::SettingsPage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("settingsPage"));
    setAutoFillBackground(true);
    _stack = new QStackedLayout(this);
    auto* placeholder =
        new LazyLoadEmptyPage(S::of().title_settings_about(), !Responsive::isMobile(this), std::nullopt, this);
    placeholder->setObjectName(QStringLiteral("settingsPlaceholder"));
    // As the first widget in the stack, the placeholder is what the user sees until _load adds the
    // content and makes it current.
    _stack->addWidget(placeholder);
    // One listener serves all watched values, and keeping it in a member lets _unwatchHolders
    // remove the very one that was added. It captures this, so it must be detached before the page
    // goes away.
    _onHolder = ChangeNotifier::makeListener([this] { _rebuild(); });
}

// Covers a page destroyed without onEnd. After onEnd the holders are already empty, so a second
// call finds nothing to detach.
SettingsPage::~SettingsPage() { _unwatchHolders(); }

BasePage::EventMap SettingsPage::initEventBus() {
    return {{QStringLiteral("account.change"), [this](const EventPayload&) {
                 // Watching again comes before the rebuild because the two currency providers are
                 // looked up by user id; in the other order the new list would read the previous
                 // user's holders.
                 _watchHolders();
                 _rebuild();
             }}};
}

void SettingsPage::onStart() {
    QPointer<SettingsPage> self(this);
    QTimer::singleShot(kLoadDelayMs, this, [self] {
        // The page can end during the delay and still exist, so both checks are needed. Loading
        // then would attach listeners after onEnd had already done its detaching.
        if (self && !self->isEnded()) self->_load();
    });
    _loadVersion();
    // Rows take their text styles and the theme's name while being built, so a theme change needs
    // a new list. _showThemeOption relies on this connection and does not rebuild by itself.
    connect(&themeProvider(), &ThemeManager::changed, this, [this] { _rebuild(); });
}

void SettingsPage::onEnd() { _unwatchHolders(); }

void SettingsPage::_load() {
    // These switches have no watched holder. From here on the rows read the fields and not the
    // store, so each toggle has to update its field as well.
    _billTime = UserApiConfigs::isBillTimeOpen();
    // Pictures need an account: signed out the entry screen offers none, so
    // the switch reads off whatever an earlier user stored.
    _billImage = AccountManager::isLogin() && UserApiConfigs::isBillImageOpen();
    _billFlag = UserApiConfigs::isBillFlagOpen();
    _coupon = UserApiConfigs::isCouponOpen();
    _quickOpen = settings_switches::isQuickOpen();
    _expandSubList = UserApiConfigs::isExpandSubList();
    _thousands = UserApiConfigs::isThousandsEnabled();
    _protectType = SettingsRoutes::instance().securityProtectType();
    // Must run before the first _rebuild: _buildList dereferences the holders, and the one for the
    // budget entry even when signed out.
    _watchHolders();

    _loadedBox = new QWidget(this);
    _loadedBox->setObjectName(QStringLiteral("settingsContent"));
    auto* col = new QVBoxLayout(_loadedBox);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _scroll = new QScrollArea(_loadedBox);
    _scroll->setObjectName(QStringLiteral("settingsScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AppBarOptions o;
    o.centerTitle = !Responsive::isMobile(this);
    o.tapScrollToTop = true;
    // The bar is given the scroll area to work on, which is why _scroll is created before the bar
    // although it stands below it in the layout.
    o.scrollArea = _scroll;
    o.onTap = [this] { onClickAppBar(); };
    _bar = new VLAppBar(S::of().title_settings_about(), o, _loadedBox);
    _bar->setObjectName(QStringLiteral("settingsAppBar"));
    col->addWidget(_bar);
    col->addWidget(_scroll, 1);
    _stack->addWidget(_loadedBox);
    _stack->setCurrentWidget(_loadedBox);
    // Set only now that _scroll exists, because _rebuild uses it unchecked, and before the call
    // below, because _rebuild returns at once while the flag is false.
    _loaded = true;
    _rebuild();
}

// Works in either order with _load, which waits equally long. If the version comes first, _rebuild
// returns early and the list built by _load finds the text already set; if it comes second, the
// rebuild here adds the row.
void SettingsPage::_loadVersion() {
    QPointer<SettingsPage> self(this);
    QTimer::singleShot(kLoadDelayMs, this, [self] {
        if (!self || self->isEnded()) return;
        const PackageInfo info = PackageUtils::getPackageInfoCompat();
        self->_versionText = info.version + QStringLiteral("-") + info.buildNumber;
        self->_rebuild();
    });
}

void SettingsPage::_watchHolders() {
    // Detaching first keeps a repeated call, as on an account change, from adding the listener
    // twice, and lets go of the holders of the previous user.
    _unwatchHolders();
    _holderUser = AccountManager::userId();
    // Both currency values belong to a user and are looked up by id; the providers below take no
    // user.
    _multiCurrency = settings_page::multiCurrencyProvider(_holderUser).watch();
    _baseCurrency = settings_page::baseCurrencyProvider(_holderUser).watch();
    _assetSwitch = home_page::assetSwitchProvider().watch();
    _baoxiaoSwitch = home_page::baoxiaoSwitchProvider().watch();
    _budgetEntry = home_page::homeEntryBudgetProvider().watch();
    for (ChangeNotifier* n : std::initializer_list<ChangeNotifier*>{
             _multiCurrency.get(), _baseCurrency.get(), _assetSwitch.get(), _baoxiaoSwitch.get(), _budgetEntry.get(),
             &weekly_entry::weeklyEntryParamProvider()})
        n->addListener(_onHolder);
}

// Can be called at any time, even before _watchHolders has run: empty holders are skipped, and
// after the resets a further call has nothing left to remove.
void SettingsPage::_unwatchHolders() {
    for (ChangeNotifier* n : std::initializer_list<ChangeNotifier*>{
             _multiCurrency.get(), _baseCurrency.get(), _assetSwitch.get(), _baoxiaoSwitch.get(), _budgetEntry.get()})
        if (n) n->removeListener(_onHolder);
    // The weekly provider is reached by reference and has no holder to test, so _multiCurrency
    // stands in as the sign that _watchHolders has run. That is why this line must come before the
    // resets.
    if (_multiCurrency) weekly_entry::weeklyEntryParamProvider().removeListener(_onHolder);
    _multiCurrency.reset();
    _baseCurrency.reset();
    _assetSwitch.reset();
    _baoxiaoSwitch.reset();
    _budgetEntry.reset();
}

void SettingsPage::_rebuild() {
    if (!_loaded || isEnded()) return;
    // Read before the old list is taken out, since the bar's range and value follow the widget in
    // the scroll area.
    const int scrolled = _scroll->verticalScrollBar()->value();
    // The old list may be running the tap that asked for this rebuild.
    if (QWidget* old = _scroll->takeWidget()) {
        // takeWidget hands ownership back to the caller, so the list has to be deleted here.
        // deleteLater waits for the event loop, and hiding it keeps it from being seen until then.
        old->hide();
        old->deleteLater();
    }
    _scroll->setWidget(_buildList());
    // A scroll bar clamps its value to its range, so the new list gets its size before the old
    // position is restored. If the list has become shorter, the position ends at the new maximum.
    _scroll->widget()->adjustSize();
    _scroll->verticalScrollBar()->setValue(scrolled);
}

void SettingsPage::onClickAppBar() {
    const qint64 now = Clock::nowMs();
    // The first tap of a series sets the count to 0, and each tap less than 1001 ms after the one
    // before adds one. Taps at 0, 400, 800 and 1200 ms give 0, 1, 2 and 3, so the fourth opens the
    // log page. A pause of 1001 ms or more starts again at 0.
    _tapCount = (_lastTapMs >= 0 && now - _lastTapMs < 1001) ? _tapCount + 1 : 0;
    _lastTapMs = now;
    if (_tapCount > 2) {
        _tapCount = 0;
        gotoPage(this, new UserLogPage());
    }
}

// Gives the logical size, and the pixel size in brackets when the two differ. A 1280 × 720 screen
// at ratio 1.5 reads "1280 × 720 (1920 × 1080)" after the title; at ratio 1 the brackets are left
// out. With no screen at all the text is empty.
QString SettingsPage::screenSizeText() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return QString();
    const QSize logical = screen->size();
    const qreal ratio = screen->devicePixelRatio();
    QString text = S::of().settings_screen_resolution() + QStringLiteral(" %1 × %2").arg(logical.width()).arg(logical.height());
    // At a scale factor the pixels differ from what the layout counts.
    if (!qFuzzyCompare(ratio, 1.0))
        text += QStringLiteral(" (%1 × %2)").arg(int(logical.width() * ratio)).arg(int(logical.height() * ratio));
    return text;
}

// The form that goes to the clipboard: untranslated, and with both sizes even when they are equal.
// Pixels are cut to whole numbers, so 1366 at ratio 1.25 is 1707.5 and gives 1707. Without a
// screen it keeps the same layout with zeros.
QString SettingsPage::getDeviceInfo() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return QStringLiteral("logic=0x0 pixel=0x0");
    const QSizeF logical = screen->size();
    const qreal ratio = screen->devicePixelRatio();
    return QStringLiteral("logic=%1x%2 pixel=%3x%4")
        .arg(int(logical.width()))
        .arg(int(logical.height()))
        .arg(int(logical.width() * ratio))
        .arg(int(logical.height() * ratio));
}

// Builds the whole list anew and returns it without a parent; _rebuild passes it to the scroll
// area, which takes ownership. Rows form rounded groups: the first is Top, the last is Bottom
// without a divider, and those between keep the defaults. Adding, moving or hiding a row at the
// edge of a group means adjusting the position of its neighbour.
QWidget* SettingsPage::_buildList() {
    using settings_page_detail::GroupPos;
    using settings_page_detail::shapeOf;
    namespace sw = settings_switches;
    const S s = S::of();
    const bool login = AccountManager::isLogin();
    const bool mobile = Responsive::isMobile(this);

    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("settingsList"));
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(12, 0, 12, 0);
    col->setSpacing(0);

    auto addRow = [&](QWidget* row, bool divider) { col->addWidget(divider ? divideWidget(row) : row); };
    auto icon = [mobile](const char* name, bool acc) {
        return new SettingsItemIcons(QString::fromLatin1(name), acc, mobile);
    };
    // Designated initialisers must follow the order of these fields, so moving a field breaks the
    // calls below. The defaults describe a row inside a group, which is why such rows name neither
    // pos nor divider.
    struct RowSpec {
        const char* name;
        const char* icon;
        bool acc;
        QString title;
        std::optional<QString> subtitle;
        QWidget* trailing = nullptr;
        GroupPos pos = GroupPos::Middle;
        std::function<void()> onTap;
        bool divider = true;
    };
    // Turns a spec into a tile and adds it to the column. The tile itself is returned, not the
    // divider wrapper, so that switchRow can still name it.
    auto row = [&](RowSpec spec) {
        VLListTile::Options o;
        o.leading = icon(spec.icon, spec.acc);
        o.subtitle = spec.subtitle;
        o.trailing = spec.trailing;
        o.shape = shapeOf(spec.pos);
        o.onTap = spec.onTap;
        auto* tile = new VLListTile(spec.title, o);
        tile->setObjectName(QStringLiteral("settingsRow.") + QString::fromLatin1(spec.name));
        addRow(tile, spec.divider);
        return tile;
    };
    // A switch row: the row and its switch run the same toggle; screen
    // readers hear the row once, with its state.
    auto switchRow = [&](RowSpec spec, bool value, std::function<void()> toggle) {
        // The new state passed by the switch is ignored. The toggle works from the stored or
        // watched value, so a tap on the row and one on the switch lead to the same result.
        auto* flip = new ExcludeSemanticsSwitch(value, [toggle](bool) { toggle(); });
        flip->setObjectName(QStringLiteral("settingsSwitch.") + QString::fromLatin1(spec.name));
        spec.trailing = flip;
        spec.onTap = toggle;
        auto* tile = row(spec);
        // The state is written into the name as plain text, so it stays right only because a
        // changed value leads to a new list.
        tile->setAccessibleName(spec.title + QStringLiteral(" ") + (value ? s.a11y_switch_on() : s.a11y_switch_off()) +
                                QStringLiteral(" ") + s.a11_double_click_to_toggle());
        return tile;
    };
    QPointer<SettingsPage> self(this);
    // Wraps the toggles of field-backed switches. fn uses the page unchecked, as it starts from a
    // row the page owns; the pointer is tested afterwards, in case the page went away while fn
    // ran.
    auto rebuildAfter = [self](auto fn) {
        return [self, fn] {
            fn();
            if (self) self->_rebuild();
        };
    };

    // Other platforms.
    col->addSpacing(24);
    auto* cross = new CrossPlatformWidget(list);
    col->addWidget(cross);

    // Theme.
    col->addSpacing(24);
    row({.name = "theme",
         .icon = "setting_theme",
         .acc = true,
         .title = s.title_theme(),
         .trailing = settings_page_detail::valueWithArrow(sw::themeName(themeProvider().value()), "settingsThemeName"),
         .pos = GroupPos::Alone,
         .onTap = [this] { _showThemeOption(); }});

    // Currency.
    if (login) {
        col->addSpacing(24);
        // No rebuildAfter here: the value is watched, so its change comes back through _onHolder.
        // The lambda reads the value at the time of the tap, not the one the row was built with.
        switchRow({.name = "multiCurrency",
                   .icon = "setting_currency",
                   .acc = true,
                   .title = s.multiple_currency_title(),
                   .subtitle = s.currency_switch_hint(),
                   .pos = GroupPos::Top},
                  _multiCurrency->value(), [this] { settings_switches::toggleMultiCurrency(_multiCurrency->value()); });
        // Exactly one of the two branches adds a row, and each closes the group with the Bottom
        // shape. With several currencies it leads to their management and shows the base
        // currency's sign; otherwise it is the base currency widget.
        if (_multiCurrency->value()) {
            const QString sign = CurrencyHelper::getCurrencySign(_baseCurrency->value());
            row({.name = "currencyManage",
                 .icon = "setting_currency_manage",
                 .acc = true,
                 .title = s.currency_manage_title(),
                 .trailing = settings_page_detail::valueWithArrow(sign, "settingsBaseSign"),
                 .pos = GroupPos::Bottom,
                 .onTap = [this] { gotoPage(this, new CurrencyManagePage()); },
                 .divider = false});
        } else {
            auto* base = new BaseCurrencyWidget(false, buildOptionBgBottom().radii, list);
            base->setObjectName(QStringLiteral("settingsRow.baseCurrency"));
            col->addWidget(base);
        }
    }

    // Feature switches.
    col->addSpacing(24);
    // Signed out, these two rows are missing and coupon becomes the first of the group, which is
    // why its position depends on login.
    if (login) {
        switchRow({.name = "asset",
                   .icon = "setting_asset",
                   .acc = true,
                   .title = s.asset_title(),
                   .subtitle = s.asset_switch_hint(),
                   .pos = GroupPos::Top},
                  _assetSwitch->value(), [this] { settings_switches::toggleAssetSwitch(_assetSwitch->value()); });
        switchRow({.name = "baoxiao",
                   .icon = "setting_baoxiao",
                   .acc = true,
                   .title = s.baoxiao(),
                   .subtitle = s.baoxiao_switch_hint()},
                  _baoxiaoSwitch->value(), [this] { settings_switches::toggleBaoxiaoSwitch(_baoxiaoSwitch->value()); });
    }
    switchRow({.name = "coupon",
               .icon = "setting_coupon",
               .acc = true,
               .title = s.coupon(),
               .subtitle = s.coupon_hint_settings(),
               .pos = login ? GroupPos::Middle : GroupPos::Top},
              _coupon, rebuildAfter([this] {
                  // The toggle takes the old value, so it has to run before the field is flipped.
                  settings_switches::toggleCoupon(_coupon);
                  _coupon = !_coupon;
              }));
    switchRow({.name = "billImage",
               .icon = "setting_billimg",
               .acc = true,
               .title = s.bill_image_title(),
               .subtitle = s.bill_image_hint()},
              _billImage, rebuildAfter([this] {
                  // The field flips only if toggleBillImage returns true. The rebuild follows in
                  // both cases, so after a refusal the switch is drawn again from the unchanged
                  // field.
                  if (settings_switches::toggleBillImage(_billImage)) _billImage = !_billImage;
              }));
    switchRow({.name = "billFlag",
               .icon = "setting_billflag",
               .acc = false,
               .title = s.bill_flag_title(),
               .subtitle = s.bill_flag_hint()},
              _billFlag, rebuildAfter([this] {
                  settings_switches::toggleBillFlag(_billFlag);
                  _billFlag = !_billFlag;
              }));
    switchRow({.name = "billTime",
               .icon = "setting_billtime",
               .acc = false,
               .title = s.bill_time(),
               .subtitle = s.bill_time_switch_hint(),
               .pos = GroupPos::Bottom,
               .divider = false},
              _billTime, rebuildAfter([this] {
                  settings_switches::toggleBillTime(_billTime);
                  _billTime = !_billTime;
              }));

    // Import and export.
    col->addSpacing(24);
    row({.name = "import",
         .icon = "setting_import",
         .acc = true,
         .title = s.import_title(),
         .pos = GroupPos::Top,
         .onTap = [this] {
             // The login is tested before importPage is asked for its page, so nothing is created
             // when the test fails.
             if (AccountManager::checkLogin(S::of().import_not_login_tips()))
                 gotoPage(this, SettingsRoutes::instance().importPage());
         }});
    row({.name = "export",
         .icon = "setting_export",
         .acc = true,
         .title = s.export_title(),
         .pos = GroupPos::Bottom,
         .onTap = [this] { ExportPage::open(this); },
         .divider = false});

    // Clearing and categories.
    if (login) {
        col->addSpacing(24);
        row({.name = "clearBook",
             .icon = "setting_clear_data",
             .acc = true,
             .title = s.book_clear_title(),
             .pos = GroupPos::Top,
             .onTap = [this] {
                 // The row is listed only for a signed-in user, but the login can end between
                 // building the list and the tap, so it is tested again.
                 if (AccountManager::checkLogin(S::of().export_not_login_tips()))
                     gotoPage(this, SettingsRoutes::instance().clearBook());
             }});
        row({.name = "categories",
             .icon = "setting_category",
             .acc = true,
             .title = s.category_manage(),
             .pos = GroupPos::Bottom,
             .onTap = [this] { _openCategories(); },
             .divider = false});
    }

    // Behaviour.
    col->addSpacing(24);
    switchRow({.name = "quickOpen",
               .icon = "setting_quick",
               .acc = true,
               .title = s.quick_open_title(),
               .subtitle = s.quick_open_hint(),
               .pos = GroupPos::Top},
              _quickOpen, rebuildAfter([this] {
                  settings_switches::toggleQuickOpen(_quickOpen);
                  _quickOpen = !_quickOpen;
              }));
    // Grouping is forced on for the sample in the subtitle, so it shows what the switch does even
    // while the switch is off.
    date_utils::MoneyTextOptions grouped;
    grouped.withThousands = true;
    switchRow({.name = "thousands",
               .icon = "setting_decimal_group",
               .acc = false,
               .title = s.thousands_switch(),
               .subtitle = s.thousands_switch_hint() + QStringLiteral(" ") + date_utils::formatMoney(123456.78, grouped)},
              _thousands, rebuildAfter([this] {
                  settings_switches::toggleThousands(_thousands);
                  _thousands = !_thousands;
              }));
    // This row stands inside its group, so leaving it out when signed out needs no change to its
    // neighbours.
    if (login) {
        switchRow({.name = "expandSub",
                   .icon = "setting_expand_sub",
                   .acc = true,
                   .title = s.settings_expand_sub_list(),
                   .subtitle = s.settings_expand_sub_list_hint()},
                  _expandSubList, rebuildAfter([this] {
                      settings_switches::toggleExpandSubList(_expandSubList);
                      _expandSubList = !_expandSubList;
                  }));
    }
    switchRow({.name = "budgetEntry", .icon = "setting_budget", .acc = true, .title = s.main_budget_entry()},
              _budgetEntry->value(), [this] { settings_switches::toggleBudgetEntry(_budgetEntry->value()); });
    // The state is read afresh on each build, and the listener on the weekly provider brings the
    // rebuild, so the toggle needs nothing from the page.
    switchRow({.name = "weekly", .icon = "setting_weekly", .acc = true, .title = s.weekly_stat_title_setting()},
              settings_switches::isWeeklyEntryOn(), [] { settings_switches::toggleWeeklyStatEntry(); });
    {
        auto* trailing = new QWidget();
        auto* box = new QHBoxLayout(trailing);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        // Type 1 shows the face, 2 the dots, and 3 both with 8 px between them. For other values
        // neither test matches and only the arrow remains.
        if (_protectType == 1 || _protectType == 3) {
            auto* face = new settings_page_detail::LockGlyph(true, trailing);
            face->setObjectName(QStringLiteral("settingsLockFace"));
            box->addWidget(face);
            if (_protectType == 3) box->addSpacing(8);
        }
        if (_protectType == 2 || _protectType == 3) {
            auto* pin = new settings_page_detail::LockGlyph(false, trailing);
            pin->setObjectName(QStringLiteral("settingsLockPin"));
            box->addWidget(pin);
        }
        box->addSpacing(4);
        box->addWidget(buildArrowIndicator(trailing));
        row({.name = "security",
             .icon = "setting_security",
             .acc = false,
             .title = s.security_protect_title(),
             .trailing = trailing,
             .onTap = [this] { _showSecurityProtectSheet(); }});
    }
    row({.name = "moneyColor",
         .icon = "setting_money_color",
         .acc = true,
         .title = s.money_color_title(),
         .trailing = settings_page_detail::valueWithArrow(
             UserApiConfigs::getMoneyColorFlag() ? s.money_color_red_spend() : s.money_color_green_spend(),
             "settingsMoneyColorValue"),
         .pos = GroupPos::Bottom,
         .onTap = [this] { _switchMoneyColor(); },
         .divider = false});

    // About.
    col->addSpacing(24);
    row({.name = "labs",
         .icon = "setting_labs",
         .acc = true,
         .title = s.labs_title(),
         .trailing = buildArrowIndicator(nullptr),
         .pos = GroupPos::Top,
         .onTap = [this] { gotoPage(this, new LabsPage()); }});
    row({.name = "guide",
         .icon = "setting_guide",
         .acc = true,
         .title = s.app_user_guide(),
         .trailing = buildArrowIndicator(nullptr),
         .onTap = [this] {
             openWebPage(this, S::of().app_user_guide(), QString::fromUtf8(build_settings::kDocsHost));
         }});
    // Until _loadVersion has stored the text, an empty widget takes the row's place; the rebuild
    // it asks for then puts the real row there.
    if (_versionText) {
        auto* version = settings_page_detail::plainText(*_versionText, theme().bodySmall);
        version->setObjectName(QStringLiteral("settingsVersionText"));
        row({.name = "version",
             .icon = "setting_changelog",
             .acc = false,
             .title = s.app_version_history(),
             .trailing = version,
             .pos = GroupPos::Bottom,
             .onTap = [this] { showSheet(this, [](QWidget* ctx) { return new UpgradeInfoDialog(currentAppPlatform(), ctx); }); },
             .divider = false});
    } else {
        col->addWidget(new QWidget(list));
    }

    // Device line, outside the groups.
    auto* device = new TapArea(list);
    device->setObjectName(QStringLiteral("settingsDeviceLine"));
    auto* deviceBox = new QVBoxLayout(device);
    deviceBox->setContentsMargins(0, 24, 0, 12);
    auto* deviceText = settings_page_detail::plainText(screenSizeText(), theme().bodySmall);
    deviceText->setObjectName(QStringLiteral("settingsDeviceText"));
    deviceText->setAlignment(Qt::AlignCenter);
    deviceBox->addWidget(deviceText);
    // The copied text comes from getDeviceInfo at the time of the tap, so it differs in form from
    // the line on screen and follows a move to another screen.
    device->setOnTap([this] { functions::copyToClipboard(getDeviceInfo(), QStringLiteral("分辨率信息已复制")); });
    col->addWidget(device);
    if (logger::showDebugInfo()) {
        auto* debug = settings_page_detail::plainText(VLMoneyFormatter::debugInfo(), theme().bodySmall, list);
        debug->setObjectName(QStringLiteral("settingsDebugLine"));
        col->addWidget(debug);
    }
    // Takes up spare height when the window is taller than the list, so the rows stay together at
    // the top.
    col->addStretch(1);
    return list;
}

void SettingsPage::_showThemeOption() {
    vibrate::vibrate_click();
    const S s = S::of();
    // nullopt stands for the automatic choice, where no theme id is fixed. The ids are stored
    // names and not titles: the dark theme's is "dblack".
    auto choose = [](std::optional<QString> id) { return [id] { settings_switches::setTheme(id); }; };
    showSimpleOptionDialog(this, s.title_theme(),
                           {{s.theme_id_auto(), choose(std::nullopt), std::nullopt},
                            {s.theme_id_white(), choose(QStringLiteral("white")), std::nullopt},
                            {s.theme_id_dark(), choose(QStringLiteral("dblack")), std::nullopt}});
}

void SettingsPage::_switchMoneyColor() {
    vibrate::vibrate_click();
    const S s = S::of();
    QPointer<SettingsPage> self(this);
    // The choice is applied even if the page has gone meanwhile. The rebuild is called by hand
    // because the colour flag is read while the list is built and is not among the watched values.
    auto choose = [self](bool isRed) {
        return [self, isRed] {
            settings_switches::onSwitchColor(isRed);
            if (self) self->_rebuild();
        };
    };
    showSimpleOptionDialog(this, s.money_color_title(),
                           {{s.money_color_red_spend(), choose(true), std::nullopt},
                            {s.money_color_green_spend(), choose(false), std::nullopt}});
}

void SettingsPage::_showSecurityProtectSheet() {
    vibrate::vibrate_click();
    QPointer<SettingsPage> self(this);
    // The sheet reports the new type later, perhaps after the page is gone. The value goes into
    // the field first, because the rebuild draws the lock symbols from it.
    SettingsRoutes::instance().securitySheet(this, [self](int type) {
        if (!self) return;
        self->_protectType = type;
        self->_rebuild();
    });
}

void SettingsPage::_openCategories() {
    // Returning here keeps the current book from being asked for and the page from being created
    // without a login.
    if (!AccountManager::checkLogin()) return;
    gotoPage(this, new CategoryManagePage(0, BookManager::bookManager().currentBook()));
}
