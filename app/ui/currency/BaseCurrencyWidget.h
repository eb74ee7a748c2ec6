#pragma once

#include "core/EventBus.h"
#include "ui/base/drawing.h"
#include "ui/settings/settings_providers.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class KitIconWidget;
class OverlayRoute;
class QLabel;
class Currency;

namespace base_currency {

// Asks the server to take the code as the user's base currency. Only when
// it answers 200: the user's switch is stored, the user's holder takes the
// code and "asset.refresh_local" then "bill.main_refresh_local" are sent.
// Any other answer changes nothing (the request layer shows its toast).
// Runs to its end even when the row that started it is gone, so what the
// device shows always follows what the server holds. True when changed.
QCoro::Task<bool> changeBaseCurrency(QString code);

}  // namespace base_currency

// The row that shows and changes the base currency, with the guide line
// under it. In the page form it heads the currency screen (bold title, no
// icon, 12 px above); otherwise it is a row of the settings page. The code
// shown is the signed-in user's holder: the row keeps no copy of its own.
class BaseCurrencyWidget : public QWidget {
    Q_OBJECT
public:
    explicit BaseCurrencyWidget(bool inPage, std::optional<CornerRadii> shape = std::nullopt,
                                QWidget* parent = nullptr);
    ~BaseCurrencyWidget() override;

    bool inPage() const { return _inPage; }
    QString shownCode() const;

private:
    void _chooseBase();
    void _switchBase(const Currency& chosen);
    QCoro::Task<> _doChangeBaseCurrency(QString code);
    void _showBaseCurrencyTips();
    void _watchSignedInUser();
    void _showCode();

    const bool _inPage;
    QLabel* _code = nullptr;
    KitIconWidget* _arrow = nullptr;
    std::shared_ptr<settings_page::BaseCurrencyNotifier> _holder;
    ChangeNotifier::Listener _listener;
    EventHandler _onAccountChange;
};
