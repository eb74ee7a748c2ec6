#pragma once

#include "ui/base/BasePage.h"
#include "ui/home/home_switches.h"
#include "ui/settings/settings_providers.h"

#include <QPointer>
#include <memory>
#include <optional>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class VLAppBar;

// The combined settings-and-about screen: rounded groups of rows (other
// platforms, theme, currency, feature switches, import and export, clearing
// and categories, the app lock, money colours, labs, guide, version) and the
// device line. Four quick taps on the title open the operation log.
class SettingsPage : public BasePage {
    Q_OBJECT
public:
    static constexpr int kLoadDelayMs = 250;

    explicit SettingsPage(QWidget* parent = nullptr);
    ~SettingsPage() override;

    bool isLoaded() const { return _loaded; }
    const std::optional<QString>& versionText() const { return _versionText; }
    // The device text a tap on the device line copies (for support).
    QString getDeviceInfo() const;
    // What the device line shows: the screen's size in the user's words.
    QString screenSizeText() const;

    // A tap on the title bar (after its scroll to the top).
    void onClickAppBar();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onEnd() override;

private:
    void _load();
    void _loadVersion();
    void _rebuild();
    void _watchHolders();
    void _unwatchHolders();
    QWidget* _buildList();

    void _showThemeOption();
    void _switchMoneyColor();
    void _showSecurityProtectSheet();
    void _openCategories();

    bool _loaded = false;
    bool _billTime = false;
    bool _billImage = true;
    bool _billFlag = true;
    bool _coupon = true;
    bool _quickOpen = false;
    bool _expandSubList = true;
    bool _thousands = false;
    int _protectType = -1;
    std::optional<QString> _versionText;
    int _tapCount = 0;
    qint64 _lastTapMs = -1;

    QStackedLayout* _stack = nullptr;
    QWidget* _loadedBox = nullptr;
    VLAppBar* _bar = nullptr;
    QScrollArea* _scroll = nullptr;

    // Watched holders and what they call back.
    QString _holderUser;
    std::shared_ptr<settings_page::MultiCurrencyNotifier> _multiCurrency;
    std::shared_ptr<settings_page::BaseCurrencyNotifier> _baseCurrency;
    std::shared_ptr<home_page::BoolNotifier> _assetSwitch;
    std::shared_ptr<home_page::BoolNotifier> _baoxiaoSwitch;
    std::shared_ptr<home_page::BoolNotifier> _budgetEntry;
    ChangeNotifier::Listener _onHolder;
};
