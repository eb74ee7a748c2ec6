#pragma once

#include "account/SignInScope.h"
#include "bean/Asset.h"
#include "bean/Category.h"
#include "bean/Installment.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class ImagePanelWidget;
class KitButton;
class ProcessButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class VLSwitchWidget;

// Parts of the installment form that other screens build.
struct InstallmentRoutes {
    // The bill flag row for a bill type and its flags; every change passes
    // the new flags on. Empty: the form shows no flag row (the row also
    // stays away while the flag feature is switched off).
    std::function<QWidget*(QWidget* parent, int billType, int flags, std::function<void(int flags)> onChanged)>
        billFlagRow;

    static InstallmentRoutes& instance();
    static InstallmentRoutes defaults();
};

// The three-step band over every page of the form, the current step marked.
QWidget* buildInstallmentPageIndicator(QWidget* parent, int step);

// Step 1: the plan's name and the credit card it is booked on.
class InstallmentSubmitPage0 : public QWidget {
    Q_OBJECT
public:
    using OnNext = std::function<void(const QString& name, const Asset& account)>;
    explicit InstallmentSubmitPage0(OnNext onNext, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return _name; }
    const std::optional<Asset>& account() const { return _account; }
    void setAccount(const Asset& account);

private:
    void _pickAccount();
    void _next();

    OnNext _onNext;
    QLineEdit* _name = nullptr;
    QLabel* _accountText = nullptr;
    std::optional<Asset> _account;
};

// Step 2: the template of the planned bills.
class InstallmentSubmitPage1 : public QWidget {
    Q_OBJECT
public:
    using OnNext = std::function<void(const Category& category, const QString& remark,
                                      std::optional<QStringList> imageKeys, int billflag)>;
    InstallmentSubmitPage1(OnNext onNext, const QString& initialRemark, QWidget* parent = nullptr);

    QLineEdit* remarkField() const { return _remark; }
    ImagePanelWidget* imagePanel() const { return _imagePanel; }
    const std::optional<Category>& category() const { return _category; }
    void setCategory(const Category& category);

private:
    void _pickCategory();
    void _toggleImagePanel();
    void _refreshImageIndicator();
    void _next();

    OnNext _onNext;
    QLineEdit* _remark = nullptr;
    QLabel* _categoryText = nullptr;
    QVBoxLayout* _imageIndicator = nullptr;
    ImagePanelWidget* _imagePanel = nullptr;
    std::optional<Category> _category;
    bool _showImagePanel = false;
    int _billflag = 0;
};

// Step 3: amounts, periods, interest rules, the preview and saving. It
// completes the form's plan in place.
class InstallmentSubmitPage2 : public QWidget {
    Q_OBJECT
public:
    // After the first preview the save button shows this much later.
    static constexpr int kSaveButtonDelayMs = 1000;

    // The plan's card, category and pictures are the sign-in's the screen
    // was opened in: it is saved only while that sign-in lasts.
    InstallmentSubmitPage2(Installment& installment, const SignInScope& signIn, QWidget* parent = nullptr);

    QLineEdit* moneyField() const { return _money; }
    QLineEdit* countField() const { return _count; }
    QLineEdit* feeField() const { return _fee; }
    QLineEdit* doneField() const { return _done; }
    QLabel* moneyTips() const { return _moneyTips; }
    QLabel* feeTips() const { return _feeTips; }
    ProcessButton* saveButton() const { return _save; }
    bool isSaving() const { return _saving; }
    const std::optional<QDateTime>& startDate() const { return _start; }
    void setStartDate(const QDateTime& start);

    // The tip lines for the typed entries; nothing where no tip shows.
    static std::optional<QString> moneyTipText(double money, qint64 count, const QString& lefttype);
    static std::optional<QString> feeTipText(double fee, qint64 count, const QString& feetype, const QString& lefttype);

    void showPlan();
    void onSave();

private:
    void _refresh();
    bool _preCheck();
    qint64 _periodsDone() const;
    void _showDatePicker();
    void _showDoneTips();
    void _pickFeeType();
    void _pickLeftType();
    void _fileUnderExchangedCategory();
    static QCoro::Task<> _doSave(QPointer<InstallmentSubmitPage2> self, QString uid, Json plan);

    Installment& _installment;
    const SignInScope _signIn;
    std::optional<QDateTime> _start;
    bool _withTime = false;
    bool _previewNotOpened = true;
    bool _saving = false;
    VLSwitchWidget* _incount = nullptr;
    QLabel* _startText = nullptr;
    QLineEdit* _money = nullptr;
    QLineEdit* _count = nullptr;
    QLineEdit* _done = nullptr;
    QLineEdit* _fee = nullptr;
    QLabel* _moneyTips = nullptr;
    QLabel* _feeTips = nullptr;
    QLabel* _feeTypeText = nullptr;
    QLabel* _leftTypeText = nullptr;
    ProcessButton* _save = nullptr;
};

// The screen that creates a credit-card installment plan in three steps.
// Steps only move forward; leaving the screen discards the plan.
class InstallmentSubmitPage : public BasePage {
    Q_OBJECT
public:
    explicit InstallmentSubmitPage(QWidget* parent = nullptr);

    int step() const { return _step; }
    const Installment& installment() const { return _installment; }
    QWidget* stepPage() const { return _page; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void _showStep(int step);

    int _step = 0;
    // The sign-in the form was opened in: it saves into no other.
    SignInScope _signIn;
    Installment _installment = Installment::newInstance();
    QVBoxLayout* _body = nullptr;
    QWidget* _page = nullptr;
};
