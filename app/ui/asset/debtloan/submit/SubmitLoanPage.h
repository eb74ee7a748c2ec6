#pragma once

#include "account/SignInScope.h"
#include "bean/Asset.h"
#include "ui/asset/debtloan/debt_form.h"
#include "ui/asset/debtloan/submit/SubmitLoanPresenter.h"
#include "ui/base/BasePage.h"

#include <memory>
#include <optional>

class ProcessButton;
class QLineEdit;
class VLSwitchWidget;

// The form of a debt record: a new one (name, amount, remark, pictures,
// money account, dates, counted) whose first bill the server makes, or an
// existing one, of which only the name, the dates and the counting change.
class SubmitLoanPage : public BasePage, public SubmitLoanView {
    Q_OBJECT
public:
    static SubmitLoanPage* forNew(qint64 stype);
    static SubmitLoanPage* forEdit(const Asset& record);

    bool isEditing() const { return _edit.has_value(); }
    bool isBorrowed() const { return _borrowed; }
    bool isBusy() const { return _saving; }
    bool isCounted() const { return _counted; }
    DebtFormRows* rows() const { return _rows; }
    const std::optional<QDateTime>& startDate() const { return _start->value; }
    const std::optional<QDateTime>& endDate() const { return _end->value; }

    // The save button.
    void _onSave();
    void onSubmit(bool success) override;

    // The date sheets' limits around today: the start from 1 January eight
    // years back to the 1st of next month, the end up to the 1st of this
    // month five years ahead.
    static QDate earliestDate(const QDate& today);
    static QDate latestStartDate(const QDate& today);
    static QDate latestEndDate(const QDate& today);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    SubmitLoanPage(qint64 stype, std::optional<Asset> edit);
    Json _buildExtra(const QString& remark) const;

    const qint64 _stype;
    const std::optional<Asset> _edit;
    const bool _borrowed;
    bool _counted = true;
    bool _saving = false;
    // The sign-in the form was opened in: it saves into no other.
    SignInScope _signIn;
    std::unique_ptr<SubmitLoanPresenterImpl> _presenter;
    DebtFormRows* _rows = nullptr;
    DebtFormRows::DateRow* _start = nullptr;
    DebtFormRows::DateRow* _end = nullptr;
    QLineEdit* _name = nullptr;
    QLineEdit* _money = nullptr;
    QLineEdit* _remark = nullptr;
    VLSwitchWidget* _countSwitch = nullptr;
    ProcessButton* _save = nullptr;
};
