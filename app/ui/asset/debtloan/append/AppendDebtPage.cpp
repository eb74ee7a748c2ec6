/*
 * Runs a form that adds a borrowing or lending bill to a debt record, or edits such a bill. The
 * constructor builds the rows and fills them from the record or the bill; for an edit, the debt
 * record and money account are looked up in the ledger after onStart. Saving checks the sign-in,
 * the pictures and the amount in turn, then locks the form through _busy and hands the values to
 * the presenter. Its answer arrives in onFinished: success closes the page, failure unlocks it for
 * another try.
 */
#include "ui/asset/debtloan/append/AppendDebtPage.h"

#include "account/AccountManager.h"
#include "core/Clock.h"
#include "core/UserApiConfigs.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/widget/buttons.h"
#include "utils/VNotifier.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "ui/asset/debtloan/debt_store.h"
#include "ui/base/page_above.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

AppendDebtPage* AppendDebtPage::forRecord(const Asset& record) { return new AppendDebtPage(record, std::nullopt); }

AppendDebtPage* AppendDebtPage::forBill(const Bill& bill) { return new AppendDebtPage(std::nullopt, bill); }

void AppendDebtPage::editBill(QWidget* from, const Bill& bill) { openPageAbove(from, forBill(bill)); }

// _borrowed is worked out from the members, not from the parameters, which have been moved from by
// then. This relies on _editBill and _record being declared before it in the class.
AppendDebtPage::AppendDebtPage(std::optional<Asset> record, std::optional<Bill> bill)
    : _editBill(std::move(bill)), _record(std::move(record)),
      _borrowed(_editBill ? _editBill->type == Bill::TYPE_BORROW_IN
                          : _record && _record->stype == Asset::STYPE_BORROWED) {
    setObjectName(QStringLiteral("appendDebtPage"));
    _presenter = std::make_unique<AppendDebtPresenterImpl>(this);
    if (AccountManager::isLogin()) _showTime = UserApiConfigs::isBillTimeOpen();
    const S s = S::of();
    const QString title =
        _editBill ? s.title_edit_debtloan_bill() : _borrowed ? s.title_append_debt() : s.title_append_loan();
    QVBoxLayout* col = debt_form::buildScaffold(this, title, "appendDebtForm");
    _rows = new DebtFormRows(this, col);
    col->addSpacing(12);
    _name = _rows->addTextRow(s.title_debtloan_name(), "appendName", 16, false);
    if (_record) _name->setText(_record->name.value_or(QString()));
    _money = _rows->addMoneyRow(s.title_debtloan_money(), "appendMoney");
    _remark = _rows->addRemarkRow("appendRemark");
    // The name is read-only here and takes no focus, so the return key leads from the amount
    // straight to the remark.
    DebtFormRows::chain({_money, _remark});
    _rows->addImageRow(s.bill_image_title(), "appendImageRow", _editBill ? _editBill->images : std::nullopt);
    _rows->addAccountRow(_borrowed ? s.title_debt_account() : s.title_loan_account(),
                         _borrowed ? s.hint_debt_account() : s.hint_loan_account(), "appendAccountRow");
    const QDateTime start = _editBill ? QDateTime::fromSecsSinceEpoch(_editBill->time) : Clock::now();
    _time = _rows->addDateRow(s.title_debtloan_date(), "appendTimeRow", start, _showTime);
    if (_editBill) {
        _money->setText(debt_form::plainDecimal(_editBill->money));
        if (_editBill->remark) _remark->setText(*_editBill->remark);
    }
    col->addSpacing(24);
    _save = new ProcessButton(s.save_debtloan(), [this] { _onSave(); }, {}, this);
    _save->setObjectName(QStringLiteral("appendSave"));
    col->addWidget(_save);
    col->addStretch(1);
}

void AppendDebtPage::onStart() {
    if (!_editBill) return;
    QPointer<AppendDebtPage> self(this);
    // The lookup waits for the next turn of the event loop; the page may have ended by then, so
    // that is checked again before its rows are touched.
    QTimer::singleShot(0, this, [self] {
        if (self && !self->isEnded()) self->_loadEditAssets();
    });
}

void AppendDebtPage::_loadEditAssets() {
    const std::optional<Asset> account = debt_store::stored(_editBill->getDebtAboutAssetId());
    const std::optional<Asset> record = debt_store::stored(_editBill->getDebtCurrentAssetId());
    if (!record) return;
    _record = record;
    _name->setText(record->name.value_or(QString()));
    // An empty account is passed on too: a bill that names no money account leaves the row at its
    // prompt.
    _rows->setAccount(account);
}

void AppendDebtPage::mousePressEvent(QMouseEvent* e) {
    _rows->dropFocus();
    BasePage::mousePressEvent(e);
}

void AppendDebtPage::_onSave() {
    if (_busy) return;
    if (!_signIn.checkSave()) return;
    // Each check returns before _busy is set, so a refused save needs no unlocking.
    if (!ImagePanelWidget::checkPrepared(_rows->imagePanel())) return;
    const std::optional<double> checked = debt_form::checkedAmount(_money);
    if (!checked) return;
    const double amount = *checked;
    _busy = true;
    _save->setLoading(true);
    const QString remark = _remark->text().trimmed();
    const qint64 time = _time->value.value_or(Clock::now()).toSecsSinceEpoch();
    const auto images = _rows->imagePanel()->getImageKeys();
    // Without _editBill the page was made by forRecord, so _record holds a value. In an edit it
    // can still be empty and is passed on as it is.
    if (_editBill)
        unawaited(_presenter->saveEditBill(*_editBill, _record, _rows->account(), amount, remark, time, images));
    else
        unawaited(_presenter->saveAppendBill(*_record, _rows->account(), amount,
                                             _borrowed ? Bill::TYPE_BORROW_IN : Bill::TYPE_LEND_OUT, remark, time,
                                             images));
}

void AppendDebtPage::onFinished(bool success) {
    if (success) {
        // _busy stays set on success, so no second save can start while the page closes.
        closeRoute(this);
        return;
    }
    _busy = false;
    _save->setLoading(false);
}
