// The rows of the refund form and the sheets they open.
#include "generated/l10n.h"
#include "ui/baoxiao/BxRoutes.h"
#include "ui/base/base.h"
#include "ui/bill/widget/bill_item.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/refund/RefundSubmitPage.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/CircularProgress.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/buttons.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/money/money_format.h"
#include "utils/upload/FileItem.h"
#include "ui/base/FocusReturn.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLabel* trailingLabel(const char* name) {
    auto* l = new QLabel();
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    theme().bodyMedium.applyTo(l);
    return l;
}

// A trailing holder whose content is replaced as the state changes.
QWidget* holder(QVBoxLayout*& layout) {
    auto* w = new QWidget();
    layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}

}  // namespace

// Creates the widgets and sets the member pointers, but leaves the source row, account text, time
// text, money hint and image indicator empty. The _refresh methods fill these in and use the
// pointers unchecked, so they may run only after this one.
QWidget* RefundSubmitPage::_buildForm(QWidget* parent) {
    const S s = S::of();
    auto* content = new QWidget(parent);
    content->setObjectName(QStringLiteral("refundForm"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 0, 12, 24);
    col->setSpacing(0);

    col->addWidget(new OptionGroup(s.refund_title_source_bill(), nullptr, content));
    auto* sourceBox = new QWidget(content);
    // Only the layout is kept; _refreshSourceRow reaches the box again through parentWidget().
    _sourceHolder = new QVBoxLayout(sourceBox);
    _sourceHolder->setContentsMargins(0, 0, 0, 0);
    col->addWidget(sourceBox);

    col->addWidget(new OptionGroup(s.refund_info(), nullptr, content));
    _accountText = trailingLabel("refundAccountText");
    auto* account = new OptionItem(s.refund_account(), _accountText, s.refund_account_hint(), [this] { _pickAccount(); },
                                   std::nullopt, content);
    account->setObjectName(QStringLiteral("refundAccountRow"));
    col->addWidget(account);

    _timeText = trailingLabel("refundTimeText");
    auto* time = new OptionItem(s.refund_time(), _timeText, std::nullopt, [this] { _showDatePicker(); }, std::nullopt,
                                content);
    time->setObjectName(QStringLiteral("refundTimeRow"));
    col->addWidget(time);

    _moneyField = new QLineEdit();
    _moneyField->setObjectName(QStringLiteral("refundMoney"));
    OptionEditItemOptions mo;
    mo.lengthLimit = 12;
    mo.isMoney = true;
    // _remarkField is read when the money is submitted, not here, so it may be created further
    // down.
    mo.onFieldSubmitted = [this](const QString&) { _remarkField->setFocus(); };
    col->addWidget(new OptionEditItem(s.refund_money(), _moneyField, mo, content));

    _remarkField = new QLineEdit();
    _remarkField->setObjectName(QStringLiteral("refundRemark"));
    OptionEditItemOptions ro;
    ro.lengthLimit = 64;
    ro.hintText = s.common_click_to_input();
    ro.onFieldSubmitted = [this](const QString&) { _remarkField->clearFocus(); };
    col->addWidget(new OptionEditItem(s.bill_remark_title(), _remarkField, ro, content));

    auto* image = new OptionItem(s.bill_image_title(), holder(_imageIndicatorHolder), std::nullopt,
                                 [this] { _toggleImagePanel(); }, std::nullopt, content);
    image->setObjectName(QStringLiteral("refundImageRow"));
    col->addWidget(image);
    std::vector<FileItemPtr> stored;
    if (_editBill && _editBill->images)
        for (const QString& key : *_editBill->images) stored.push_back(FileItem::stored(key));
    // Must be read before the vector is moved into the panel. The panel starts open only when the
    // edited bill brings images; a new refund starts with it closed.
    _showImagePanel = !stored.empty();
    _imagePanel = new ImagePanelWidget(std::move(stored), content);
    _imagePanel->setVisible(_showImagePanel);
    col->addWidget(_imagePanel);

    col->addStretch(1);
    return content;
}

// Clears the holder first, so repeated calls leave a single child: a spinner while there is no
// source bill, the bill's row once there is one.
void RefundSubmitPage::_refreshSourceRow() {
    discardLayoutWidgets(_sourceHolder);
    QWidget* box = _sourceHolder->parentWidget();
    if (!_sourceBill) {
        auto* spinner = new CircularProgress(20, 2, std::nullopt, box);
        spinner->setObjectName(QStringLiteral("refundSourceLoading"));
        _sourceHolder->addWidget(spinner, 0, Qt::AlignCenter);
        return;
    }
    // The row only displays the bill being refunded, so it takes no click and draws no divider.
    BillItemOptions o;
    o.canClick = false;
    o.withDivider = false;
    _sourceHolder->addWidget(bill_item::buildBillItemRow(0, _sourceBill, 0.8, o, box));
}

// The same label serves both states, so each branch applies its style again; otherwise a chosen
// account would keep the hint colour of the earlier prompt. An account without a name shows as
// empty text, not as the prompt.
void RefundSubmitPage::_refreshAccountText() {
    if (_asset) {
        _accountText->setText(_asset->name.value_or(QString()));
        theme().bodyMedium.applyTo(_accountText);
    } else {
        _accountText->setText(S::of().common_to_select());
        theme().bodyMedium.withColor(theme().hintColor).applyTo(_accountText);
    }
}

// _showTime decides both this text and whether the picker offers a time, so call this again after
// either _showTime or _time changes.
void RefundSubmitPage::_refreshTimeText() {
    const QString text =
        _showTime ? date_utils::time2DateTimeNoSecond(_time.toSecsSinceEpoch()) : date_utils::format2Date(_time);
    _timeText->setText(text + QStringLiteral("  ›"));
}

// The remaining amount is only a placeholder: the field's own text stays untouched, and an empty
// field still reads as empty.
void RefundSubmitPage::_refreshMoneyHint() { _moneyField->setPlaceholderText(date_utils::formatMoney(remainingMoney())); }

// Builds a new indicator from the current _showImagePanel, so it has to run after the flag has
// changed, as in _toggleImagePanel.
void RefundSubmitPage::_refreshImageIndicator() {
    discardLayoutWidgets(_imageIndicatorHolder);
    _imageIndicatorHolder->addWidget(ImagePanelWidget::buildImageIndicator(_imageIndicatorHolder->parentWidget(),
                                                                           _imagePanel, _showImagePanel));
}

void RefundSubmitPage::_toggleImagePanel() {
    dropTypingFocus();
    _showImagePanel = !_showImagePanel;
    _imagePanel->setVisible(_showImagePanel);
    _refreshImageIndicator();
}

void RefundSubmitPage::_pickAccount() {
    // The answer comes through a callback that may outlive the page, so the page is held weakly
    // and checked. An empty pick is passed on to setAsset like any other.
    QPointer<RefundSubmitPage> self(this);
    BxRoutes::instance().pickAccount(this, S::of().refund_account(), true, [self](std::optional<Asset> picked) {
        if (self) self->setAsset(picked);
    });
}

void RefundSubmitPage::_showDatePicker() {
    // This check comes first because _sourceBill is dereferenced below for the earliest date.
    if (!_checkSourceBill()) return;
    dropTypingFocus();
    QPointer<RefundSubmitPage> self(this);
    DatePickerOptions o;
    o.initialDate = _time;
    o.enableTime = _showTime;
    o.showQuickItems = true;
    // A refund can't be dated before the bill it refunds, so the bill's time, in seconds since the
    // epoch, is the lower limit.
    o.minDate = QDateTime::fromSecsSinceEpoch(_sourceBill->time);
    // The lambda is mutable because it completes its own copy of the options: the callbacks need
    // the sheet, which exists only once this runs.
    showSheet(this, [self, o](QWidget* sheet) mutable -> QWidget* {
        QPointer<QWidget> context(sheet);
        // Page and sheet are checked separately, since either may be gone by then; the sheet still
        // closes when the page no longer exists to take the date.
        o.onConfirm = [self, context](const QDateTime& date) {
            if (self) self->setTime(date);
            if (context) closeRoute(context);
        };
        o.onCancel = [context] {
            if (context) closeRoute(context);
        };
        auto* picker = new DatePickerWidget(o, sheet);
        picker->setObjectName(QStringLiteral("refundDatePicker"));
        return picker;
    });
}
