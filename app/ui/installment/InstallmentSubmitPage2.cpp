// The plan page of the installment form: amounts, rules, tips, preview and
// saving.
#include "account/AccountManager.h"
#include "database/CategoryDao.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/network/api/InstallmentAPI.h"
#include "core/sync/answer_store.h"
#include "database/InstallmentDao.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/common/accepted_answer.h"
#include "ui/cycle/installment/list/InstallmentListPage.h"
#include "ui/common/SimpleOptionListSheet.h"
#include "ui/installment/InstallmentPlanBillsSheet.h"
#include "ui/installment/InstallmentSubmitPage.h"
#include "ui/installment/installment_form_parts.h"
#include "ui/installment/installment_utils.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/buttons.h"
#include "ui/widget/switches.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/money/VLMoneyFormatter.h"
#include "utils/money/money_format.h"
#include "utils/platform_utils.h"
#include "widgetkit/WidgetKit.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace installment_page2 {

// Builds the page where a plan gets its start date, money, period count, fee and split rules, and
// takes it from there to the server and local storage. Edits and choices end in _refresh(), which
// rereads the fields and redraws the tips, labels and done count. Typed values reach _installment
// only in _preCheck(), which both the preview and the save run first, while the two rule pickers
// write to its data directly. A first preview has to pass before the save button appears. After
// confirmation, _doSave() submits a JSON copy and may finish after the page is gone, so page
// access there goes through a QPointer.
const QStringList& feeTypes() {
    static const QStringList v = {QStringLiteral("ave"), QStringLiteral("first"), QStringLiteral("last")};
    return v;
}

// The order is shared with leftTypeLabels() and with the hints in _pickLeftType(): the picker
// turns a row index into a value by position. Inserting or moving an entry here means doing the
// same in both.
const QStringList& leftTypes() {
    static const QStringList v = {QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("rndf"),
                                  QStringLiteral("rnd")};
    return v;
}

// Keeps the order of feeTypes(), since labelOf() and the picker pair the two lists by index. Built
// on each call, unlike the static values, because the texts come from S::of().
QStringList feeTypeLabels() {
    const S s = S::of();
    return {s.installment_fee_type_average(), s.installment_fee_type_first(), s.installment_fee_type_last()};
}

QStringList leftTypeLabels() {
    const S s = S::of();
    return {s.installment_left_ave_first(), s.installment_left_ave_last(), s.installment_left_round_first(),
            s.installment_left_round_last()};
}

// Looks the value up in values and returns the label at the same index, so labels must be at least
// as long. Fee type "last" sits at index 2 and gives the third label; an unset or unlisted value
// gives "--".
QString labelOf(const QStringList& values, const QStringList& labels, const std::optional<QString>& value) {
    const qsizetype i = value ? values.indexOf(*value) : -1;
    return i >= 0 ? labels[i] : QStringLiteral("--");
}

// Text that is empty, not a number or too large for qint64 reads as 0, which the tips and
// _preCheck() both treat as no count given.
qint64 readCount(const QLineEdit* field) {
    bool ok = false;
    const qint64 n = field->text().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}
// The tips and _preCheck() both read amounts through here, so a tip and the submitted plan take
// the same figure from the same text.
double readAmount(const QLineEdit* field) { return VLMoneyFormatter::string2Double(field->text(), 0); }

QLabel* tipLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Plain text keeps Qt from guessing at markup in the composed tip and shows it literally.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setContentsMargins(12, 8, 12, 8);
    theme().bodySmall.withColor(theme().hintColor).applyTo(l);
    return l;
}

// The texts of one split tip: evenly, remainder first, remainder last.
struct SplitTipTexts {
    // average stands before the single figure of an even split. In the other pairs, the text
    // ending in 1 stands before the first period's figure and the one ending in 2 before the other
    // figure.
    QString average, first1, first2, last1, last2;
};

// The tip that names the first and last period of a split.
QString splitTip(double total, qint64 count, const QString& lefttype, const SplitTipTexts& t) {
    // v[0] is the first period and v[1] the last. For 100.00 over 3 periods, "first" gives 33.34
    // and 33.33, and "last" gives 33.33 and 33.34.
    const auto v = installment_utils::getInstallmentLeftValue(total, count, lefttype);
    const QString a = date_utils::formatMoney(v[0]);
    const QString b = date_utils::formatMoney(v[1]);
    const QString gap = QStringLiteral(" ");
    // Compares the figures as they are displayed, so the tip never names two amounts that look
    // alike. A single period ends here too, because its first and last share are the same.
    if (a == b) return t.average + gap + a;
    if (lefttype == QLatin1String("first") || lefttype == QLatin1String("rndf"))
        return t.first1 + gap + a + gap + t.first2 + gap + b;
    if (lefttype == QLatin1String("last") || lefttype == QLatin1String("rnd"))
        return t.last1 + gap + a + gap + t.last2 + gap + b;
    return QStringLiteral("--");
}

}  // namespace installment_page2

// Returns nothing until both a count and a money amount are there, which _refresh() takes as the
// sign to hide the label.
std::optional<QString> InstallmentSubmitPage2::moneyTipText(double money, qint64 count, const QString& lefttype) {
    if (count <= 0 || money <= 0) return std::nullopt;
    const S s = S::of();
    return installment_page2::splitTip(
        money, count, lefttype,
        {s.installment_ave_money_tips_average(), s.installment_ave_money_tips_first_1(),
         s.installment_ave_money_tips_first_2(), s.installment_ave_money_tips_last_1(),
         s.installment_ave_money_tips_last_2()});
}

// Only the "ave" fee type spreads the fee over the periods, and it then follows the same remainder
// rule as the principal. The other two put the whole fee into one period, so they name it
// undivided and ignore lefttype.
std::optional<QString> InstallmentSubmitPage2::feeTipText(double fee, qint64 count, const QString& feetype,
                                                          const QString& lefttype) {
    if (count <= 0 || fee <= 0) return std::nullopt;
    const S s = S::of();
    const QString f = date_utils::formatMoney(fee);
    if (feetype == QLatin1String("first"))
        return s.installment_ave_fee_tips_first_1() + QStringLiteral(" ") + f + QStringLiteral(" ") +
               s.installment_ave_fee_tips_first_2();
    if (feetype == QLatin1String("last"))
        return s.installment_ave_fee_tips_last_1() + QStringLiteral(" ") + f + QStringLiteral(" ") +
               s.installment_ave_fee_tips_last_2();
    // _refresh() passes an empty string while no fee type is chosen, so a typed fee without a type
    // ends up here.
    if (feetype != QLatin1String("ave")) return QStringLiteral("--");
    return installment_page2::splitTip(
        fee, count, lefttype,
        {s.installment_ave_fee_tips_average(), s.installment_ave_fee_tips_average_first_1(),
         s.installment_ave_fee_tips_average_first_2(), s.installment_ave_fee_tips_average_last_1(),
         s.installment_ave_fee_tips_average_last_2()});
}

InstallmentSubmitPage2::InstallmentSubmitPage2(Installment& installment, const SignInScope& signIn, QWidget* parent)
    : QWidget(parent), _installment(installment), _signIn(signIn) {
    setObjectName(QStringLiteral("installmentPage2"));
    // The setting is read only for a signed-in user. It decides both whether the picker offers a
    // time and whether the start row shows one, so the two stay in agreement.
    if (AccountManager::isLogin()) _withTime = UserApiConfigs::isBillTimeOpen();
    const S s = S::of();
    QVBoxLayout* col = installment_form::pageColumn(this, 2);
    QWidget* content = col->parentWidget();

    // Starts on. The value is not copied into the plan as it changes; onSave() reads it once the
    // save is confirmed.
    _incount = new VLSwitchWidget(true, {}, content);
    _incount->setObjectName(QStringLiteral("installmentIncount"));
    VLListTile::Options io;
    io.subtitle = s.installment_incount_tips();
    io.trailing = _incount;
    col->addWidget(new VLListTile(s.installment_incount(), io, content));

    auto* start = new OptionItem(s.installment_start_date(),
                                 installment_form::trailing(content, _startText, "installmentStartText"),
                                 s.installment_start_date_hint(), [this] { _showDatePicker(); }, std::nullopt, content);
    start->setObjectName(QStringLiteral("installmentStartRow"));
    col->addWidget(start);

    _money = new QLineEdit();
    OptionEditItemOptions mo;
    mo.isMoney = true;
    mo.lengthLimit = 12;
    mo.hintText = QStringLiteral("0.00");
    col->addWidget(new OptionEditItem(s.installment_total_money(), _money, mo, content));
    _money->setObjectName(QStringLiteral("installmentMoney"));

    _count = new QLineEdit();
    // Limits typing to at most four digits, so a count goes up to 9999. The lower bound of zero
    // digits lets the field be emptied again; an empty count or a typed 0 is turned down later by
    // _preCheck().
    _count->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), _count));
    OptionEditItemOptions co;
    co.lengthLimit = 4;
    co.hintText = s.installment_count_hint();
    col->addWidget(new OptionEditItem(s.installment_total_count(), _count, co, content));
    _count->setObjectName(QStringLiteral("installmentCount"));

    _done = new QLineEdit(content);
    _done->setObjectName(QStringLiteral("installmentDone"));
    // Disabled because the figure is derived: _refresh() computes it from the start date and the
    // count, and would overwrite anything typed here.
    _done->setEnabled(false);
    _done->setAlignment(Qt::AlignRight);
    _done->setFrame(false);
    _done->setPlaceholderText(s.installment_count_hint());
    // As large as the typed figures of the rows around it.
    theme().bodyLarge.withoutColor().applyTo(_done);
    // The row itself takes the press and explains how the figure came about, since the field in it
    // can't be edited.
    auto* done = new OptionItem(s.installment_has_count(), _done, std::nullopt, [this] { _showDoneTips(); },
                                std::nullopt, content);
    done->setObjectName(QStringLiteral("installmentDoneRow"));
    col->addWidget(done);

    _moneyTips = installment_page2::tipLabel(content, "installmentMoneyTips");
    col->addWidget(_moneyTips);

    _fee = new QLineEdit();
    col->addWidget(new OptionEditItem(s.installment_total_fee(), _fee, mo, content));
    _fee->setObjectName(QStringLiteral("installmentFee"));

    auto* feeType = new OptionItem(s.installment_fee_type(),
                                   installment_form::trailing(content, _feeTypeText, "installmentFeeTypeText"),
                                   std::nullopt, [this] { _pickFeeType(); }, std::nullopt, content);
    feeType->setObjectName(QStringLiteral("installmentFeeTypeRow"));
    col->addWidget(feeType);

    _feeTips = installment_page2::tipLabel(content, "installmentFeeTips");
    col->addWidget(_feeTips);

    auto* leftType = new OptionItem(s.installment_left_type_title(),
                                    installment_form::trailing(content, _leftTypeText, "installmentLeftTypeText"),
                                    s.installment_left_type_tips(), [this] { _pickLeftType(); }, std::nullopt,
                                    content);
    leftType->setObjectName(QStringLiteral("installmentLeftTypeRow"));
    col->addWidget(leftType);

    col->addStretch(1);
    QBoxLayout* buttons = installment_form::buttonRow(this);
    ProcessButtonOptions po;
    po.icon = new KitIconWidget(KitIconKind::Eye, 18, theme().scheme.onSecondary);
    auto* plan = new ProcessButton(s.installment_plan(), [this] { showPlan(); }, po, this);
    plan->setObjectName(QStringLiteral("installmentPlanButton"));
    buttons->addWidget(plan, 1);
    ProcessButtonOptions so;
    so.icon = new KitIconWidget(KitIconKind::Check, 18, theme().scheme.onSecondary);
    _save = new ProcessButton(s.common_save(), [this] { onSave(); }, so, this);
    _save->setObjectName(QStringLiteral("installmentSave"));
    // _refresh() decides the visibility from _previewNotOpened, so the button stays out of sight
    // until showPlan() has cleared that flag.
    _save->setVisible(false);
    buttons->addWidget(_save, 1);

    // Connected last because _refresh() touches the labels, the tips, the done field and the save
    // button, which must all exist by then. _done is left out: _refresh() writes to it, and a
    // connection would make it call itself again.
    for (QLineEdit* field : {_money, _count, _fee})
        connect(field, &QLineEdit::textChanged, this, [this] { _refresh(); });
    _refresh();
}

// Without a start date nothing can be done yet. While the count is still blank it reads as 0,
// which periodsDone() takes as no cap. For a start on 31 January 2025 seen on 1 April, the dates
// 31 January, 28 February and 31 March have passed, giving 3; a count of 2 would hold it at 2.
qint64 InstallmentSubmitPage2::_periodsDone() const {
    if (!_start) return 0;
    return installment_utils::periodsDone(_start->toSecsSinceEpoch(), Clock::now().date(),
                                          installment_page2::readCount(_count));
}

// Redraws everything that depends on the fields or choices, so a handler only has to change its
// value and call this. It dereferences _installment.data, which must therefore be present before
// the constructor runs.
void InstallmentSubmitPage2::_refresh() {
    const InstallmentData& d = *_installment.data;
    const QString left = d.lefttype.value_or(QString());
    const qint64 n = installment_page2::readCount(_count);
    const auto moneyTip = moneyTipText(installment_page2::readAmount(_money), n, left);
    _moneyTips->setText(moneyTip.value_or(QString()));
    // Hidden rather than just emptied, because the label's margins would otherwise leave a gap
    // between the rows.
    _moneyTips->setVisible(moneyTip.has_value());
    const auto feeTip = feeTipText(installment_page2::readAmount(_fee), n, d.feetype.value_or(QString()), left);
    _feeTips->setText(feeTip.value_or(QString()));
    _feeTips->setVisible(feeTip.has_value());
    _feeTypeText->setText(installment_page2::labelOf(installment_page2::feeTypes(), installment_page2::feeTypeLabels(),
                                                     d.feetype));
    _leftTypeText->setText(installment_page2::labelOf(installment_page2::leftTypes(),
                                                      installment_page2::leftTypeLabels(), d.lefttype));
    if (_start) {
        installment_form::showChoice(_startText, _withTime
                                                     ? date_utils::time2DateTimeNoSecond(_start->toSecsSinceEpoch())
                                                     : date_utils::format2Date(*_start));
        const qint64 done = _periodsDone();
        // Zero is shown as an empty field, which lets the placeholder appear instead.
        _done->setText(done < 1 ? QString() : QString::number(done));
    } else {
        installment_form::showChoice(_startText, std::nullopt);
    }
    _save->setVisible(!_previewNotOpened);
}

// The refresh matters beyond the date text: the done count depends on the start date as well.
void InstallmentSubmitPage2::setStartDate(const QDateTime& start) {
    _start = start;
    _refresh();
}

void InstallmentSubmitPage2::_showDatePicker() {
    installment_form::dropFocus(this);
    QPointer<InstallmentSubmitPage2> self(this);
    DatePickerOptions o;
    // Reopening the picker begins at the date chosen before; only a first opening begins at the
    // current time.
    o.initialDate = _start.value_or(Clock::now());
    o.enableTime = _withTime;
    o.showQuickItems = true;
    // The lambda is mutable because it completes its own copy of the options: the callbacks need
    // the sheet they close, and that exists only once this runs. Page and sheet are both held by
    // QPointer, as either may be gone when a callback comes.
    showSheet(this, [self, o](QWidget* sheet) mutable -> QWidget* {
        QPointer<QWidget> context(sheet);
        o.onConfirm = [self, context](const QDateTime& date) {
            if (context) closeRoute(context);
            if (self) self->setStartDate(date);
        };
        o.onCancel = [context] {
            if (context) closeRoute(context);
        };
        auto* picker = new DatePickerWidget(o, sheet);
        picker->setObjectName(QStringLiteral("installmentDatePicker"));
        return picker;
    });
}

void InstallmentSubmitPage2::_showDoneTips() {
    if (!_start) {
        functions::toast(S::of().common_select_start_date());
        return;
    }
    const S s = S::of();
    // The periods are counted anew at the press. Unlike the field, which stays blank below 1, the
    // message states a zero as well.
    const QString message = s.installment_has_count_hint_prefix() + QStringLiteral(" ") +
                            date_utils::format2Date(*_start) + s.common_comma() +
                            s.installment_has_count_hint_suffix() + QStringLiteral(" ") +
                            QString::number(_periodsDone());
    platform_utils::DialogReactOptions o;
    o.withCancel = false;
    o.confirmText = s.common_i_see();
    platform_utils::showDialogReact(this, s.installment_has_count(), message, o);
}

// Offers the labels and stores the value at the chosen index, so the plan carries the key from
// feeTypes() and never the translated text.
void InstallmentSubmitPage2::_pickFeeType() {
    installment_form::dropFocus(this);
    QPointer<InstallmentSubmitPage2> self(this);
    showSheet(this, [self](QWidget* sheet) -> QWidget* {
        QPointer<QWidget> context(sheet);
        auto* list = new SimpleOptionListSheet(
            installment_page2::feeTypeLabels(), S::of().installment_fee_type(), [self, context](int index, const QString&) {
                if (context) closeRoute(context);
                // Checked after the sheet is closed, so the sheet goes away even when the page no
                // longer exists or the index matches no value.
                if (!self || index < 0 || index >= installment_page2::feeTypes().size()) return;
                self->_installment.data->feetype = installment_page2::feeTypes()[index];
                self->_refresh();
            },
            {}, sheet);
        list->setObjectName(QStringLiteral("installmentFeeTypeSheet"));
        return list;
    });
}

void InstallmentSubmitPage2::_pickLeftType() {
    installment_form::dropFocus(this);
    QPointer<InstallmentSubmitPage2> self(this);
    showSheet(this, [self](QWidget* sheet) -> QWidget* {
        QPointer<QWidget> context(sheet);
        const S s = S::of();
        SimpleOptionListSheet::Options extra;
        // One hint for each rule, in the order of leftTypes(); a swapped entry would explain the
        // wrong rule beside a label.
        extra.hints = QStringList{s.installment_left_ave_first_tips(), s.installment_left_ave_last_tips(),
                                  s.installment_left_round_first_tips(), s.installment_left_round_last_tips()};
        auto* list = new SimpleOptionListSheet(
            installment_page2::leftTypeLabels(), s.installment_left_type_title(),
            [self, context](int index, const QString&) {
                if (context) closeRoute(context);
                if (!self || index < 0 || index >= installment_page2::leftTypes().size()) return;
                self->_installment.data->lefttype = installment_page2::leftTypes()[index];
                self->_refresh();
            },
            extra, sheet);
        list->setObjectName(QStringLiteral("installmentLeftTypeSheet"));
        return list;
    });
}

// Validates in the order start date, money, count and stops at the first gap with a toast. Values
// are written to _installment as they pass, so a missing count still leaves the new totalMoney
// behind. Callers may rely on the typed values in _installment only after a true result.
bool InstallmentSubmitPage2::_preCheck() {
    installment_form::dropFocus(this);
    if (!_start) {
        functions::toast(S::of().common_select_start_date());
        return false;
    }
    const double m = installment_page2::readAmount(_money);
    if (m <= 0) {
        functions::toast(QStringLiteral("请输入分期总金额"));
        return false;
    }
    _installment.totalMoney = m;
    const qint64 n = installment_page2::readCount(_count);
    if (n <= 0) {
        functions::toast(QStringLiteral("请输入总期数"));
        return false;
    }
    _installment.totalCount = n;
    _installment.startInSec = _start->toSecsSinceEpoch();
    // count holds the periods already done, while totalCount holds the length of the plan. It
    // depends on today's date, so it is worked out again at each preview and each save.
    _installment.count = _periodsDone();
    const double f = installment_page2::readAmount(_fee);
    // Zero is accepted here, unlike for money and count. It overwrites a fee set by an earlier
    // check, so a plan can go back to having none.
    if (f >= 0) _installment.totalFee = f;
    return true;
}

// The check runs first because the sheet is handed _installment, which holds the typed values only
// after _preCheck() has passed.
void InstallmentSubmitPage2::showPlan() {
    if (!_preCheck()) return;
    InstallmentPlanBillsSheet::show(this, _installment);
    if (!_previewNotOpened) return;
    QPointer<InstallmentSubmitPage2> self(this);
    // The save button appears kSaveButtonDelayMs after the first preview was opened, without
    // waiting for the sheet to close. With the page as the timer's context, the call is dropped if
    // the page is destroyed before then.
    QTimer::singleShot(kSaveButtonDelayMs, this, [self] {
        if (!self) return;
        self->_previewNotOpened = false;
        self->_refresh();
    });
}

void InstallmentSubmitPage2::onSave() {
    if (_saving || !_preCheck()) return;
    QPointer<InstallmentSubmitPage2> self(this);
    platform_utils::DialogReactOptions o;
    o.confirmCallback = [self] {
        // _saving is tested again because the confirmation comes later than the press, and another
        // save may have begun in between. checkSave() is asked last, so it runs only when a save
        // could really start.
        if (!self || self->_saving || !self->_signIn.checkSave()) return;
        self->_installment.userid = AccountManager::userId();
        self->_installment.inCount = self->_incount->value() ? 1 : 0;
        // Has to come before toJson() below, or the submitted plan would still carry the old
        // category.
        self->_fileUnderExchangedCategory();
        // Set before _doSave() is called, because a failed submit resets the flag; setting it
        // afterwards could leave the page locked in the saving state.
        self->_saving = true;
        self->_save->setLoading(true);
        unawaited(_doSave(self, AccountManager::userId(), self->_installment.toJson()));
    };
    platform_utils::showDialogReact(this, S::of().common_confirm(), S::of().installment_save_message(), o);
}

void InstallmentSubmitPage2::_fileUnderExchangedCategory() {
    // A category made here that the sync exchanged since it was chosen goes
    // as the server's, the one the plan's bills file under.
    InstallmentData& d = *_installment.data;
    // A plan without a category keeps its cateid as it is.
    if (!d.category) return;
    d.category = CategoryDao().filedUnder(AccountManager::userId(), *d.category);
    // Keeps the id in step with the category just replaced. A category without an id gives -1, as
    // in generatePlanBills().
    d.cateid = d.category->id.value_or(-1);
}

// The parameters are taken by value because the coroutine outlives the callback that started it.
// The plan is a JSON copy for the same reason: the submit needs nothing from the page once it is
// under way.
QCoro::Task<> InstallmentSubmitPage2::_doSave(QPointer<InstallmentSubmitPage2> self, QString uid, Json plan) {
    // Taken before the wait, so that holds() can tell afterwards whether the claim from the time
    // of sending still stands.
    const answer_store::Claim claim = answer_store::claimCopies(uid);
    const APIResult result = co_await InstallmentAPI().submit(uid, plan);
    if (!result.isSuccess()) {
        // A failed submit leaves the form open with its values and frees the button for another
        // try.
        if (self) {
            self->_saving = false;
            self->_save->setLoading(false);
        }
        co_return;
    }
    if (!answer_store::holds(claim)) {
        // The plan is the server's for a user who has left: nothing of it
        // is stored for whoever is signed in now.
        if (self) {
            self->_saving = false;
            closeRoute(self);
        }
        co_return;
    }
    const auto* answer = result.dataAs<InstallmentSubmitBean>();
    // False when the answer is missing, carries no plan, or the insert fails. All three lead to
    // the same handling below, since the server has accepted the plan either way.
    const bool stored = answer && answer->installment && InstallmentDao().insertOrReplace(*answer->installment);
    EventBus& bus = EventBus::eventBus();
    const bool withBills = answer && answer->bills && !answer->bills->empty();
    if (withBills) {
        // A failure to store the bills is only logged; the refresh events, the closing of the form
        // and the widget update go ahead regardless.
        if (!answer_store::storeCopies(claim, QList<Bill>(answer->bills->begin(), answer->bills->end())))
            qWarning() << "installment form: the plan's bills were not stored here";
        bus.sendEvent(QStringLiteral("asset.refresh_force"));
        bus.sendEvent(QStringLiteral("bill.main_refresh_local"));
    }
    if (!stored) {
        // The server holds the plan: the form closes (a second press would
        // make a second one) and the plan list asks the server next time.
        qWarning() << "installment form: the accepted plan was not stored here";
        KV::removeUser(InstallmentListPresenterImpl::kRefreshKey);
        accepted_answer::announce({});
    }
    bus.sendEvent(QStringLiteral("install_refresh_loc"));
    // Only this block needs the page. Storing and announcing above happen even if the user has
    // left the form in the meantime.
    if (self) {
        self->_saving = false;
        closeRoute(self);
    }
    // Awaited after the form is closed, so the widget refresh doesn't hold it open. Without bills
    // in the answer it is skipped.
    if (withBills) co_await WidgetKit::refreshWidgetKit();
}
