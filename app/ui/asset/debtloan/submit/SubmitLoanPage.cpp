/*
 * Shows the form for a new or existing debt record and turns it into the record that the presenter
 * submits. Whether a record to edit was given decides which rows exist, and the save must follow
 * the same split because the missing rows leave null pointers. Saving checks the input first, then
 * fills a record and its extra data, locks the button and waits for onSubmit. The date limits are
 * plain functions of today, used by both date rows.
 */
#include "ui/asset/debtloan/submit/SubmitLoanPage.h"

#include "account/AccountManager.h"
#include "core/Clock.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/buttons.h"
#include "ui/widget/switches.h"
#include "utils/VNotifier.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/functions.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Gives the start of the chosen day, or nothing when the terms are missing, the text is empty or
// it names no real day, such as 2023-02-30. The caller then picks the fallback.
std::optional<QDateTime> loanDate(const std::optional<LoanInfo>& loan, bool end) {
    if (!loan) return std::nullopt;
    const std::optional<QString>& text = end ? loan->enddate : loan->startdate;
    if (!text || text->isEmpty()) return std::nullopt;
    const QDate d = QDate::fromString(*text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    return d.startOfDay();
}

}  // namespace

SubmitLoanPage* SubmitLoanPage::forNew(qint64 stype) { return new SubmitLoanPage(stype, std::nullopt); }

SubmitLoanPage* SubmitLoanPage::forEdit(const Asset& record) { return new SubmitLoanPage(record.stype, record); }

// For 2024-05-20 this is 2016-01-01.
QDate SubmitLoanPage::earliestDate(const QDate& today) { return QDate(today.year() - 8, 1, 1); }

QDate SubmitLoanPage::latestStartDate(const QDate& today) {
    // Starting from the 1st keeps the result on a first day, and addMonths carries the year:
    // 2024-12-15 gives 2025-01-01.
    return QDate(today.year(), today.month(), 1).addMonths(1);
}

// For 2024-05-20 this is 2029-05-01; the 1st exists in every month, so the date is valid even when
// today is 29 February.
QDate SubmitLoanPage::latestEndDate(const QDate& today) { return QDate(today.year() + 5, today.month(), 1); }

SubmitLoanPage::SubmitLoanPage(qint64 stype, std::optional<Asset> edit)
    : _stype(stype), _edit(std::move(edit)), _borrowed(stype == Asset::STYPE_BORROWED) {
    setObjectName(QStringLiteral("submitLoanPage"));
    _presenter = std::make_unique<SubmitLoanPresenterImpl>(this);
    const S s = S::of();
    // A new record starts as counted; an edited one counts only when its value is exactly 1.
    if (_edit) _counted = _edit->incount == 1;
    const QString title = _edit ? s.title_edit_debtloan() : _borrowed ? s.title_add_debt() : s.title_add_loan();
    QVBoxLayout* col = debt_form::buildScaffold(this, title, "submitLoanForm");
    _rows = new DebtFormRows(this, col);

    col->addSpacing(12);
    _name = _rows->addTextRow(s.title_debtloan_name(), "loanName", 16);
    if (_edit) _name->setText(_edit->name.value_or(QString()));
    // When editing, these rows are not made and _money and _remark stay null, so any code that
    // reads them must sit behind the same test.
    if (!_edit) {
        _money = _rows->addMoneyRow(s.title_debtloan_money(), "loanMoney");
        _remark = _rows->addRemarkRow("loanRemark");
        DebtFormRows::chain({_name, _money, _remark});
        _rows->addImageRow(s.title_debtloan_add_image(), "loanImageRow", std::nullopt);
        _rows->addAccountRow(_borrowed ? s.title_debt_account() : s.title_loan_account(),
                             _borrowed ? s.hint_debt_account() : s.hint_loan_account(), "loanAccountRow");
    } else {
        DebtFormRows::chain({_name});
    }
    const std::optional<LoanInfo> loan = _edit ? _edit->loanInfo : std::nullopt;
    const QDate today = Clock::now().date();
    // The start falls back to now and so begins with a value, while the end below may begin empty.
    _start = _rows->addDateRow(s.title_debtloan_date(), "loanStartRow", loanDate(loan, false).value_or(Clock::now()),
                               false, [today](DatePickerOptions& o) {
                                   o.minDate = earliestDate(today).startOfDay();
                                   o.maxDate = latestStartDate(today).startOfDay();
                               });
    _end = _rows->addDateRow(s.title_pay_date(), "loanEndRow", loanDate(loan, true), false,
                             [today](DatePickerOptions& o) {
                                 o.minDate = earliestDate(today).startOfDay();
                                 o.maxDate = latestEndDate(today).startOfDay();
                             });
    // The callback keeps _counted, which the save reads, and the switch's position in step.
    _countSwitch = new VLSwitchWidget(_counted, [this](bool on) {
        _counted = on;
        _countSwitch->setValue(on);
    });
    _countSwitch->setObjectName(QStringLiteral("loanCountSwitch"));
    col->addWidget(new OptionItem(_borrowed ? s.title_debt_incount() : s.title_loan_incount(), _countSwitch,
                                  _borrowed ? s.hint_debt_incount() : s.hint_loan_incount(), {}, std::nullopt, this));

    col->addSpacing(24);
    _save = new ProcessButton(s.save_debtloan(), [this] { _onSave(); }, {}, this);
    _save->setObjectName(QStringLiteral("loanSave"));
    col->addWidget(_save);
    col->addStretch(1);
}

void SubmitLoanPage::mousePressEvent(QMouseEvent* e) {
    _rows->dropFocus();
    BasePage::mousePressEvent(e);
}

// Used for new records only. Its result is never empty, since the images entry is written even
// without pictures; the presenter sends extra data only when there is some.
Json SubmitLoanPage::_buildExtra(const QString& remark) const {
    Json extra = Json::object();
    if (!remark.isEmpty()) extra["remark"] = remark.toStdString();
    if (const auto& account = _rows->account()) extra["accountId"] = static_cast<std::int64_t>(account->assetId);
    Json images = nullptr;
    if (const auto keys = _rows->imagePanel()->getImageKeys()) {
        images = Json::array();
        for (const QString& k : *keys) images.push_back(k.toStdString());
    }
    // The keys travel as dumped JSON inside the entry: an array, or a JSON null when the panel
    // gives no keys.
    extra["images"] = jsonutil::dump(images);
    return extra;
}

void SubmitLoanPage::_onSave() {
    if (_saving) return;
    if (!_signIn.checkSave()) return;
    const S s = S::of();
    const QString name = _name->text().trimmed();
    if (auto msg = form_utils::validateInput(name, s.alert_no_name(), s.alert_name_to_large_16(), 16)) {
        _name->setFocus();
        functions::toast(*msg);
        return;
    }
    Asset record;
    if (_edit) {
        // Starting from a full copy sends the fields this form does not show back as they were.
        record = *_edit;
    } else {
        record.userid = AccountManager::userId();
        record.type = Asset::TYPE_DEBT;
        record.stype = _stype;
    }
    record.name = name;
    // Stays empty for an edited record, which makes the presenter send no extra data.
    Json extra = Json::object();
    if (!_edit) {
        const std::optional<double> checked = debt_form::checkedAmount(_money);
        if (!checked) return;
        const double amount = *checked;
        if (!ImagePanelWidget::checkPrepared(_rows->imagePanel())) return;
        // Borrowed money is kept negative: 500 borrowed gives -500 in both the record and its
        // terms, 500 lent gives 500.
        const double signed_ = _borrowed ? -amount : amount;
        record.money = signed_;
        LoanInfo loan;
        loan.money = signed_;
        record.loanInfo = loan;
        extra = _buildExtra(_remark->text().trimmed());
    }
    // A record kept without terms gets them now, to hold its dates.
    if (!record.loanInfo) record.loanInfo = LoanInfo();
    record.loanInfo->startdate = date_utils::format2Date(_start->value.value_or(Clock::now()));
    // An empty end date must be cleared explicitly, as the copied record may still carry its old
    // one.
    if (_end->value)
        record.loanInfo->enddate = date_utils::format2Date(*_end->value);
    else
        record.loanInfo->enddate.reset();
    record.incount = _counted ? 1 : 0;

    // Set after the last early return, so refused input never leaves the form locked.
    _saving = true;
    _save->setLoading(true);
    // An edited record passes no account, so no money account is moved when the answer is stored.
    unawaited(_presenter->submit(record, extra, _edit ? std::nullopt : _rows->account()));
}

// A failure only frees the button; what was typed stays in place for another press.
void SubmitLoanPage::onSubmit(bool success) {
    if (success) {
        closeRoute(this);
        return;
    }
    _saving = false;
    _save->setLoading(false);
}
