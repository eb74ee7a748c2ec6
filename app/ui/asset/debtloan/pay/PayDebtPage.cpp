/*
 * Builds the form for paying back a borrowed debt or collecting lent money and hands the entries
 * to the presenter. A save passes the busy, sign-in and picture checks, then reads the amounts and
 * starts the presenter, which answers through onFinished. That answer closes the page or frees the
 * button again. Whether the record is borrowed is settled at construction and picks both the
 * wording and the bill type.
 */
#include "ui/asset/debtloan/pay/PayDebtPage.h"

#include "account/AccountManager.h"
#include "core/Clock.h"
#include "core/UserApiConfigs.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "widgetkit/WidgetKit.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

PayDebtPage::PayDebtPage(const Asset& record, QWidget* parent)
    : BasePage(parent), _record(record), _borrowed(record.stype == Asset::STYPE_BORROWED) {
    setObjectName(QStringLiteral("payDebtPage"));
    _presenter = std::make_unique<PayDebtPresenterImpl>(this);
    if (AccountManager::isLogin()) _showTime = UserApiConfigs::isBillTimeOpen();
    const S s = S::of();
    QVBoxLayout* col = debt_form::buildScaffold(this, _borrowed ? s.title_pay_debt() : s.title_pay_loan(), "payDebtForm");
    // Kept so that onFinished can reach every input of the form when it locks them.
    _form = col->parentWidget();
    _rows = new DebtFormRows(this, col);
    col->addSpacing(12);
    QLineEdit* name = _rows->addTextRow(s.title_debtloan_name(), "payName", 16, false);
    name->setText(record.name.value_or(QString()));
    _money = _rows->addMoneyRow(s.title_pay_money(), "payMoney");
    _interest = _rows->addMoneyRow(_borrowed ? s.title_lixi_outcome_money() : s.title_lixi_income_money(),
                                   "payInterest");
    col->addSpacing(12);
    _remark = _rows->addRemarkRow("payRemark");
    DebtFormRows::chain({_money, _interest, _remark});
    _rows->addImageRow(_borrowed ? s.title_debt_pay_image() : s.title_loan_pay_image(), "payImageRow", std::nullopt);
    _rows->addAccountRow(_borrowed ? s.title_pay_debt_account() : s.title_pay_loa_account(),
                         _borrowed ? s.hint_pay_debt_account() : s.hint_pay_loan_account(), "payAccountRow");
    _time = _rows->addDateRow(_borrowed ? s.title_pay_debt_date() : s.title_pay_loan_date(), "payTimeRow",
                              Clock::now(), _showTime);
    col->addSpacing(24);
    _save = new ProcessButton(s.common_save(), [this] { _onSave(); }, {}, this);
    _save->setObjectName(QStringLiteral("paySave"));
    col->addWidget(_save);
    col->addStretch(1);
}

void PayDebtPage::mousePressEvent(QMouseEvent* e) {
    _rows->dropFocus();
    BasePage::mousePressEvent(e);
}

void PayDebtPage::_onSave() {
    // Stays set until onFinished reports a failure, so a second press cannot start another save
    // during the upload.
    if (_busy) return;
    if (!_signIn.checkSave()) return;
    const S s = S::of();
    if (!ImagePanelWidget::checkPrepared(_rows->imagePanel())) return;
    // A typed sign is dropped, so -50 counts as 50: the bill type carries the direction.
    const double amount = std::fabs(debt_form::typedMoney(_money));
    const double interest = std::fabs(debt_form::typedMoney(_interest));
    // The negated comparisons refuse NaN as well as zero. One figure is enough: amount 0 with
    // interest 5 goes on and makes an interest bill alone.
    if (!(amount > 0) && !(interest > 0)) {
        functions::toast(s.alert_no_money());
        _money->setFocus();
        return;
    }
    _busy = true;
    _save->setLoading(true);
    unawaited(_presenter->savePayBill(_record, _rows->account(), amount, interest,
                                      _borrowed ? Bill::TYPE_DEBT_REPAY : Bill::TYPE_DEBT_COLLECT,
                                      _remark->text().trimmed(), _time->value.value_or(Clock::now()).toSecsSinceEpoch(),
                                      _rows->imagePanel()->getImageKeys()));
}

void PayDebtPage::onFinished(bool success) {
    if (success) {
        unawaited(WidgetKit::refreshWidgetKit());
        closeRoute(this);
        return;
    }
    _busy = false;
    _save->setLoading(false);
    // The bills are stored: what the form shows is what goes out again.
    if (!_presenter->storedBills().isEmpty()) {
        // Without stored bills the inputs stay open for correction. The save button and its own
        // children are left enabled, so the upload can be tried again.
        for (QWidget* w : _form->findChildren<QWidget*>())
            if (w != _save && !_save->isAncestorOf(w)) w->setEnabled(false);
    }
}
