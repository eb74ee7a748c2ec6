#pragma once

#include "ui/base/BasePage.h"

#include <QPointer>

class QStackedLayout;

// The root screen: always the home screen, with the lock screen laid over it
// when an app lock is set and due (at cold start, and after more than 60 s in
// the background).
class MainAppWidget : public BasePage {
    Q_OBJECT
public:
    static constexpr qint64 kLockAfterMs = 60000;

    explicit MainAppWidget(QWidget* parent = nullptr);
    ~MainAppWidget() override;

    int securityType() const { return _securityType; }
    bool isLocked() const { return !_lockPage.isNull(); }
    QWidget* homePage() const { return _homePage; }
    QWidget* lockPage() const { return _lockPage; }

    // Application lifecycle: Active is "resumed"; Inactive, Hidden and
    // Suspended count as "paused".
    void onLifecycle(Qt::ApplicationState state);

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    bool _needAuth() const;
    void _loadBioConfigs();
    void _loadQuickOpen();
    void _onAuthFinished(bool success);
    void _rebuild();

    QStackedLayout* _stack = nullptr;
    QPointer<QWidget> _homePage;
    QPointer<QWidget> _lockPage;
    int _securityType = -1;
    qint64 _lastAuthTime = -1;
};
