/*
 * Decides how a web address is opened and builds the pages that carry it. Mobile platforms get a
 * page inside the application, the others hand the address to the system. The base page stacks a
 * top bar over a body and keeps the address, which the ordinary page tidies when asked for its
 * load address. The feedback page adds the data for its forum: user, device and package facts
 * gathered into one JSON object, then turned into request bytes.
 */
#include "ui/webview/WebPages.h"

#include "account/AccountManager.h"
#include "build_settings.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/image/PageTopBar.h"
#include "ui/theme/ThemeManager.h"
#include "utils/PackageUtils.h"
#include "utils/functions.h"
#include "utils/money/VLMoneyFormatter.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

QString webHomeUrl() { return QString::fromUtf8(build_settings::kWebHomeUrl); }

// A missing address ends in a toast on every platform, before the platform is looked at. An empty
// but present one passes that check and is opened like any other.
void openWebPage(QWidget* context, const std::optional<QString>& title, const std::optional<QString>& address) {
    if (!address) {
        functions::toast(S::of().not_support());
        return;
    }
    if (BaseWebViewPage::hasWebView(currentAppPlatform())) {
        gotoPage(context, new WebViewPage(webHomeUrl(), title, *address));
        return;
    }
    functions::openUrl(*address);
}

BaseWebViewPage::BaseWebViewPage(QString homeUrl, std::optional<QString> title, QString url, QWidget* parent)
    : BasePage(parent), _homeUrl(std::move(homeUrl)), _title(std::move(title)), _url(std::move(url)) {
    const ThemeData& t = themeProvider().current();
    // A plain child widget paints no background of its own; this fills the page with its palette's
    // window colour.
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new PageTopBar(t.appBarBackground, t.appBarIcons, this);
    _bar->addLeading(QStringLiteral("‹"), QStringLiteral("webBack"), [this] { _onBack(); });
    _bar->addAction(QStringLiteral("✕"), QStringLiteral("webClose"), [this] { closeRoute(this); });
    _bar->setTitle(_title.value_or(QString()));
    column->addWidget(_bar);
    auto* body = new QLabel(QStringLiteral("暂未支持"), this);
    body->setObjectName(QStringLiteral("webNotSupported"));
    body->setAlignment(Qt::AlignCenter);
    column->addWidget(body, 1);
}

void BaseWebViewPage::onStart() { qDebug() << "web page start"; }

void BaseWebViewPage::_onBack() { closeRoute(this); }

bool BaseWebViewPage::hasWebView(AppPlatform platform) {
    return platform == AppPlatform::Android || platform == AppPlatform::IOS;
}

bool BaseWebViewPage::isOtherAppLink(const QString& url, AppPlatform platform) {
    if (url.startsWith(QLatin1String("weixin://"))) return true;
    if (platform == AppPlatform::IOS && url.startsWith(QLatin1String("itms-appss://"))) return true;
    return platform == AppPlatform::Android && url.startsWith(QLatin1String("market://"));
}

QString WebViewPage::loadUrl() const { return PackageUtils::beautyWebUrl(url()); }

// No title is passed, so the top bar shows an empty one.
TuCaoPage::TuCaoPage(QString url, QWidget* parent) : BaseWebViewPage(webHomeUrl(), std::nullopt, std::move(url), parent) {}

QString TuCaoPage::forumUrl() {
    return QString::fromUtf8(build_settings::kFeedbackProductUrl) + QStringLiteral("?d-wx-push=1");
}

TuCaoPage::DeviceFacts TuCaoPage::currentDevice() {
    DeviceFacts d;
    d.platform = currentAppPlatform();
    d.locale = QLocale::system();
    return d;
}

namespace {

QString clientInfo(const TuCaoPage::DeviceFacts& d) {
    switch (d.platform) {
    case AppPlatform::Android: return d.brand + QLatin1Char(' ') + d.model;
    case AppPlatform::IOS: return d.model + QLatin1Char(' ') + d.systemName;
    case AppPlatform::Windows: return QStringLiteral("Windows");
    case AppPlatform::MacOS: return QStringLiteral("MacOS");
    case AppPlatform::Linux: return QStringLiteral("Linux");
    default: return QStringLiteral("UNKNOWN");
    }
}

// Desktop platforms give an empty text, so the "os" field is still sent.
QString osText(const TuCaoPage::DeviceFacts& d) {
    if (d.platform == AppPlatform::Android) return QStringLiteral("Android ") + d.systemVersion;
    if (d.platform == AppPlatform::IOS) return d.systemVersion;
    return {};
}

std::string text(const QString& s) { return s.toStdString(); }

}  // namespace

// Without a user the name, picture and id fields are left out altogether; the client fields are
// set either way.
Json TuCaoPage::_loadParams(const DeviceFacts& device) {
    Json params = Json::object();
    if (const auto& user = AccountManager::user()) {
        // A missing name or picture is sent as an empty text.
        params["nickname"] = text(user->name.value_or(QString()));
        params["avatar"] = text(user->avatar.value_or(QString()));
        QString openId = user->id;
        // Only the first "u" is replaced, wherever it stands: "u12u" becomes "tc12u", and an id
        // without one is sent unchanged. The edit is made on a copy, so the account's own id stays
        // as it is.
        const int u = openId.indexOf(QLatin1Char('u'));
        if (u >= 0) openId.replace(u, 1, QStringLiteral("tc"));
        params["openid"] = text(openId);
    }
    const PackageInfo package = PackageUtils::getPackageInfoCompat();
    params["clientInfo"] = text(clientInfo(device));
    params["clientVersion"] = text(package.version + QLatin1Char('-') + package.buildNumber);
    params["os"] = text(osText(device));
    // A locale without a currency code sends the word "null" rather than an empty value.
    const QString code = VLMoneyFormatter::getLocalCode(device.locale).value_or(QStringLiteral("null"));
    // One call with all five texts fills the places in a single pass, so a percent sign and digit
    // inside a package or market name is not taken for a place. A German locale in Germany ends in
    // "lang=de;country=DE".
    params["customInfo"] = text(QStringLiteral("package_%1/market_%2;code=%3;lang=%4;country=%5")
                                    .arg(package.packageName, PackageUtils::getMarket(), code,
                                         QLocale::languageToCode(device.locale.language()),
                                         QLocale::territoryToCode(device.locale.territory())));
    return params;
}

QByteArray TuCaoPage::requestBody(const Json& params) { return QByteArray::fromStdString(jsonutil::dump(params)); }
