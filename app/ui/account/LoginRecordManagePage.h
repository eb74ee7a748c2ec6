#pragma once

#include "bean/LoginRecord.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QStackedLayout;

// One signed-in device: its name, when it logged in, and either the mark of
// this device or the button that ends that device's login.
class LoginRecordItemWidget : public QWidget {
    Q_OBJECT
public:
    LoginRecordItemWidget(const LoginRecord& record, std::function<void()> onDelete, QWidget* parent = nullptr);
};

// The devices signed in to the account, as the server lists them; any but
// this one can be signed out. Fetched each time the screen opens.
class LoginRecordManagePage : public BasePage {
    Q_OBJECT
public:
    explicit LoginRecordManagePage(QWidget* parent = nullptr);

    // Nothing until the first list arrived.
    const std::optional<std::vector<LoginRecord>>& records() const { return _records; }

protected:
    void onStart() override;

private:
    QCoro::Task<> _refresh();
    void _confirmDelete(int index);
    QCoro::Task<> _doDelete(LoginRecord record, int index);
    void _showTips();
    void _rebuild();

    QStackedLayout* _stack = nullptr;
    QScrollArea* _scroll = nullptr;
    std::optional<std::vector<LoginRecord>> _records;
};
