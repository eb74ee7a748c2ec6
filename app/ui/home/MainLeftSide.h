#pragma once

#include "ui/base/BasePage.h"
#include "ui/home/home_icons.h"
#include "utils/app_platform.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class NotifierWatch;
class QScrollArea;
class QVBoxLayout;
class WindowResizeWatch;

// What decides which entries the navigation column offers.
struct NavColumnContext {
    bool phoneMode = false;     // the window's shorter side is below 500
    bool landscape = false;     // wider than high
    bool desktopWidth = false;  // 1100 wide or more
    bool loggedIn = false;
    bool assetOn = true;
    bool baoxiaoOn = false;
    AppPlatform platform = currentAppPlatform();
};

struct NavEntry {
    QString key;  // the pane key
    QString title;
    HomeIcon icon;
    QString spokenLabel;  // empty: the title
};

// The navigation column beside the right pane of large windows, and the
// drawer of the phone home. A choice tells the owner the pane key through
// the pane-switch callback; "feedback" opens its page here instead. Outside
// phone mode the chosen entry is highlighted and choosing it again does
// nothing; in phone mode every choice is reported. A choice that replaces
// the pane's section is a way out of the form it may show: a changed form
// asks first, and the choice waits for the user's answer.
class MainLeftSide : public BasePage {
    Q_OBJECT
public:
    using PaneSwitch = std::function<void(const QString& key)>;
    using PaneShown = std::function<QWidget*()>;

    explicit MainLeftSide(PaneSwitch onSwitch = {}, QWidget* parent = nullptr);
    ~MainLeftSide() override;

    // The entries for the context, in their order.
    static std::vector<NavEntry> entriesFor(const NavColumnContext& context);

    // The section the owner's pane shows, which another choice replaces.
    void setPaneShown(PaneShown shown) { _paneShown = std::move(shown); }
    const QString& selectedKey() const { return _selectedKey; }
    // The single entry point of a selection.
    void _onTabIndex(const QString& key);
    // Rebuilds header and entries from the current login, switches and window.
    void rebuild();
    bool phoneMode() const;

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    NavColumnContext _context() const;
    QWidget* _buildHeader(bool phone);
    QWidget* _buildEntry(const NavEntry& entry, bool phone);
    void _onWindowResized();
    // Selects the entry without asking.
    void _select(const QString& key);

    PaneSwitch _onSwitch;
    PaneShown _paneShown;
    QString _selectedKey = QStringLiteral("bills");
    QScrollArea* _scroll;
    QWidget* _content = nullptr;
    QString _builtFor;  // the window facts the entries were built for
    WindowResizeWatch* _windowWatch;
    std::vector<std::unique_ptr<NotifierWatch>> _switchWatches;
};
