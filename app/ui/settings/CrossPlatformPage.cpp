/*
 * Shows where else the app is available: a card that opens a page, and the page itself with
 * introduction cards, a login devices row and a list of platforms. The list comes from
 * getPlatforms, which marks each entry visible or not for the running platform; the page skips the
 * hidden ones and sends a tap on a row to openLink. Theme, layout size and login state are read
 * while the widgets are built, so later changes do not rearrange an open page. A separate helper
 * decides whether a store rating may be shown.
 */
#include "ui/settings/CrossPlatformPage.h"

#include "account/AccountManager.h"
#include "core/Clock.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/image/NetworkImageWrapper.h"
#include "ui/settings/SettingsItemIcons.h"
#include "ui/settings/SettingsRoutes.h"
#include "ui/settings/settings_kit.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "utils/functions.h"
#include "build_settings.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cross_platform_detail {

QString resourceHost() { return QString::fromUtf8(build_settings::kPublicImageHost); }

using settings_kit::docsUrl;
using settings_kit::resourceUrl;
using settings_kit::text;

// An introduction card of the header: icon, title and hint on a tinted box.
class IntroCard : public QWidget {
public:
    // The large form is for tablet and desktop: 24 instead of 12 at the sides, a 48 instead of 32
    // pixel icon, and a bold title of size 18.
    IntroCard(const QString& icon, const QString& title, const QString& hint, bool large, QWidget* parent)
        : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        const int pad = large ? 24 : 12;
        row->setContentsMargins(pad, large ? 24 : 24, pad, large ? 24 : 24);
        row->setSpacing(12);
        const int size = large ? 48 : 32;
        row->addWidget(new NetworkImageWrapper(resourceUrl(icon), size, size, this));
        auto* texts = new QVBoxLayout();
        texts->setSpacing(4);
        TextStyle titleStyle = large ? theme().bodyLarge.withSize(18).withWeight(QFont::Bold)
                                     : theme().bodyLarge.withWeight(QFont::DemiBold);
        texts->addWidget(text(title, titleStyle, this));
        texts->addWidget(text(hint, buildHintTextStyle(), this));
        row->addLayout(texts, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // A tenth of the accent colour, so the page background shows through and the tint suits
        // light and dark themes alike.
        p.setBrush(withAlpha(theme().scheme.secondary, 0.1));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

}  // namespace cross_platform_detail

bool CrossPlatformItem::isAddress() const {
    return link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://"));
}

// The icon field holds only a file name: "logindevice_mac2.svg" is looked up as
// "/app/logindevice_mac2.svg".
QString CrossPlatformItem::getIcon() const { return settings_kit::resourceUrl(QStringLiteral("/app/") + icon); }

namespace appstore_helper {

// True only on iOS and Android, for a signed-in user whose account is more than three days old.
bool showAppStoreScore(AppPlatform platform) {
    if (platform != AppPlatform::IOS && platform != AppPlatform::Android) return false;
    const auto& user = AccountManager::user();
    if (!user) return false;
    // An account without a registration time counts as registered just now, which makes the answer
    // false.
    const qint64 registered = user->time.value_or(Clock::nowSec());
    // 259200 seconds are 3 days of 86400. The comparison is strict, so an account exactly that old
    // still gets false.
    return Clock::nowSec() - registered > 259200;
}

}  // namespace appstore_helper

CrossPlatformWidget::CrossPlatformWidget(QWidget* parent) : TapArea(parent) {
    using namespace cross_platform_detail;
    setObjectName(QStringLiteral("crossPlatformCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    // Chosen once, when the card is built; a card that stays up through a theme change keeps its
    // picture.
    const QString image = theme().isDark() ? QStringLiteral("/app/ios_crossplatform2.png")
                                           : QStringLiteral("/app/ios_crossplatform_light.png");
    row->addWidget(new NetworkImageWrapper(resourceUrl(image), 128, 84, this));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    texts->addStretch(1);
    texts->addWidget(text(S::of().cross_platform_title(), theme().bodyLarge.withWeight(QFont::Bold), this));
    auto* hint = text(hintFor(currentAppPlatform()), theme().bodySmall, this);
    hint->setObjectName(QStringLiteral("crossPlatformHint"));
    texts->addWidget(hint);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addWidget(buildArrowIndicator(this));
    setOnTap([this] { gotoPage(this, new CrossPlatformPage()); });
}

// Every platform other than Android and Windows gets the Apple wording, so a new AppPlatform value
// needs its own branch if that text does not fit.
QString CrossPlatformWidget::hintFor(AppPlatform platform) {
    const S s = S::of();
    if (platform == AppPlatform::Android) return s.cross_platform_hint_android();
    if (platform == AppPlatform::Windows) return s.cross_platform_hint_windows();
    return s.cross_platform_hint_apple();
}

void CrossPlatformWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A local copy, so the changes below do not reach other users of the option background. Only
    // the fill is replaced; the rest of the shape stays as buildOptionBg gives it.
    BoxDecoration card = buildOptionBg();
    card.color = theme().cardColor;
    card.filled = true;
    card.paint(p, QRectF(rect()));
}

// Returns all eight entries whatever the platform, with the last field telling whether to show
// each. On iOS and macOS these are the two Apple entries and the "more" entry; elsewhere it is the
// first seven, without "more". Callers must test visible themselves.
std::vector<CrossPlatformItem> CrossPlatformPage::getPlatforms(AppPlatform platform) {
    using settings_kit::docsUrl;
    const S s = S::of();
    const bool apple = platform == AppPlatform::IOS || platform == AppPlatform::MacOS;
    return {
        {QStringLiteral("logindevice_apple.svg"), s.cross_platform_apple(), s.cross_platform_link_ios(), true},
        {QStringLiteral("logindevice_mac2.svg"), s.cross_platform_mac(), s.cross_platform_link_mac(), true},
        {QStringLiteral("logindevice_win.svg"), s.cross_platform_windows(),
         docsUrl(QStringLiteral("/change-log/change_log_pc.html")), !apple},
        {QStringLiteral("logindevice_and.svg"), s.cross_platform_android(), s.cross_platform_link_android(), !apple},
        {QStringLiteral("logindevice_andhd.svg"), s.cross_platform_androidhd(),
         docsUrl(QStringLiteral("/change-log/change_log_androidhd.html")), !apple},
        {QStringLiteral("logindevice_andwatch.svg"), s.cross_platform_android_watch(),
         s.cross_platform_link_android_watch(), !apple},
        {QStringLiteral("logindevice_hm.svg"), s.cross_platform_hongmeng(), s.cross_platform_link_hongmeng(), !apple},
        {QStringLiteral("logindevice_more.svg"), s.cross_platform_more(), cross_platform_detail::resourceHost(), apple},
    };
}

// A link may hold a sentence instead of an address, since most come from the translations; such
// text is shown in a toast so the user can read it.
void CrossPlatformPage::openLink(const CrossPlatformItem& item) {
    if (item.isAddress()) {
        functions::openUrl(item.link);
    } else {
        functions::toast(item.link, 3000);
    }
}

CrossPlatformPage::CrossPlatformPage(QWidget* parent) : BasePage(parent) {
    using namespace cross_platform_detail;
    setObjectName(QStringLiteral("crossPlatformPage"));
    setAutoFillBackground(true);
    const S s = S::of();
    // Decided once, in the constructor. The icon sizes, the card form and the scroll bar policy
    // below all follow from it and stay when the window is resized later.
    const bool mobile = !Responsive::isTablet(this) && !Responsive::isDesktop(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("crossPlatformScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(mobile ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    AppBarOptions o;
    o.tapScrollToTop = true;
    // The bar needs the scroll area for its tap to top, so the scroll area is created first,
    // although the bar is added to the column before it.
    o.scrollArea = scroll;
    col->addWidget(new VLAppBar(s.cross_platform_title(), o, this));
    col->addWidget(scroll, 1);

    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("crossPlatformList"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 24, 0, 24);
    rows->setSpacing(0);

    // Header: two introduction cards.
    auto* header = new QHBoxLayout();
    header->setContentsMargins(12, 0, 12, 0);
    header->setSpacing(12);
    header->addWidget(new IntroCard(QStringLiteral("/app/crossplatform_intro1.svg"), s.cross_platform_intro1_title(),
                                    s.cross_platform_intro1_hint(), !mobile, list),
                      1);
    header->addWidget(new IntroCard(QStringLiteral("/app/crossplatform_intro2.svg"), s.cross_platform_intro2_title(),
                                    s.cross_platform_intro2_hint(), !mobile, list),
                      1);
    rows->addLayout(header);

    // Wraps a row in a box with the common side margins of 12; above is the gap to whatever comes
    // before it. It captures the local layout pointer by reference, so it must not be kept beyond
    // the constructor.
    auto addCardRow = [&](QWidget* row, int above) {
        auto* box = new QHBoxLayout();
        box->setContentsMargins(12, above, 12, 0);
        box->addWidget(row);
        rows->addLayout(box);
    };
    // Checked only while building: a user who signs in with this page open sees the row when the
    // page is next created.
    if (AccountManager::isLogin()) {
        VLListTile::Options lo;
        lo.leading = new SettingsItemIcons(QStringLiteral("setting_loginrecord"), false, mobile);
        lo.trailing = buildArrowIndicator(nullptr);
        lo.shape = buildOptionBg().radii;
        lo.onTap = [this] { gotoPage(this, SettingsRoutes::instance().loginRecords()); };
        auto* devices = new VLListTile(s.login_record_manage(), lo, list);
        devices->setObjectName(QStringLiteral("crossPlatformLoginDevices"));
        addCardRow(devices, 24);
    }
    auto* heading = text(s.cross_platform_platform_group(), theme().bodySmall, list);
    heading->setObjectName(QStringLiteral("crossPlatformHeading"));
    auto* headingBox = new QHBoxLayout();
    headingBox->setContentsMargins(16, 24, 16, 8);
    headingBox->addWidget(heading);
    rows->addLayout(headingBox);

    int index = 0;
    for (const CrossPlatformItem& item : getPlatforms()) {
        // Counted before hidden entries are skipped, so an entry keeps its object name on every
        // platform. On iOS the rows are named with 0, 1 and 7.
        const int i = index++;
        if (!item.visible) continue;
        VLListTile::Options po;
        po.leading = new NetworkImageWrapper(item.getIcon(), mobile ? 24 : 32, mobile ? 24 : 32);
        auto* link = text(s.cross_platform_link(), theme().bodySmall.withColor(theme().scheme.secondary), nullptr);
        link->setWordWrap(false);
        po.trailing = link;
        po.shape = buildOptionBg().radii;
        // The item is captured by value because the list from getPlatforms is gone after the loop,
        // while the tap comes later.
        po.onTap = [item] { openLink(item); };
        auto* row = new VLListTile(item.name, po, list);
        row->setObjectName(QStringLiteral("crossPlatformItem.%1").arg(i));
        // The heading already leaves 8 below itself, so the first row adds no gap. This relies on
        // entry 0 being visible on every platform; if it were hidden, the first row shown would
        // get 12 more.
        addCardRow(row, i == 0 ? 0 : 12);
    }
    // Takes up spare height, so a short list stays at the top instead of spreading its rows.
    rows->addStretch(1);
    // Set last, since QScrollArea expects the widget's layout to be in place by then. It also
    // takes ownership of the list, which had no parent until here.
    scroll->setWidget(list);
}
