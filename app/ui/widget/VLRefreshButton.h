#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <functional>

class CircularProgress;

// The click rule of refresh buttons: at most one accepted click per
// minClickInterval milliseconds; the first click is always accepted.
struct RefreshClickGate {
    qint64 lastClickTime = 0;
    qint64 minClickInterval = 2500;

    // Whether a click at now counts; an accepted click starts a new interval.
    bool accept(qint64 now);
};

// The shared state of the refresh buttons of desktop pages (phones pull the
// list instead). While the page loads the icon gives way to a 20 x 20
// spinner; clicks faster than one per 2.5 s are refused with a toast. The
// busy state takes no part in the click rule: an accepted click while the
// spinner shows still runs onPressed.
class VLRefreshButtonBase : public QAbstractButton {
    Q_OBJECT
public:
    explicit VLRefreshButtonBase(std::function<void()> onPressed = {}, QWidget* parent = nullptr);

    bool isRefreshing() const { return _refreshing; }
    // Sets the busy state and redraws, only when it changes.
    void updateRefreshState(bool refreshing);
    void startRefresh() { updateRefreshState(true); }
    void stopRefresh() { updateRefreshState(false); }
    void setOnPressed(std::function<void()> onPressed) { _onPressed = std::move(onPressed); }

    const RefreshClickGate& gate() const { return _gate; }
    // How often the face was redrawn for a state change (diagnostics, tests).
    int stateRedraws() const { return _stateRedraws; }
    QSize sizeHint() const override;

protected:
    // The colour of the refresh icon.
    virtual QColor iconColor() const = 0;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // The face: the icon, or the spinner while refreshing.
    void buildContent(QPainter& p, const QColor& iconColor);
    void callbackOnClick();

    int _diameter;

private:
    std::function<void()> _onPressed;
    RefreshClickGate _gate;
    bool _refreshing = false;
    int _stateRedraws = 0;
    CircularProgress* _spinner;
};

// The refresh button of an app bar, in the bar's icon colour.
class VLRefreshAppBarButton : public VLRefreshButtonBase {
    Q_OBJECT
public:
    explicit VLRefreshAppBarButton(std::function<void()> onPressed = {}, QWidget* parent = nullptr);

protected:
    QColor iconColor() const override;
};

// A small round floating refresh button in the secondary colour (desktop
// home, above its add button).
class VLRefreshFloatingActionButton : public VLRefreshButtonBase {
    Q_OBJECT
public:
    explicit VLRefreshFloatingActionButton(std::function<void()> onPressed = {}, QWidget* parent = nullptr);

protected:
    QColor iconColor() const override;
    void paintEvent(QPaintEvent* e) override;
};
