#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class OverlayRoute;
class VLSwitchWidget;

// The app-lock choice: biometrics (where offered), a four-digit PIN, or
// none. Every change is stored at once and reported through the callback;
// the sheet stays open after a switch and closes on "none".
class SecurityProtectOptionSheet : public QWidget {
    Q_OBJECT
public:
    explicit SecurityProtectOptionSheet(std::function<void(int type)> callback, QWidget* parent = nullptr);
    static OverlayRoute* show(QWidget* context, std::function<void(int type)> callback);

    int type() const { return _type; }

private:
    static QCoro::Task<> _toggleBio(QPointer<SecurityProtectOptionSheet> self);
    void _toggleCode();
    void _onCodeSet(const QString& pin);
    void _clearAuth();
    // Stores the type (and PIN); when the disk refuses, says so and keeps
    // showing the type in force.
    bool _store(int type, const std::optional<QString>& pin = std::nullopt);
    void _changed(int type);
    void _showState();

    std::function<void(int)> _callback;
    int _type = -1;
    VLSwitchWidget* _bioSwitch = nullptr;
    VLSwitchWidget* _codeSwitch = nullptr;
    QPointer<OverlayRoute> _codePopup;
};
