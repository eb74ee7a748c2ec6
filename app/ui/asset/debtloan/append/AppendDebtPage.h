#pragma once

#include "account/SignInScope.h"
#include "bean/Asset.h"
#include "bean/Bill.h"
#include "ui/asset/debtloan/append/AppendDebtPresenter.h"
#include "ui/asset/debtloan/debt_form.h"
#include "ui/base/BasePage.h"

#include <memory>
#include <optional>

class ProcessButton;
class QLineEdit;

// More money borrowed on a debt or lent on a loan, as one bill of type 6 or
// 7; or such a bill edited. Closes once the bill reached the server.
class AppendDebtPage : public BasePage, public AppendDebtView {
    Q_OBJECT
public:
    static AppendDebtPage* forRecord(const Asset& record);
    static AppendDebtPage* forBill(const Bill& bill);
    // The editor of borrowing and lending bills in the bill screens.
    static void editBill(QWidget* from, const Bill& bill);

    bool isEditing() const { return _editBill.has_value(); }
    bool isBorrowed() const { return _borrowed; }
    bool isBusy() const { return _busy; }
    const std::optional<Asset>& record() const { return _record; }
    DebtFormRows* rows() const { return _rows; }
    AppendDebtPresenterImpl* presenter() const { return _presenter.get(); }

    void _onSave();
    void onFinished(bool success) override;

protected:
    void onStart() override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    AppendDebtPage(std::optional<Asset> record, std::optional<Bill> bill);
    void _loadEditAssets();

    const std::optional<Bill> _editBill;
    std::optional<Asset> _record;
    const bool _borrowed;
    bool _showTime = false;
    bool _busy = false;
    // The sign-in the form was opened in: it saves into no other.
    SignInScope _signIn;
    std::unique_ptr<AppendDebtPresenterImpl> _presenter;
    DebtFormRows* _rows = nullptr;
    DebtFormRows::DateRow* _time = nullptr;
    QLineEdit* _name = nullptr;
    QLineEdit* _money = nullptr;
    QLineEdit* _remark = nullptr;
    ProcessButton* _save = nullptr;
};
