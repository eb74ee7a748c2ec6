#pragma once

#include "account/SignInScope.h"
#include "bean/Asset.h"
#include "ui/asset/debtloan/debt_form.h"
#include "ui/asset/debtloan/pay/PayDebtPresenter.h"
#include "ui/base/BasePage.h"

#include <memory>

class ProcessButton;
class QLineEdit;

// Repaying a borrowed debt or collecting money lent, with optional
// interest, as local bills. Closes once the bills reached the server; after
// a failed upload the stored bills stay as they are (the inputs lock) and
// another save uploads them again.
class PayDebtPage : public BasePage, public PayDebtView {
    Q_OBJECT
public:
    explicit PayDebtPage(const Asset& record, QWidget* parent = nullptr);

    bool isBorrowed() const { return _borrowed; }
    bool isBusy() const { return _busy; }
    DebtFormRows* rows() const { return _rows; }
    PayDebtPresenterImpl* presenter() const { return _presenter.get(); }

    void _onSave();
    void onFinished(bool success) override;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    const Asset _record;
    const bool _borrowed;
    bool _showTime = false;
    bool _busy = false;
    // The sign-in the form was opened in: it saves into no other.
    SignInScope _signIn;
    std::unique_ptr<PayDebtPresenterImpl> _presenter;
    DebtFormRows* _rows = nullptr;
    DebtFormRows::DateRow* _time = nullptr;
    QWidget* _form = nullptr;
    QLineEdit* _money = nullptr;
    QLineEdit* _interest = nullptr;
    QLineEdit* _remark = nullptr;
    ProcessButton* _save = nullptr;
};
