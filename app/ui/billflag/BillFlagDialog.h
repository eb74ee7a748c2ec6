#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class VLSwitchWidget;
class QWidget;

// The editor of a bill's two flag bits (not counted in income and spending,
// not counted in the budget), shown in a sheet. It also carries the master
// switch of the whole feature: switching it off, once confirmed, turns the
// feature off for the user and tells the server. It saves no bill: the
// result goes back to the opener through the callback, once, after the
// sheet has closed.
class BillFlagDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNotCount = 1;   // not counted in income and spending
    static constexpr int kNotBudget = 2;  // not counted in the budget

    // enabled: the feature switch; flags: the edited bits, 0 when disabled.
    using Callback = std::function<void(bool enabled, int flags)>;

    // billType 1 (income) hides the budget option.
    BillFlagDialog(int flag, int billType, Callback callback, QWidget* parent = nullptr);

    int flag() const { return _flag; }
    bool billflag() const { return _billflag; }

    // The help page that explains the flags.
    static QString guideUrl();

private:
    QWidget* _buildHeader();
    QWidget* _buildCheckRow(const QString& title, int bit, const char* objectName);
    QWidget* _buildGuideLink();
    void _toggle(int bit);
    void _onSwitchChanged();
    void _turnOffFeature();
    void _confirm();
    void _refresh();

    int _flag;
    int _billType;
    Callback _callback;
    bool _billflag = true;
    bool _confirmed = false;
    VLSwitchWidget* _switch = nullptr;
    QCheckBox* _notCount = nullptr;
    QCheckBox* _notBudget = nullptr;
};
