#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class QGridLayout;
class QLabel;
class QVBoxLayout;
class OverlayRoute;
namespace lock_parts {
class PinDots;
}

// The lock screen the root lays over everything while the app lock is due.
// It is opaque and takes every click, wheel turn and key, so nothing of the
// ledger beneath shows or reacts. Type 1: the biometric panel; 2: the PIN
// panel; 3: the PIN panel with the biometric shortcut; other types: empty.
class LocalAuthPage : public QWidget {
    Q_OBJECT
public:
    LocalAuthPage(int type, std::function<void(bool passed)> callback, QWidget* parent = nullptr);
    int type() const { return _type; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void _focusPanel();

    int _type;
    QWidget* _panel = nullptr;
};

// The biometric panel: checks 200 ms after it shows, and again on demand.
class AuthPanelBio : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstCheckDelayMs = 200;
    AuthPanelBio(std::function<void(bool)> callback, QWidget* parent = nullptr);

private:
    static QCoro::Task<> _check(QPointer<AuthPanelBio> self);

    std::function<void(bool)> _callback;
};

// The PIN panel: four positions, the keypad and, with biometrics, the
// shortcut to the biometric check. Hardware digits, Backspace and Delete
// work as the keys do.
class AuthPanelCode : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstCheckDelayMs = 200;
    AuthPanelCode(bool withBio, std::function<void(bool)> callback, QWidget* parent = nullptr);

    // What the keys do; the keypad and the keyboard both come here.
    void tapNumber(const QString& digit);
    void tapDelete();
    int typedCount() const { return int(_typed.size()); }
    bool isWrong() const { return _wrong; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    static QCoro::Task<> _checkBio(QPointer<AuthPanelCode> self);
    void _showState();
    void _applyGaps();

    bool _withBio;
    std::function<void(bool)> _callback;
    QString _typed;
    bool _wrong = false;
    int _positions = 0;
    QLabel* _title = nullptr;
    lock_parts::PinDots* _dots = nullptr;
    QGridLayout* _keys = nullptr;
    QWidget* _bottomGap = nullptr;
};

// Help for users who cannot pass, or close. Signed in: log out (which also
// drops the lock). Signed out: clear this device's signed-out data behind a
// typed code, and only then the lock.
class LocalAuthErrorSheet : public QWidget {
    Q_OBJECT
public:
    explicit LocalAuthErrorSheet(QWidget* parent = nullptr);
    static OverlayRoute* show(QWidget* context);

private:
    void _clearAndLogOut();
    void _askToClearLocalData();
    void _clearLocalData();
};
