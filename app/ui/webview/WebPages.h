#pragma once

#include "core/json.h"
#include "ui/base/BasePage.h"
#include "utils/app_platform.h"

#include <QLocale>
#include <QString>
#include <optional>

class PageTopBar;

// Opens a help or information page. Without an address: the "not
// supported" toast. On phones an in-app web page; on every other system the
// address, with the client parameters, goes to the system browser.
void openWebPage(QWidget* context, const std::optional<QString>& title, const std::optional<QString>& address);

// The maker's web home page, where the history of an in-app page ends.
QString webHomeUrl();

// The common web screen: a top bar with back and close controls and the
// page's title. The web view exists only on Android and iOS; this build
// shows the "not supported" text in its place and prepares nothing.
class BaseWebViewPage : public BasePage {
    Q_OBJECT
public:
    BaseWebViewPage(QString homeUrl, std::optional<QString> title, QString url, QWidget* parent = nullptr);

    const QString& homeUrl() const { return _homeUrl; }
    const QString& url() const { return _url; }

    // Links of other applications that the system is asked to open instead
    // of the web view: "weixin://" everywhere, "itms-appss://" on iOS,
    // "market://" on Android.
    static bool isOtherAppLink(const QString& url, AppPlatform platform);
    // Whether this system has the web view.
    static bool hasWebView(AppPlatform platform);

protected:
    void onStart() override;
    // Back: with no history inside the page, closes the screen.
    void _onBack();

    PageTopBar* _bar = nullptr;

private:
    QString _homeUrl;
    std::optional<QString> _title;
    QString _url;
};

// A page of the maker's sites, loaded with the client parameters.
class WebViewPage : public BaseWebViewPage {
    Q_OBJECT
public:
    using BaseWebViewPage::BaseWebViewPage;
    // What the web view would load: the address with the client parameters.
    QString loadUrl() const;
};

// The feedback page on the outside feedback forum, handed the user's and
// the device's details by POST.
class TuCaoPage : public BaseWebViewPage {
    Q_OBJECT
public:
    explicit TuCaoPage(QString url = {}, QWidget* parent = nullptr);

    struct DeviceFacts {
        AppPlatform platform = AppPlatform::Linux;
        QString brand, model, systemName, systemVersion;  // phones only
        QLocale locale;
    };
    // The feedback members, in the order the forum reads them; the user's
    // three only when somebody is logged in.
    static Json _loadParams(const DeviceFacts& device);
    static DeviceFacts currentDevice();
    // The forum's product page with the push query.
    static QString forumUrl();
    // The UTF-8 JSON body of the POST.
    static QByteArray requestBody(const Json& params);
};
