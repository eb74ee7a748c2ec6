/*
 * Builds and runs the rows that debt forms are made of. The free functions lay out the page and
 * turn amounts into text and back, while DebtFormRows adds rows to the column it was given and
 * keeps the chosen account, dates and picture panel. A choice goes through a setter that stores
 * the value and then redraws the row's label, so the two stay in step. Sheets can outlast the
 * form, so their callbacks check that the rows still exist before they write to them.
 */
#include "ui/asset/debtloan/debt_form.h"

#include "generated/l10n.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/base/FocusReturn.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "utils/VNotifier.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/money/VLMoneyFormatter.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace {

QLabel* debtFormTrailing(const char* name) {
    auto* l = new QLabel();
    l->setObjectName(QString::fromLatin1(name));
    // Account names are shown in this label, and plain text keeps any markup typed into a name
    // from being rendered.
    l->setTextFormat(Qt::PlainText);
    theme().bodyMedium.applyTo(l);
    return l;
}

// No value shows the prompt in the hint colour. The style is applied on both paths because the
// same label switches back and forth between the two looks.
void showChosen(QLabel* label, const std::optional<QString>& value) {
    if (value) {
        label->setText(*value);
        theme().bodyMedium.applyTo(label);
    } else {
        label->setText(S::of().common_to_select());
        theme().bodyMedium.withColor(theme().hintColor).applyTo(label);
    }
}

}  // namespace

namespace debt_form {

QVBoxLayout* buildScaffold(QWidget* page, const QString& title, const char* contentName) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new VLAppBar(title, {}, page));
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("debtFormScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(QString::fromLatin1(contentName));
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(12, 0, 12, 24);
    rows->setSpacing(0);
    scroll->setWidget(content);
    // The stretch gives the scroll area all the height left under the title bar.
    col->addWidget(scroll, 1);
    return rows;
}

double typedMoney(const QLineEdit* field) { return VLMoneyFormatter::string2Double(field->text().trimmed()); }

std::optional<double> checkedAmount(QLineEdit* field) {
    const S s = S::of();
    // The text is judged first and is parsed only when it passed. The sign is then checked on the
    // parsed number, and a negative amount gets the same message as a missing one.
    std::optional<QString> msg =
        form_utils::validateInput(field->text().trimmed(), s.alert_no_money(), s.alert_money_to_large_12(), 12);
    const double amount = msg ? 0 : typedMoney(field);
    if (!msg && amount < 0) msg = s.alert_no_money();
    if (msg) {
        field->setFocus();
        functions::toast(*msg);
        return std::nullopt;
    }
    return amount;
}

QString plainDecimal(double amount) {
    // Two decimals are written and at most one trailing zero is dropped: 20.5 goes from "20.50" to
    // "20.5", and 7 from "7.00" to "7.0", so one fraction digit is always left.
    QString text = QString::number(amount, 'f', 2);
    if (text.endsWith(QLatin1Char('0'))) text.chop(1);
    return text;
}

}  // namespace debt_form

DebtFormRows::DebtFormRows(QWidget* page, QVBoxLayout* col) : QObject(page), _page(page), _col(col) {}

void DebtFormRows::dropFocus() { dropTypingFocus(); }

QLineEdit* DebtFormRows::addTextRow(const QString& title, const char* name, int lengthLimit, bool editable) {
    auto* field = new QLineEdit();
    OptionEditItemOptions o;
    o.lengthLimit = lengthLimit;
    if (editable) o.hintText = S::of().common_click_to_input();
    _col->addWidget(new OptionEditItem(title, field, o, _page));
    // The row names its field; the form's own name is the one to find it by.
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(!editable);
    // Read-only alone would still let a tap or the Tab key put the cursor here.
    if (!editable) field->setFocusPolicy(Qt::NoFocus);
    return field;
}

QLineEdit* DebtFormRows::addMoneyRow(const QString& title, const char* name, int lengthLimit) {
    auto* field = new QLineEdit();
    OptionEditItemOptions o;
    o.lengthLimit = lengthLimit;
    o.isMoney = true;
    o.hintText = VLMoneyFormatter::getEmptyMoneyHint();
    _col->addWidget(new OptionEditItem(title, field, o, _page));
    // Set after the row is built, for the same reason as in addTextRow.
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

QLineEdit* DebtFormRows::addRemarkRow(const char* name) {
    return addTextRow(S::of().bill_remark_title(), name, 500);
}

// With the amount and the remark given, return in the amount focuses the remark, and return in the
// remark clears the focus. A null next marks the last field.
void DebtFormRows::chain(const std::vector<QLineEdit*>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        QLineEdit* next = i + 1 < fields.size() ? fields[i + 1] : nullptr;
        QLineEdit* field = fields[i];
        QObject::connect(field, &QLineEdit::returnPressed, field, [field, next] {
            if (next)
                next->setFocus();
            else
                field->clearFocus();
        });
    }
}

void DebtFormRows::addImageRow(const QString& title, const char* name, const std::optional<QStringList>& storedKeys) {
    auto* holder = new QWidget();
    _imageIndicator = new QVBoxLayout(holder);
    _imageIndicator->setContentsMargins(0, 0, 0, 0);
    auto* row = new OptionItem(title, holder, std::nullopt, [this] { _toggleImagePanel(); }, std::nullopt, _page);
    row->setObjectName(QString::fromLatin1(name));
    _col->addWidget(row);
    std::vector<FileItemPtr> stored;
    if (storedKeys)
        for (const QString& key : *storedKeys) stored.push_back(FileItem::stored(key));
    // Read before the list is moved into the panel, since it cannot be relied on afterwards.
    _imageOpen = !stored.empty();
    _imagePanel = new ImagePanelWidget(std::move(stored), _page);
    _imagePanel->setVisible(_imageOpen);
    _col->addWidget(_imagePanel);
    // The indicator is built from the panel and its open state, so it can be drawn only once both
    // are set.
    _refreshImageIndicator();
}

void DebtFormRows::_toggleImagePanel() {
    dropFocus();
    _imageOpen = !_imageOpen;
    _imagePanel->setVisible(_imageOpen);
    _refreshImageIndicator();
}

void DebtFormRows::_refreshImageIndicator() {
    // The indicator is not updated in place: the old widget is discarded and a new one made for
    // the present state.
    discardLayoutWidgets(_imageIndicator);
    _imageIndicator->addWidget(
        ImagePanelWidget::buildImageIndicator(_imageIndicator->parentWidget(), _imagePanel, _imageOpen));
}

void DebtFormRows::addAccountRow(const QString& title, const QString& subtitle, const char* name) {
    _accountTitle = title;
    _accountText = debtFormTrailing("debtAccountText");
    auto* row = new OptionItem(
        title, _accountText, subtitle,
        [this] {
            dropFocus();
            // The callback has to close the sheet, but show() returns the sheet only after it has
            // been given the callback. Both share this holder, which is filled by the assignment;
            // the QPointer inside turns null if the sheet is destroyed first.
            auto sheet = std::make_shared<QPointer<OverlayRoute>>();
            ChooseAssetSheetWidget::Options o;
            o.title = _accountTitle;
            o.canChooseNull = true;
            QPointer<DebtFormRows> self(this);
            *sheet = ChooseAssetSheetWidget::show(
                _page,
                [self, sheet](std::optional<Asset> picked) {
                    // The picker never closes itself.
                    if (*sheet) (*sheet)->close();
                    // Picking the "none" row arrives as an empty value, which clears the account.
                    if (self) self->setAccount(picked);
                },
                o);
        },
        std::nullopt, _page);
    row->setObjectName(QString::fromLatin1(name));
    _col->addWidget(row);
    _refreshAccount();
}

void DebtFormRows::setAccount(const std::optional<Asset>& account) {
    _account = account;
    _refreshAccount();
}

void DebtFormRows::_refreshAccount() {
    // A page may set the account before it has added the row; the value is kept and addAccountRow
    // draws it later.
    if (!_accountText) return;
    // An account without a name shows as empty text, not as the prompt, because an account is
    // still chosen.
    showChosen(_accountText, _account ? std::optional<QString>(_account->name.value_or(QString())) : std::nullopt);
}

DebtFormRows::DateRow* DebtFormRows::addDateRow(const QString& title, const char* name,
                                                std::optional<QDateTime> value, bool withTime,
                                                std::function<void(DatePickerOptions&)> picker) {
    auto row = std::make_unique<DateRow>();
    row->value = std::move(value);
    row->withTime = withTime;
    row->picker = std::move(picker);
    row->text = debtFormTrailing("debtDateText");
    DateRow* r = row.get();
    // The vector owns each row through a pointer, so the address held by the page and by the tap
    // handler stays valid when more rows are added and the vector grows.
    _dates.push_back(std::move(row));
    auto* item = new OptionItem(title, r->text, std::nullopt, [this, r] { _pickDate(r); }, std::nullopt, _page);
    item->setObjectName(QString::fromLatin1(name));
    _col->addWidget(item);
    _refreshDate(r);
    return r;
}

void DebtFormRows::setDate(DateRow* row, const QDateTime& value) {
    row->value = value;
    _refreshDate(row);
}

void DebtFormRows::_refreshDate(DateRow* row) {
    if (!row->value) {
        showChosen(row->text, std::nullopt);
        return;
    }
    // The same value is shown with or without its time of day, as withTime says; the stored value
    // itself is not cut.
    const qint64 sec = row->value->toSecsSinceEpoch();
    showChosen(row->text, (row->withTime ? date_utils::time2DateTimeNoSecond(sec) : date_utils::time2Date(sec)) +
                              QStringLiteral("  ›"));
}

void DebtFormRows::_pickDate(DateRow* row) {
    dropFocus();
    DatePickerOptions o;
    // A row without a date opens at the present moment, but its value stays empty until a date is
    // confirmed.
    o.initialDate = row->value.value_or(QDateTime::currentDateTime());
    o.enableTime = row->withTime;
    o.showQuickItems = true;
    // Runs after the defaults, so a form can override the start date, the time setting or the
    // quick items. The confirm and cancel handlers are set later and replace any given here.
    if (row->picker) row->picker(o);
    QPointer<DebtFormRows> self(this);
    showSheet(_page, [self, row, o](QWidget* sheet) mutable -> QWidget* {
        QPointer<QWidget> context(sheet);
        // The row belongs to the DebtFormRows object, so its pointer may be used only while self
        // is alive. The sheet is checked separately, as either can go first.
        o.onConfirm = [self, row, context](const QDateTime& date) {
            if (context) closeRoute(context);
            if (self) self->setDate(row, date);
        };
        o.onCancel = [context] {
            if (context) closeRoute(context);
        };
        auto* picker = new DatePickerWidget(o, sheet);
        picker->setObjectName(QStringLiteral("debtDatePicker"));
        return picker;
    });
}
