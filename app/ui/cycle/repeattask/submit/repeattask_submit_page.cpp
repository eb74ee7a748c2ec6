/*
 * Shows one recurring task as a form and sends it to the server to be saved, paused, resumed or
 * deleted. A picker ends in a setter that changes a member and calls _refresh, which builds the
 * choice rows anew from the members; so the members hold the choices, while the remark and the
 * pictures stay in their own widgets until buildTask reads them. buildTask checks the form and
 * turns it into the task to send. The requests are coroutines that reach the page through a
 * QPointer, since it may be gone when the answer comes, and hand accepted answers to
 * repeattask_answer.
 */
#include "ui/cycle/repeattask/submit/repeattask_submit_page.h"

#include "account/AccountManager.h"
#include "bean/Bill.h"
#include "build_settings.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/UserApiConfigs.h"
#include "core/network/api/RepeatTaskAPI.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "database/BookDao.h"
#include "database/CategoryDao.h"
#include "database/InstallmentDao.h"
#include "generated/l10n.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/category/ChooseCategorySheetWidget.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/common/SimpleOptionListSheet.h"
#include "ui/common/velmora_dialog.h"
#include "ui/cycle/repeattask/repeat_task_utils.h"
#include "ui/cycle/repeattask/submit/repeattask_answer.h"
#include "ui/cycle/repeattask/widget/repeat_picker.h"
#include "ui/cycle/widget/BillFlagSettingWidget.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/FormColumn.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/Decimal.h"
#include "utils/platform_utils.h"
#include "widgetkit/WidgetKit.h"
#include "ui/base/FormLeaveGuard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace repeattask_submit_detail {

constexpr int kRemarkLength = 100;
constexpr int kLoadDelayMs = 250;
constexpr int kYearsAhead = 100;
const QColor kPausedColor = QColor::fromRgba(0xFFFF9138);

// These two types move money between two accounts: they need a target account and take no
// category. Much of the form branches on this.
bool isTransferType(int type) { return type == 2 || type == 3; }

// "9:5" -> "09:05"; other texts stay as they are.
QString twoDigitTime(const QString& text) {
    const auto parts = text.split(QLatin1Char(':'));
    // A text without exactly one colon, such as "08:05:00", is returned unchanged. In a text with
    // one colon a part that is no number counts as 0, so "x:5" is treated like "0:5".
    if (parts.size() != 2) return text;
    return date_utils::twoDigits(parts[0].toInt()) + QLatin1Char(':') + date_utils::twoDigits(parts[1].toInt());
}

// A row may be the sender of what rebuilds it: delete it later, but take it
// out of the widget tree at once.
void dropWidget(QWidget* w) {
    // Hidden before it loses its parent, because a widget without a parent is a window of its own.
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void clearLayout(QLayout* layout) {
    // takeAt hands the item over, so it must be deleted here. The item does not own its widget,
    // which is dropped separately; a spacer, like the one between the buttons, has no widget and
    // only its item goes.
    while (auto* item = layout->takeAt(0)) {
        if (auto* w = item->widget()) dropWidget(w);
        delete item;
    }
}

// The upper limit of both date pickers, always a first of January: on any day of 2025 it is
// 2125-01-01.
QDateTime latestPickDate() { return QDate(Clock::now().date().year() + kYearsAhead, 1, 1).startOfDay(); }

}  // namespace repeattask_submit_detail

// Copies what the task itself carries into the members. Book and accounts are known there only by
// id, so their rows show the placeholder until _loadInitData has looked them up. Without a task
// the members keep their defaults and no delete or pause button is made.
RepeatTaskSubmitPage::RepeatTaskSubmitPage(std::optional<RepeatTask> task, QWidget* parent)
    : BasePage(parent), _task(std::move(task)) {
    using namespace repeattask_submit_detail;
    setObjectName(QStringLiteral("repeatTaskSubmitPage"));
    // Every choice shows as the text of its row: leaving asks once any changed.
    guardLeaving(this);
    _showTime = UserApiConfigs::isBillTimeOpen();
    std::vector<FileItemPtr> images;
    if (_task) {
        // -1 means that no type is chosen; the type row then shows its placeholder.
        _type = int(_task->type.value_or(-1));
        if (const auto& d = _task->data) {
            _start = d->start;
            _repeat = d->repeat;
            _end = d->end;
            _category = d->category;
            // The task stores the amount after the fee or coupon was taken off, while the form
            // works with the full total, so the difference is added back. Stored money 95 with fee
            // 5 or -5 becomes total 100 with value 5 or -5. buildTask does the reverse.
            _money = {Decimal::add(d->money, std::fabs(d->fee)), d->fee};
            if (d->time) _time = twoDigitTime(*d->time);
            _billFlag = int(d->billflag);
            if (d->images)
                for (const auto& key : *d->images) images.push_back(FileItem::stored(key));
        }
    }
    const S s = S::of();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppBarOptions bar;
    if (isEditing()) {
        auto* del = VLAppBar::buildSimpleBarAction(this, [this] { _startDelete(); }, {.title = s.common_delete()});
        del->setObjectName(QStringLiteral("repeatTaskDelete"));
        bar.actions << del;
    }
    col->addWidget(AppTheme::buildAppBar(this, s.repeattask_list_title(), bar));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("repeatTaskScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    auto* bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(12, 12, 12, 12);
    bodyCol->setSpacing(0);
    _rowsBox = new QWidget(body);
    _rows = new QVBoxLayout(_rowsBox);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    bodyCol->addWidget(_rowsBox);

    _remark = new QLineEdit(body);
    if (_task && _task->data && _task->data->remark) _remark->setText(*_task->data->remark);
    OptionEditItemOptions remarkOptions;
    remarkOptions.lengthLimit = kRemarkLength;
    remarkOptions.hintText = s.common_click_to_input();
    bodyCol->addWidget(new OptionEditItem(s.bill_remark_title(), _remark, remarkOptions, body));
    _remark->setObjectName(QStringLiteral("repeatRemarkField"));

    // With bill flags switched off _flagRow stays null, so setType has to test it. The row sits
    // outside _rowsBox and survives _refresh; it learns of a new type only through setBillType.
    if (UserApiConfigs::isBillFlagOpen()) {
        _flagRow = new BillFlagSettingWidget(_billFlag, _type, [this](bool, int flags) { _billFlag = flags; }, body);
        bodyCol->addWidget(_flagRow);
    }

    // A box of its own keeps the place for the picture row above the panel, because _refresh
    // replaces that row each time it runs.
    _imageRowBox = new QVBoxLayout;
    _imageRowBox->setSpacing(0);
    bodyCol->addLayout(_imageRowBox);
    _imagePanel = new ImagePanelWidget(std::move(images), body);
    _imagePanel->setObjectName(QStringLiteral("repeatImagePanel"));
    _imagePanel->setVisible(false);
    bodyCol->addWidget(_imagePanel);

    bodyCol->addStretch(1);
    scroll->setWidget(form_column::centred(body));
    col->addWidget(scroll, 1);
    QBoxLayout* buttonRow = nullptr;
    col->addWidget(form_column::buttonBar(this, &buttonRow));
    _buttonsBox = new QWidget(this);
    new QHBoxLayout(_buttonsBox);
    _buttonsBox->layout()->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(_buttonsBox);

    // These come last: _refresh needs the rows box, the picture panel and the box for the picture
    // row, and _refreshButtons needs _buttonsBox with its layout.
    _refresh();
    _refreshButtons();
}

// Only an existing task has ids to look up. The lookup starts 250 ms later and is skipped when the
// page is gone or not visible by then.
void RepeatTaskSubmitPage::onStart() {
    if (!isEditing()) return;
    QPointer<RepeatTaskSubmitPage> self(this);
    QTimer::singleShot(repeattask_submit_detail::kLoadDelayMs, this, [self] {
        if (self && self->isVisible()) self->_loadInitData();
    });
}

// Turns the ids of the stored task into the book, category and accounts the rows can show. It
// reads _task and not the form's members, so it is meant for the start, before the user has chosen
// anything.
void RepeatTaskSubmitPage::_loadInitData() {
    if (!_task || !_task->data) return;
    const auto& d = *_task->data;
    if (d.bookId) _book = BookDao().findById(Json(*d.bookId));
    // The category the task carries was already taken over by the constructor and wins; the id is
    // used only when there is none, and only if it is above 0.
    if (!d.category && d.cateid && *d.cateid > 0) _category = CategoryDao().findById(Json(*d.cateid));
    if (d.fromid) _from = AssetDao().findById(Json(*d.fromid));
    // For other types a target would have no row, yet setAccount would still compare against it
    // and currencyHint would prefer it to the first account.
    if (d.targetid && repeattask_submit_detail::isTransferType(_type)) _target = AssetDao().findById(Json(*d.targetid));
    _refresh();
}

// ---- state changes

void RepeatTaskSubmitPage::setStart(const QDate& date) {
    // Kept as text, which _chooseStart reads back in the form yyyy-MM-dd.
    _start = date_utils::format2Date(date.startOfDay());
    _refresh();
}

void RepeatTaskSubmitPage::setRepeat(const QString& type, const std::optional<QStringList>& values) {
    // A fresh rule replaces the old one, so values of the former kind cannot remain. No values
    // become an empty list.
    RepeatConfig rule;
    rule.type = type;
    rule.value = values.value_or(QStringList());
    _repeat = rule;
    _refresh();
}

void RepeatTaskSubmitPage::setEnd(const std::optional<RepeatEnd>& end) {
    _end = end;
    _refresh();
}

// The chosen category is left as it is. If it belongs to another book, buildTask refuses to save
// until one of the two is changed.
void RepeatTaskSubmitPage::setBook(const std::optional<Book>& book) {
    _book = book;
    _refresh();
}

// Drops what the new type cannot carry, so that nothing without a row is saved. Going from a
// transfer to spending turns {100, 5} into {100, 0}, as only transfers have a fee, while {100, -5}
// keeps its coupon; going to type 1 removes the coupon too.
void RepeatTaskSubmitPage::setType(int type) {
    _type = type;
    if (!repeattask_submit_detail::isTransferType(type)) {
        _target.reset();
        if (_money.value > 0) _money.value = 0.0;
        // Income offers no coupon: none may stay hidden in the saved amount.
        if (type == 1 && _money.value < 0) _money.value = 0.0;
    } else {
        // A category left here would still be appended to the type's title in the type row.
        _category.reset();
    }
    if (_flagRow) _flagRow->setBillType(type);
    _refresh();
}

void RepeatTaskSubmitPage::setCategory(const std::optional<Category>& category) {
    _category = category;
    _refresh();
}

// Sets the target when second is true, else the first account. The opposite account is compared by
// id, so that money cannot move from an account to itself; on a match the former choice stays. An
// empty asset skips the comparison and clears the account.
void RepeatTaskSubmitPage::setAccount(bool second, const std::optional<Asset>& asset) {
    const auto& other = second ? _from : _target;
    if (asset && other && other->assetId == asset->assetId) {
        functions::toast(S::of().repeattask_account_error_same());
        return;
    }
    (second ? _target : _from) = asset;
    _refresh();
}

void RepeatTaskSubmitPage::setMoney(const BillMoneyPair& pair) {
    _money = pair;
    _refresh();
}

void RepeatTaskSubmitPage::setTime(const QTime& time) {
    // Padded to two digits, 9:05 as "09:05", because _chooseTime parses the text as HH:mm.
    _time = date_utils::twoDigits(time.hour()) + QLatin1Char(':') + date_utils::twoDigits(time.minute());
    _refresh();
}

// ---- amounts

double RepeatTaskSubmitPage::firstAccountAmount() const {
    // A coupon lowers what leaves the first account; a fee does not.
    const double t = _money.total, c = _money.value;
    // Total 100 with a coupon of 5, held as -5, takes 95 from the first account; with a fee of 5
    // the full 100 leaves it.
    return c < 0 ? Decimal::sub(t, std::fabs(c)) : t;
}

double RepeatTaskSubmitPage::secondAccountAmount() const {
    const double t = _money.total, c = _money.value;
    // The fee is taken from what arrives: total 100 with a fee of 5 brings 95 to the second
    // account. With a coupon of 5 the full 100 arrives, although only 95 left the first.
    return c > 0 ? Decimal::sub(t, c) : t;
}

// The first account's currency gives the sign for the form's amounts, also for the one on the
// target's row. Without that account the user's base currency is used.
QString RepeatTaskSubmitPage::_currencySign() const {
    if (_from) return CurrencyHelper::getCurrencySign(_from->getCurrency());
    return CurrencyHelper::getCurrencySign(UserApiConfigs::getBaseCurrency());
}

QString RepeatTaskSubmitPage::_moneyText(double value) const {
    return date_utils::formatMoney(value, {.currencySign = _currencySign()});
}

// Puts the split into words with the same sums as firstAccountAmount and secondAccountAmount. For
// a transfer {100, 5} reads as fee 5, out 100, in 95, and {100, -5} as coupon 5, out 95, in 100.
// Empty when there is nothing to explain, and _refresh then adds no hint label.
QString RepeatTaskSubmitPage::moneyHint() const {
    const S s = S::of();
    const double t = _money.total, c = _money.value;
    if (repeattask_submit_detail::isTransferType(_type)) {
        if (c > 0) {
            return s.fee() + QLatin1Char(' ') + _moneyText(c) + s.common_comma() + s.transfer_out_real() +
                   QLatin1Char(' ') + _moneyText(t) + s.common_comma() + s.transfer_in() + QLatin1Char(' ') +
                   _moneyText(Decimal::sub(t, c));
        }
        if (c < 0) {
            return s.coupon_short() + QLatin1Char(' ') + _moneyText(std::fabs(c)) + s.common_comma() +
                   s.transfer_out_real() + QLatin1Char(' ') + _moneyText(Decimal::sub(t, std::fabs(c))) +
                   s.common_comma() + s.transfer_in() + QLatin1Char(' ') + _moneyText(t);
        }
        return {};
    }
    // Other types have one account, so only the reduced spending is named: {100, -5} gives coupon
    // 5 and 95 spent.
    if (c < 0) {
        return s.coupon_short() + QLatin1Char(' ') + _moneyText(std::fabs(c)) + s.common_comma() + s.spend_real() +
               QLatin1Char(' ') + _moneyText(Decimal::sub(t, std::fabs(c)));
    }
    return {};
}

// Looks at the target if there is one, else at the first account. _refresh asks for this only when
// moneyHint has a text, so a foreign currency alone shows no hint.
QString RepeatTaskSubmitPage::currencyHint() const {
    const auto& asset = _target ? _target : _from;
    if (!asset) return {};
    return asset->getCurrency() != UserApiConfigs::getBaseCurrency() ? S::of().repeattask_multiple_currency_hint()
                                                                    : QString();
}

// ---- rows

QLabel* RepeatTaskSubmitPage::_valueLabel(const std::optional<QString>& text) {
    // No text means nothing was chosen yet: the label then asks to select, in the hint colour. An
    // empty but present text counts as chosen and shows as blank.
    auto* label = new QLabel(text.value_or(S::of().common_to_select()));
    // Book, category and account names are free text; without this QLabel could take markup in
    // them for rich text.
    label->setTextFormat(Qt::PlainText);
    const auto& t = theme();
    (text ? t.bodyMedium : t.bodyMedium.withColor(t.hintColor)).applyTo(label);
    return label;
}

// The amount follows the name in brackets, and positive decides both its sign and its colour. An
// amount of 0 shows the name alone, a missing account only the placeholder.
QWidget* RepeatTaskSubmitPage::_accountValue(const std::optional<Asset>& asset, double amount, bool positive) {
    if (!asset) return _valueLabel(std::nullopt);
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_valueLabel(asset->name.value_or(QString())));
    if (amount != 0) {
        auto* money = new QLabel(QLatin1Char('(') + QLatin1String(positive ? "+" : "-") + _moneyText(amount) +
                                     QLatin1Char(')'),
                                 box);
        money->setObjectName(QStringLiteral("accountAmount"));
        theme().bodyMedium.withColor(getBillColor(positive ? 1 : 0)).applyTo(money);
        row->addWidget(money);
    }
    return box;
}

// Appends one row, so the order of the calls in _refresh is the order on screen. The name becomes
// the row's object name, and with "Value" added that of the trailing widget, which must not be
// null. A tap first takes the focus from the remark, then runs onTap.
QWidget* RepeatTaskSubmitPage::_row(const char* name, const QString& title, QWidget* trailing,
                                    std::function<void()> onTap, std::optional<QString> subTitle) {
    trailing->setObjectName(QString::fromLatin1(name) + QStringLiteral("Value"));
    auto* item = new OptionItem(title, trailing, std::move(subTitle),
                                [this, onTap = std::move(onTap)] {
                                    _takeFocus();
                                    onTap();
                                },
                                std::nullopt, _rowsBox);
    item->setObjectName(QString::fromLatin1(name));
    _rows->addWidget(item);
    return item;
}

void RepeatTaskSubmitPage::_takeFocus() {
    if (_remark && _remark->hasFocus()) _remark->clearFocus();
}

// Old rows are thrown away and new ones made from the members, so no pointer to a row may be kept
// across a call. Remark, flag row and picture panel are not touched and keep what was entered.
void RepeatTaskSubmitPage::_refresh() {
    using repeattask_submit_detail::isTransferType;
    const S s = S::of();
    repeattask_submit_detail::clearLayout(_rows);
    _row("repeatStartRow", s.repeattask_start_date(), _valueLabel(_start), [this] { _chooseStart(); },
         s.repeattask_start_date_hint());
    _row("repeatRuleRow", s.repeattask_repeat(),
         _valueLabel(_repeat ? std::optional(repeat_task_utils::getRepeatDescription(*_repeat)) : std::nullopt),
         [this] { _chooseRepeat(); });
    // This text is always present, because no end has a wording of its own; the row therefore
    // never shows the placeholder. The note below the title appears only for an end by date.
    _row("repeatEndRow", s.repeattask_end(), _valueLabel(repeat_task_utils::getRepeatEnd(_end)),
         [this] { _chooseEnd(); },
         _end && _end->byDate() ? std::optional(s.repeattaks_end_by_date_include()) : std::nullopt);
    _row("repeatBookRow", s.repeattask_book(), _valueLabel(_book ? _book->name : std::nullopt),
         [this] { _chooseBook(); });
    std::optional<QString> typeText;
    if (_type != -1) {
        typeText = Bill::getBillTitle(_type, false);
        if (_category) *typeText += QLatin1Char('-') + _category->name.value_or(QString());
    }
    _row("repeatTypeRow", s.repeattask_type_and_category(), _valueLabel(typeText), [this] { _chooseType(); });
    // Type 1 brings money in, so its single account is titled as the receiving one and its amount
    // gets a plus below.
    const QString fromTitle = _type == 1 ? s.repeattask_target_account()
                              : isTransferType(_type) ? s.repeattask_out_account()
                                                      : s.repeattask_from_account();
    _row("repeatFromRow", fromTitle, _accountValue(_from, firstAccountAmount(), _type == 1),
         [this] { _chooseAccount(false); });
    // setType empties _target for the other types, which have no second account.
    if (isTransferType(_type)) {
        _row("repeatTargetRow", s.repeattask_in_account(), _accountValue(_target, secondAccountAmount(), true),
             [this] { _chooseAccount(true); });
    }
    _row("repeatMoneyRow", s.repeattask_money(), _valueLabel(_moneyText(_money.total)), [this] { _chooseMoney(); });
    const QString hint = moneyHint();
    if (!hint.isEmpty()) {
        QString text = hint;
        const QString currency = currencyHint();
        if (!currency.isEmpty()) text += QLatin1Char('\n') + currency;
        auto* label = new QLabel(text, _rowsBox);
        label->setObjectName(QStringLiteral("repeatMoneyHint"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignRight);
        label->setContentsMargins(0, 4, 4, 4);
        theme().bodySmall.withColor(theme().hintColor).applyTo(label);
        _rows->addWidget(label);
    }
    if (_showTime) _row("repeatTimeRow", s.bill_time(), _valueLabel(_time), [this] { _chooseTime(); });

    // The picture row lives outside the rebuilt rows' order, above the panel.
    if (_imageRow) repeattask_submit_detail::dropWidget(_imageRow);
    // The indicator is made for the current _imagesOpen, which is why _toggleImages ends in
    // _refresh.
    auto* indicator = ImagePanelWidget::buildImageIndicator(nullptr, _imagePanel, _imagesOpen);
    _imageRow = new OptionItem(s.bill_image_title(), indicator, std::nullopt, [this] { _toggleImages(); });
    _imageRow->setObjectName(QStringLiteral("repeatImageRow"));
    _imageRowBox->addWidget(_imageRow);
}

// Rebuilds the buttons from _task, _toggling and _saving. Both flags go into the new buttons, so a
// rebuild at the end of a toggle does not make a save still under way look finished.
void RepeatTaskSubmitPage::_refreshButtons() {
    const S s = S::of();
    auto* layout = _buttonsBox->layout();
    repeattask_submit_detail::clearLayout(layout);
    // clearLayout has just dropped the old button, and a new task gets none in its place; _toggle
    // tests the pointer before using it.
    _toggleButton = nullptr;
    if (isEditing()) {
        // Status 0 is paused and gets the status text in its own colour; any other state offers to
        // suspend.
        const bool paused = _task->status == 0;
        ProcessButtonOptions o;
        o.fullWidth = false;
        o.loading = _toggling;
        o.bgColor = paused ? repeattask_submit_detail::kPausedColor : theme().scheme.secondary;
        _toggleButton = new ProcessButton(paused ? s.status_suspend() : s.repeattask_suspend(),
                                          [this] { _startToggle(); }, o, _buttonsBox);
        _toggleButton->setObjectName(QStringLiteral("repeatTaskToggle"));
        layout->addWidget(_toggleButton);
        // The constructor gave this box a QHBoxLayout, so the cast holds; QLayout itself has
        // neither addSpacing nor a stretch argument.
        static_cast<QHBoxLayout*>(layout)->addSpacing(12);
    }
    ProcessButtonOptions o;
    o.loading = _saving;
    _saveButton = new ProcessButton(s.common_save(), [this] { _onSave(); }, o, _buttonsBox);
    _saveButton->setObjectName(QStringLiteral("repeatTaskSave"));
    static_cast<QHBoxLayout*>(layout)->addWidget(_saveButton, 1);
}

// ---- pickers

void RepeatTaskSubmitPage::_closeTopRoute() {
    // Closes whatever is on top, so it has to run before a follow-up picker opens, or it would
    // close that one instead.
    if (auto* host = OverlayHost::of(this)) host->closeTop();
}

void RepeatTaskSubmitPage::_chooseStart() {
    // The closures hold a QPointer and not this, so an answer that comes after the page was
    // destroyed does nothing. The other pickers do the same.
    QPointer<RepeatTaskSubmitPage> self(this);
    DatePickerOptions o;
    if (_start) o.initialDate = QDate::fromString(*_start, QStringLiteral("yyyy-MM-dd")).startOfDay();
    // A start that cannot be parsed gives an invalid date, so a missing and an unreadable one both
    // open the picker at the current day.
    if (!o.initialDate || !o.initialDate->isValid()) o.initialDate = Clock::now();
    o.showQuickItems = true;
    o.minDate = Clock::now();
    o.maxDate = repeattask_submit_detail::latestPickDate();
    o.onConfirm = [self](const QDateTime& date) {
        if (!self) return;
        self->_closeTopRoute();
        self->setStart(date.date());
    };
    o.onCancel = [self] {
        if (self) self->_closeTopRoute();
    };
    showSheet(this, [o](QWidget*) { return new DatePickerWidget(o); }, {.compatForPC = true});
}

void RepeatTaskSubmitPage::_chooseRepeat() {
    QPointer<RepeatTaskSubmitPage> self(this);
    RepeatTaskRepeatPicker::show(this, _repeat, [self](const QString& type, const std::optional<QStringList>& v) {
        if (self) self->setRepeat(type, v);
    });
}

void RepeatTaskSubmitPage::_chooseEnd() {
    const S s = S::of();
    QPointer<RepeatTaskSubmitPage> self(this);
    SimpleOptionListSheet::Options extra;
    const QString host = QString::fromUtf8(build_settings::kPublicImageHost) + QStringLiteral("repeattask/");
    extra.iconSvg = QStringList{host + QStringLiteral("repeattask_end_less.svg"),
                                host + QStringLiteral("repeattask_end_date.svg"),
                                host + QStringLiteral("repeattask_end_count2.svg")};
    // The order must match the icons above and the index cases below: 0 clears the end, 1 asks for
    // a date, 2 for a count.
    const QStringList options{s.repeattask_end_never(), s.repeattask_end_by_date(), s.repeattask_end_by_count()};
    showSheet(this, [self, options, extra, title = s.repeattask_end()](QWidget*) {
        auto* sheet = new SimpleOptionListSheet(
            options, title,
            [self](int index, const QString&) {
                if (!self) return;
                // The sheet closes first because a date or a count opens another route on top.
                self->_closeTopRoute();
                if (index == 0) self->setEnd(std::nullopt);
                else if (index == 1) self->_chooseEndDate();
                else self->_chooseEndCount();
            },
            extra);
        sheet->setObjectName(QStringLiteral("repeatEndSheet"));
        return sheet;
    });
}

void RepeatTaskSubmitPage::_chooseEndDate() {
    QPointer<RepeatTaskSubmitPage> self(this);
    DatePickerOptions o;
    if (_end && _end->byDate()) o.initialDate = QDate::fromString(*_end->date, QStringLiteral("yyyy-MM-dd")).startOfDay();
    if (!o.initialDate || !o.initialDate->isValid()) o.initialDate = Clock::now();
    o.minDate = Clock::now();
    o.maxDate = repeattask_submit_detail::latestPickDate();
    o.onConfirm = [self](const QDateTime& date) {
        if (!self) return;
        self->_closeTopRoute();
        // A count of -1 goes with an end by date. _chooseEndCount does the opposite, with no date
        // and a count above 0, so an end set here has only one of the two.
        self->setEnd(RepeatEnd{date_utils::format2Date(date), -1});
    };
    o.onCancel = [self] {
        if (self)
            self->_closeTopRoute();
    };
    showSheet(this, [o](QWidget*) { return new DatePickerWidget(o); }, {.compatForPC = true});
}

void RepeatTaskSubmitPage::_chooseEndCount() {
    const S s = S::of();
    QPointer<RepeatTaskSubmitPage> self(this);
    TextFieldDialogOptions o;
    o.numericKeyboard = true;
    showTextFieldAlertDialog(this, s.repeattask_end_by_count(), std::nullopt, std::nullopt,
                             [self](const QString& text) {
                                 if (!self) return;
                                 const qint64 count = functions::parseInt(Json(text.trimmed().toStdString()));
                                 // A count of 0 or below is refused with a toast, and the end
                                 // chosen before stays.
                                 if (count > 0) self->setEnd(RepeatEnd{std::nullopt, count});
                                 else functions::toast(S::of().repeattask_no_end_count());
                             },
                             o);
}

void RepeatTaskSubmitPage::_chooseBook() {
    QPointer<RepeatTaskSubmitPage> self(this);
    ChooseBookSheet::pick(
        this, -1, _book ? _book->bookId : ChooseBookSheet::kNoChosenBook,
        [self](const Book& book) {
            if (self) self->setBook(book);
        },
        S::of().title_choose_book());
}

void RepeatTaskSubmitPage::_chooseType() {
    const S s = S::of();
    // The category sheet opens for the chosen book, so the book has to come first.
    if (!_book) {
        functions::toast(s.repeattask_book_first());
        return;
    }
    QPointer<RepeatTaskSubmitPage> self(this);
    const QStringList options{s.spend(), s.income(), s.baoxiao(), s.tranfser(), s.credit_huankuan()};
    showSheet(this, [self, options, title = s.str_type()](QWidget*) {
        auto* sheet = new SimpleOptionListSheet(options, title, [self](int index, const QString&) {
            if (!self) return;
            // Maps the position in the options above to the bill type, so both lists must keep the
            // same order: the third entry is type 5, the fourth type 2. A transfer type is
            // complete here; the others go straight on to the category.
            static const int kTypes[] = {0, 1, 5, 2, 3};
            self->_closeTopRoute();
            self->setType(kTypes[index]);
            if (!repeattask_submit_detail::isTransferType(self->_type)) self->_chooseCategory();
        });
        sheet->setObjectName(QStringLiteral("repeatTypeSheet"));
        return sheet;
    });
}

void RepeatTaskSubmitPage::_chooseCategory() {
    QPointer<RepeatTaskSubmitPage> self(this);
    ChooseCategorySheetWidget::show(this, S::of().choose_category(), _book ? _book->bookId : -1, 2,
                                    _type == 1 ? 1 : 0, [self](const Category& category, const std::optional<Book>&) {
                                        if (!self) return;
                                        self->_closeTopRoute();
                                        self->setCategory(category);
                                    });
}

void RepeatTaskSubmitPage::_chooseAccount(bool second) {
    const S s = S::of();
    using repeattask_submit_detail::isTransferType;
    QPointer<RepeatTaskSubmitPage> self(this);
    ChooseAssetOptions o;
    o.title = second ? s.repeattask_in_account()
              : _type == 1 ? s.repeattask_target_account()
              : isTransferType(_type) ? s.repeattask_out_account()
                                      : s.repeattask_from_account();
    // A transfer needs both accounts, so no empty choice is offered. Other types may go without
    // one, and buildTask then writes -1.
    o.canChooseNull = !isTransferType(_type);
    ChooseAssetSheetWidget::show(
        this,
        [self, second](std::optional<Asset> asset) {
            if (!self) return;
            self->_closeTopRoute();
            self->setAccount(second, asset);
        },
        o);
}

void RepeatTaskSubmitPage::_chooseMoney() {
    QPointer<RepeatTaskSubmitPage> self(this);
    BillMoneyInputDialog::show(this, _type, _money, [self](const BillMoneyPair& pair) {
        if (self) self->setMoney(pair);
    });
}

void RepeatTaskSubmitPage::_chooseTime() {
    QPointer<RepeatTaskSubmitPage> self(this);
    QTime initial = Clock::now().time();
    // The picker opens at the chosen time, or at the current one when there is none or its text
    // does not parse.
    if (_time) {
        const QTime t = QTime::fromString(*_time, QStringLiteral("HH:mm"));
        if (t.isValid()) initial = t;
    }
    showTimePickerDialog(this, initial, [self](const QTime& time) {
        if (self) self->setTime(time);
    });
}

void RepeatTaskSubmitPage::_toggleImages() {
    _takeFocus();
    _imagesOpen = !_imagesOpen;
    _imagePanel->setVisible(_imagesOpen);
    _refresh();
}

// ---- save, pause, delete

std::optional<RepeatTask> RepeatTaskSubmitPage::buildTask() {
    using repeattask_submit_detail::isTransferType;
    // The checks run in the order start, rule, accounts or category, amount; the first that fails
    // shows its message and nothing is returned. No member has been changed by then, but a
    // complete form may still get its _time filled in below.
    const S s = S::of();
    if (!_start) {
        functions::toast(s.repeattask_start_date_error());
        return std::nullopt;
    }
    if (!_repeat) {
        functions::toast(s.repeattask_repeat_error());
        return std::nullopt;
    }
    if (isTransferType(_type)) {
        if (!_from || !_target) {
            functions::toast(s.repeattask_account_error());
            return std::nullopt;
        }
    } else {
        if (!_category) {
            functions::toast(s.repeattask_type_and_category_error());
            return std::nullopt;
        }
        // A missing book counts as -1 on both sides, so a category without a book passes only
        // while no book is chosen.
        if (_category->bookId.value_or(-1) != (_book ? _book->bookId : -1)) {
            functions::toast(s.repeattask_category_and_book_not_same());
            return std::nullopt;
        }
    }
    // The server would book a bill of 0.00 at every run.
    if (_money.total <= 0) {
        functions::toastError(s.alert_no_money());
        return std::nullopt;
    }

    RepeatTask task;
    // An edited task starts as a copy of the stored one, and so does its data below. What the form
    // does not set, such as the id and the status, goes back unchanged. Creation time and user are
    // set only for a new task.
    if (_task) {
        task = *_task;
    } else {
        task.createInSec = Clock::nowSec();
        task.userId = AccountManager::userId();
    }
    task.type = _type;
    RepeatTaskData data = task.data.value_or(RepeatTaskData());
    data.start = _start;
    data.repeat = *_repeat;
    data.end = _end;
    data.bookId = _book ? _book->bookId : -1;
    const double t = _money.total, c = _money.value;
    // The amount is sent net, with the signed difference beside it as the fee: a total of 100 with
    // a coupon of 30 goes as money 70 and fee -30. Without fee or coupon it is the total.
    double money = t;
    if (isTransferType(_type)) {
        // Both accounts were tested above, so they can be dereferenced here.
        data.fromid = _from->assetId;
        data.targetid = _target->assetId;
        if (c != 0) money = Decimal::sub(t, std::fabs(c));
    } else {
        // A category made here that the sync exchanged since it was chosen
        // goes as the server's, the one the task's bills file under.
        const Category category = CategoryDao().filedUnder(AccountManager::userId(), *_category);
        data.cateid = category.id;
        data.category = category;
        data.fromid = _from ? _from->assetId : -1;
        if (c < 0) money = Decimal::sub(t, std::fabs(c));
    }
    data.money = money;
    data.fee = c;
    // No pictures are sent as no list at all, not as an empty one; a remark of only blanks is
    // likewise sent as none.
    data.images = _imagePanel->count() > 0 ? _imagePanel->getImageKeys() : std::nullopt;
    const QString remark = _remark->text().trimmed();
    data.remark = remark.isEmpty() ? std::nullopt : std::optional(remark);
    data.billflag = _billFlag;
    // Without a chosen time the current one is taken and kept in the member, so saving again after
    // a failure sends the same time. The text is not padded: five past nine becomes "9:5", which
    // twoDigitTime pads when such a task is opened.
    if (!_time) {
        const QTime now = Clock::now().time();
        _time = QString::number(now.hour()) + QLatin1Char(':') + QString::number(now.minute());
    }
    data.time = _time;
    task.data = data;
    return task;
}

// The flag is set only once buildTask has returned a task, so a failed check leaves the button
// usable, while a second click during a request is dropped. User id and JSON are taken now; later
// edits in the form do not reach this request.
void RepeatTaskSubmitPage::_onSave() {
    if (_saving) return;
    if (!_signIn.checkSave()) return;
    auto task = buildTask();
    if (!task) return;
    _saving = true;
    _saveButton->setLoading(true);
    unawaited(_doSave(this, AccountManager::userId(), task->toJson()));
}

// The arguments are taken by value because they must live in the coroutine's frame across the
// co_await. The page is used only through self, which is tested again after the wait.
QCoro::Task<> RepeatTaskSubmitPage::_doSave(QPointer<RepeatTaskSubmitPage> self, QString uid, Json task) {
    // Taken before the request leaves, so that apply can tell whether the user changed while the
    // answer was awaited.
    const answer_store::Claim claim = answer_store::claimCopies(uid);
    const APIResult result = co_await RepeatTaskAPI().submit(uid, task);
    // After a failure nothing is stored and the form stays open with its choices, ready to be
    // saved again.
    if (!result.isSuccess()) {
        if (self) {
            self->_saving = false;
            self->_saveButton->setLoading(false);
        }
        co_return;
    }
    const auto* bean = result.dataAs<RepeatTaskSubmitBean>();
    // An answer without a readable body or without bills gives an empty list, so the task is still
    // stored when there is one.
    const QList<Bill> bills = bean && bean->bills ? QList<Bill>(bean->bills->begin(), bean->bills->end()) : QList<Bill>();
    // Stored whatever became of the form: the server runs the task already.
    repeattask_answer::apply(claim, bean ? bean->task : std::nullopt, bills, true);
    if (self) {
        self->_saving = false;
        closeRoute(self);
    }
}

// Pausing a running task, status 1, asks first; any other state is toggled at once. The
// confirmation arrives later, so _toggle tests the task and the flag again.
void RepeatTaskSubmitPage::_startToggle() {
    if (!_task || _toggling) return;
    if (_task->status == 1) {
        QPointer<RepeatTaskSubmitPage> self(this);
        platform_utils::DialogReactOptions o;
        o.confirmCallback = [self] {
            if (self) self->_toggle();
        };
        o.confirmText = S::of().common_confirm();
        platform_utils::showDialogReact(this, S::of().common_tips(), S::of().repeattask_suspend_confirm(), o);
        return;
    }
    _toggle();
}

void RepeatTaskSubmitPage::_toggle() {
    if (!_task || _toggling) return;
    _toggling = true;
    if (_toggleButton) _toggleButton->setLoading(true);
    // The task goes along as it is stored, not with unsaved choices: those sit in the form's
    // members, and buildTask works on a copy.
    unawaited(_doToggle(this, AccountManager::userId(), *_task));
}

QCoro::Task<> RepeatTaskSubmitPage::_doToggle(QPointer<RepeatTaskSubmitPage> self, QString uid, RepeatTask task) {
    const answer_store::Claim claim = answer_store::claimCopies(uid);
    // The request names only the task and not the wanted state, so that state is worked out here,
    // before the wait: 0 becomes 1, anything else becomes 0.
    const qint64 asked = task.status == 0 ? 1 : 0;
    const APIResult result = co_await RepeatTaskAPI().toggle(uid, task.taskId.value_or(-1));
    if (result.isSuccess()) {
        const auto* bean = result.dataAs<RepeatTaskSubmitBean>();
        const QList<Bill> bills =
            bean && bean->bills ? QList<Bill>(bean->bills->begin(), bean->bills->end()) : QList<Bill>();
        // The answer's task is not used: the stored one takes the new state.
        repeattask_answer::applyStatus(claim, task.taskId.value_or(-1), asked, bills);
        // The page's own copy follows, so the rebuilt button shows the new state and the next
        // toggle asks for the opposite. After a failure the status stays, and the button only
        // stops loading.
        if (self && self->_task) self->_task->status = asked;
    }
    if (!self) co_return;
    self->_toggling = false;
    self->_refreshButtons();
}

void RepeatTaskSubmitPage::_startDelete() {
    if (!_task) return;
    QPointer<RepeatTaskSubmitPage> self(this);
    platform_utils::DialogReactOptions o;
    o.themeColor = theme().errorColor;
    // Deleting has to be chosen on purpose, so the default button is the one that cancels.
    o.cancelIsDefault = true;
    o.confirmText = S::of().common_confirm();
    o.confirmCallback = [self] {
        if (self) self->_doDelete();
    };
    platform_utils::showDialogReact(this, S::of().common_tips(), S::of().repeattask_delete_confirm(), o);
}

void RepeatTaskSubmitPage::_doDelete() {
    if (!_task) return;
    // Held through a QPointer, since the loading route may already be gone when the answer comes.
    QPointer<OverlayRoute> loading = showLoadingDialog(this, false);
    unawaited(_deleteTask(this, loading, AccountManager::userId(), _task->taskId.value_or(-1)));
}

QCoro::Task<> RepeatTaskSubmitPage::_deleteTask(QPointer<RepeatTaskSubmitPage> self, QPointer<OverlayRoute> loading,
                                                QString uid, qint64 taskId) {
    // A delete brings no bills to store, so the claim is for the user alone; saving and toggling
    // use claimCopies.
    const answer_store::Claim claim = answer_store::claimUser(uid);
    const APIResult result = co_await RepeatTaskAPI().delete_(uid, taskId);
    // Closed before the result is looked at, so a failed delete also frees the page, which then
    // stays open.
    if (loading) loading->close();
    if (!result.isSuccess()) co_return;
    // The local row is removed only after the server accepted, and whether or not the page is
    // still there.
    repeattask_answer::applyDelete(claim, taskId);
    if (self) closeRoute(self);
}
