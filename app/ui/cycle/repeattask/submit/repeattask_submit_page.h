#pragma once

#include "account/SignInScope.h"
#include "bean/Asset.h"
#include "bean/Book.h"
#include "bean/Category.h"
#include "bean/RepeatTask.h"
#include "ui/base/BasePage.h"
#include "ui/cycle/repeattask/submit/bill_money_input_dialog.h"

#include <QCoroTask>
#include <QPointer>
#include <optional>

class BillFlagSettingWidget;
class OverlayRoute;
class ImagePanelWidget;
class ProcessButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The form of a recurring task: its schedule (start, rule, end) and the bill
// the server makes at each run. Save sends the task and stores what the
// server answers; editing adds pause/resume and delete. Nothing is stored
// locally before the server has accepted it.
class RepeatTaskSubmitPage : public BasePage {
    Q_OBJECT
public:
    explicit RepeatTaskSubmitPage(std::optional<RepeatTask> task = std::nullopt, QWidget* parent = nullptr);

    bool isEditing() const { return _task.has_value(); }

    // The form's state, for the screen's own rows and for tests.
    const std::optional<QString>& startDate() const { return _start; }
    const std::optional<RepeatConfig>& repeat() const { return _repeat; }
    const std::optional<RepeatEnd>& end() const { return _end; }
    int billType() const { return _type; }
    const BillMoneyPair& money() const { return _money; }
    const std::optional<QString>& timeText() const { return _time; }
    std::optional<qint64> taskStatus() const { return _task ? _task->status : std::nullopt; }

    // The choices the pickers make (the rows call them after each answer).
    void setStart(const QDate& date);
    void setRepeat(const QString& type, const std::optional<QStringList>& values);
    void setEnd(const std::optional<RepeatEnd>& end);
    void setBook(const std::optional<Book>& book);
    void setType(int type);
    void setCategory(const std::optional<Category>& category);
    void setAccount(bool second, const std::optional<Asset>& asset);
    void setMoney(const BillMoneyPair& pair);
    void setTime(const QTime& time);

    // Checks the form and builds the task; nothing (after the toast of the
    // first failing check) when a check fails.
    std::optional<RepeatTask> buildTask();

    // The amount shown for each account and the hint line under the amount.
    double firstAccountAmount() const;
    double secondAccountAmount() const;
    QString moneyHint() const;
    QString currencyHint() const;

protected:
    void onStart() override;

private:
    void _loadInitData();
    void _refresh();
    void _refreshButtons();
    QWidget* _row(const char* name, const QString& title, QWidget* trailing, std::function<void()> onTap,
                  std::optional<QString> subTitle = std::nullopt);
    QLabel* _valueLabel(const std::optional<QString>& text);
    QWidget* _accountValue(const std::optional<Asset>& asset, double amount, bool positive);
    QString _currencySign() const;
    QString _moneyText(double value) const;
    void _takeFocus();
    void _closeTopRoute();

    void _chooseStart();
    void _chooseRepeat();
    void _chooseEnd();
    void _chooseEndDate();
    void _chooseEndCount();
    void _chooseBook();
    void _chooseType();
    void _chooseCategory();
    void _chooseAccount(bool second);
    void _chooseMoney();
    void _chooseTime();
    void _toggleImages();

    // Each request answers into a coroutine of its own that outlives the
    // form: what the server did is stored even after the user left.
    void _onSave();
    static QCoro::Task<> _doSave(QPointer<RepeatTaskSubmitPage> self, QString uid, Json task);
    void _startToggle();
    void _toggle();
    static QCoro::Task<> _doToggle(QPointer<RepeatTaskSubmitPage> self, QString uid, RepeatTask task);
    void _startDelete();
    void _doDelete();
    static QCoro::Task<> _deleteTask(QPointer<RepeatTaskSubmitPage> self, QPointer<OverlayRoute> loading, QString uid,
                                     qint64 taskId);

    std::optional<RepeatTask> _task;
    std::optional<QString> _start;
    std::optional<RepeatConfig> _repeat;
    std::optional<RepeatEnd> _end;
    std::optional<Book> _book;
    int _type = -1;
    std::optional<Category> _category;
    std::optional<Asset> _from;
    std::optional<Asset> _target;
    BillMoneyPair _money;
    std::optional<QString> _time;
    int _billFlag = 0;
    bool _imagesOpen = false;
    bool _showTime = false;
    bool _saving = false;
    // The sign-in the form was opened in: it saves into no other.
    SignInScope _signIn;
    bool _toggling = false;

    QVBoxLayout* _rows = nullptr;
    QWidget* _rowsBox = nullptr;
    QLineEdit* _remark = nullptr;
    BillFlagSettingWidget* _flagRow = nullptr;
    ImagePanelWidget* _imagePanel = nullptr;
    QWidget* _imageRow = nullptr;
    QVBoxLayout* _imageRowBox = nullptr;
    QWidget* _buttonsBox = nullptr;
    ProcessButton* _saveButton = nullptr;
    ProcessButton* _toggleButton = nullptr;
};
