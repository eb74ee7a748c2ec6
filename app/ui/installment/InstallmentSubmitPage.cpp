/*
 * Runs the form that creates a credit-card installment plan, one step page at a time.
 * InstallmentSubmitPage owns the plan and swaps the pages in _showStep; each of the first two
 * pages checks its own input and hands the result to a callback, which writes it into the plan and
 * moves on. The third page receives the plan itself together with the sign-in. The helpers in
 * installment_form give the pages a common frame, and InstallmentRoutes lets the bill flag row be
 * supplied from outside.
 */
#include "ui/installment/InstallmentSubmitPage.h"
#include "ui/cycle/widget/BillFlagSettingWidget.h"

#include "generated/l10n.h"
#include "core/UserApiConfigs.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/base/base.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/category/ChooseCategorySheetWidget.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/base/OverlayHost.h"
#include "ui/installment/installment_form_parts.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/FormColumn.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/functions.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/FocusReturn.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

InstallmentRoutes InstallmentRoutes::defaults() {
    InstallmentRoutes r;
    r.billFlagRow = [](QWidget* parent, int billType, int flags, std::function<void(int flags)> onChanged) -> QWidget* {
        // The argument order differs on the two sides: the route takes the bill type before the
        // flags, the widget the flags before the type. Both are ints, so a mix-up would still
        // compile.
        return new BillFlagSettingWidget(flags, billType, [onChanged = std::move(onChanged)](bool, int chosen) {
            if (onChanged) onChanged(chosen);
        }, parent);
    };
    return r;
}

// One shared instance, filled with the defaults on first use. It is returned by reference, so a
// replaced route applies to step pages built afterwards.
InstallmentRoutes& InstallmentRoutes::instance() {
    static InstallmentRoutes routes = defaults();
    return routes;
}

namespace installment_form {

// Returns the box to place in the row and passes the label back through text. The arrow's object
// name is the label's name plus "Arrow", which showChoice relies on to find it.
QWidget* trailing(QWidget* parent, QLabel*& text, const char* name) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    text = new QLabel(box);
    text->setObjectName(QString::fromLatin1(name));
    text->setTextFormat(Qt::PlainText);
    auto* arrow = new QLabel(QStringLiteral("›"), box);
    arrow->setObjectName(QString::fromLatin1(name) + QStringLiteral("Arrow"));
    row->addWidget(text);
    row->addWidget(arrow);
    return box;
}

// Shows a chosen value in the accent colour, or the "to select" prompt when there is none. An
// empty string still counts as chosen. The label must sit in the box made by trailing, because the
// arrow is looked up among the children of its parent.
void showChoice(QLabel* text, const std::optional<QString>& chosen) {
    const ThemeData& t = theme();
    QLabel* arrow = text->parentWidget()->findChild<QLabel*>(text->objectName() + QStringLiteral("Arrow"));
    if (chosen) {
        text->setText(*chosen);
        t.bodyMedium.withColor(t.scheme.secondary).applyTo(text);
        if (arrow) t.bodyMedium.withColor(t.scheme.secondary).applyTo(arrow);
    } else {
        text->setText(S::of().common_to_select());
        t.bodySmall.applyTo(text);
        if (arrow) t.bodyMedium.withColor(t.hintColor).applyTo(arrow);
    }
}

// Gives the page a scrolling body with the step band on top and returns the inner column. Callers
// get the widget to use as parent for their rows from that column's parentWidget().
QVBoxLayout* pageColumn(QWidget* page, int step) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("installmentScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 24);
    col->setSpacing(0);
    col->addWidget(buildInstallmentPageIndicator(content, step));
    scroll->setWidget(form_column::centred(content));
    outer->addWidget(scroll, 1);
    return col;
}

// Adds the bar to the page's outer layout, below the scroll area, so the buttons stay in view
// while the form scrolls. pageColumn must have run first, since it creates that layout.
QBoxLayout* buttonRow(QWidget* page) {
    QBoxLayout* row = nullptr;
    page->layout()->addWidget(form_column::buttonBar(page, &row));
    return row;
}

ProcessButton* nextButton(QWidget* parent, std::function<void()> onNext) {
    auto* b = new ProcessButton(S::of().common_next(), std::move(onNext), {}, parent);
    b->setObjectName(QStringLiteral("installmentNext"));
    return b;
}

void dropFocus(QWidget*) { dropTypingFocus(); }

}  // namespace installment_form

// step counts from 0 while the circles show i + 1, so step 1 highlights the circle marked 2.
QWidget* buildInstallmentPageIndicator(QWidget* parent, int step) {
    const S s = S::of();
    auto* band = new QWidget(parent);
    band->setObjectName(QStringLiteral("installmentStepBand"));
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, theme().cardColor);
    band->setPalette(pal);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(16, 16, 16, 16);
    const QStringList labels = {s.installment_step_1(), s.repeattast_sort_type(), s.installment_step_3()};
    QColor hint = theme().hintColor;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            // The joining line runs through the middle of the circles.
            auto* lineBox = new QWidget(band);
            auto* lineCol = new QVBoxLayout(lineBox);
            // The circles are 24 high, so a top margin of 12 puts the line at their middle.
            lineCol->setContentsMargins(0, 12, 0, 0);
            auto* line = new QFrame(lineBox);
            line->setFixedHeight(1);
            QColor c = hint;
            c.setAlphaF(0.5f);
            line->setStyleSheet(QStringLiteral("background: %1;").arg(c.name(QColor::HexArgb)));
            lineCol->addWidget(line);
            lineCol->addStretch(1);
            row->addWidget(lineBox, 1);
        }
        QColor c = i == step ? theme().scheme.secondary : hint;
        // Steps already finished are faded as well, not just those ahead: at step 2 the circles 1
        // and 2 are both faint.
        if (i != step) c.setAlphaF(0.8f);
        auto* item = new QWidget(band);
        item->setObjectName(QStringLiteral("installmentStep%1").arg(i));
        auto* col = new QVBoxLayout(item);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        auto* circle = new QLabel(QString::number(i + 1), item);
        circle->setFixedSize(24, 24);
        circle->setAlignment(Qt::AlignCenter);
        // A radius of 12, half the fixed size of 24, turns the square label into a circle.
        circle->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 12px;")
                                  .arg(c.name(QColor::HexArgb)));
        auto* label = new QLabel(labels[i], item);
        // Steps not yet reached are drawn faint on purpose.
        if (i != step) {
            circle->setObjectName(QStringLiteral("installmentStepIdle"));
            label->setObjectName(QStringLiteral("installmentStepIdle"));
        }
        label->setTextFormat(Qt::PlainText);
        theme().bodySmall.withColor(c).withSize(12).applyTo(label);
        col->addWidget(circle, 0, Qt::AlignHCenter);
        col->addWidget(label, 0, Qt::AlignHCenter);
        row->addWidget(item);
    }
    return band;
}

// --- step 1 ---

InstallmentSubmitPage0::InstallmentSubmitPage0(OnNext onNext, QWidget* parent)
    : QWidget(parent), _onNext(std::move(onNext)) {
    setObjectName(QStringLiteral("installmentPage0"));
    const S s = S::of();
    // pageColumn comes first: it creates the parent for the rows and the layout that buttonRow
    // needs at the end.
    QVBoxLayout* col = installment_form::pageColumn(this, 0);
    QWidget* content = col->parentWidget();
    _name = new QLineEdit();
    OptionEditItemOptions no;
    no.lengthLimit = 20;
    no.hintText = s.installment_title_hint();
    col->addWidget(new OptionEditItem(s.installment_title(), _name, no, content));
    // The row names its field; ours is found by this name.
    _name->setObjectName(QStringLiteral("installmentName"));
    auto* account = new OptionItem(s.installment_from_account(),
                                   installment_form::trailing(content, _accountText, "installmentAccountText"),
                                   std::nullopt, [this] { _pickAccount(); }, std::nullopt, content);
    account->setObjectName(QStringLiteral("installmentAccountRow"));
    col->addWidget(account);
    col->addStretch(1);
    installment_form::buttonRow(this)->addWidget(installment_form::nextButton(this, [this] { _next(); }));
    // _accountText is set by trailing while the row is being built, so the prompt can be shown
    // only after that.
    installment_form::showChoice(_accountText, std::nullopt);
}

// The whole asset is kept, because the step's callback needs its id. An asset without a name shows
// as blank text but still passes the check in _next.
void InstallmentSubmitPage0::setAccount(const Asset& account) {
    _account = account;
    installment_form::showChoice(_accountText, account.name.value_or(QString()));
}

void InstallmentSubmitPage0::_pickAccount() {
    installment_form::dropFocus(this);
    ChooseAssetSheetWidget::Options o;
    o.assetType = Asset::TYPE_CREDIT;
    o.title = S::of().choose_asset_for_credit();
    o.emptyHint = S::of().no_credit_asset_hint();
    QPointer<InstallmentSubmitPage0> self(this);
    // The callback has to close the route that show returns, yet it is created before show
    // returns. The shared holder bridges this: both sides own it, and the assignment fills it in.
    // The inner QPointer turns null if the route is destroyed earlier.
    auto sheet = std::make_shared<QPointer<OverlayRoute>>();
    *sheet = ChooseAssetSheetWidget::show(
        this,
        [self, sheet](std::optional<Asset> asset) {
            if (*sheet) (*sheet)->close();
            // No asset in the answer leaves the earlier choice as it was.
            if (self && asset) self->setAccount(*asset);
        },
        o);
}

// Checks the name first, then the account, and stops at the first gap with a toast. The name is
// trimmed before the test, so one made of spaces is refused like an empty one.
void InstallmentSubmitPage0::_next() {
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        functions::toast(QStringLiteral("请输入名称"));
        _name->setFocus();
        return;
    }
    if (!_account) {
        functions::toast(QStringLiteral("请选择扣款账户"));
        return;
    }
    // This call replaces the page, which is hidden and queued for deletion inside it. Keep it as
    // the last statement, so that nothing here works on a page already left behind.
    _onNext(name, *_account);
}

// --- step 2 ---

InstallmentSubmitPage1::InstallmentSubmitPage1(OnNext onNext, const QString& initialRemark, QWidget* parent)
    : QWidget(parent), _onNext(std::move(onNext)) {
    setObjectName(QStringLiteral("installmentPage1"));
    const S s = S::of();
    QVBoxLayout* col = installment_form::pageColumn(this, 1);
    QWidget* content = col->parentWidget();
    auto* category = new OptionItem(s.installment_bill_type(),
                                    installment_form::trailing(content, _categoryText, "installmentCategoryText"),
                                    std::nullopt, [this] { _pickCategory(); }, std::nullopt, content);
    category->setObjectName(QStringLiteral("installmentCategoryRow"));
    col->addWidget(category);
    installment_form::showChoice(_categoryText, std::nullopt);

    const auto& flagRow = InstallmentRoutes::instance().billFlagRow;
    // Two conditions must hold for the row: a route is set and the user's flag feature is open.
    if (flagRow && UserApiConfigs::isBillFlagOpen()) {
        QPointer<InstallmentSubmitPage1> self(this);
        // The row starts from bill type 0 and flags 0. The latter matches the initial value of
        // _billflag, so an untouched row, or none at all, hands on 0. A route may also return
        // null, and then no row is added.
        if (QWidget* row = flagRow(content, 0, 0, [self](int flags) {
                if (self) self->_billflag = flags;
            }))
            col->addWidget(row);
    }

    _remark = new QLineEdit();
    OptionEditItemOptions ro;
    ro.lengthLimit = 100;
    ro.hintText = s.common_click_to_input();
    col->addWidget(new OptionEditItem(s.bill_remark_title(), _remark, ro, content));
    _remark->setObjectName(QStringLiteral("installmentRemark"));
    // The frame passes the plan's name here when there is no remark yet, so the field starts with
    // a usable text that the user can edit.
    if (!initialRemark.isEmpty()) _remark->setText(initialRemark);

    auto* indicator = new QWidget(content);
    _imageIndicator = new QVBoxLayout(indicator);
    _imageIndicator->setContentsMargins(0, 0, 0, 0);
    auto* image = new OptionItem(s.bill_image_title(), indicator, std::nullopt, [this] { _toggleImagePanel(); },
                                 std::nullopt, content);
    image->setObjectName(QStringLiteral("installmentImageRow"));
    col->addWidget(image);
    _imagePanel = new ImagePanelWidget({}, content);
    _imagePanel->setVisible(false);
    col->addWidget(_imagePanel);
    // The indicator is built from the panel and its visibility, so this first call must come after
    // the panel exists.
    _refreshImageIndicator();

    col->addStretch(1);
    installment_form::buttonRow(this)->addWidget(installment_form::nextButton(this, [this] { _next(); }));
}

// Stores the category together with its label text; _next reads the stored value, never the label.
void InstallmentSubmitPage1::setCategory(const Category& category) {
    _category = category;
    installment_form::showChoice(_categoryText, category.name.value_or(QString()));
}

// Opens two sheets in a row: a book is picked first, and its id then decides which categories the
// second sheet offers. Leaving either sheet without a choice keeps the previous category.
void InstallmentSubmitPage1::_pickCategory() {
    installment_form::dropFocus(this);
    QPointer<InstallmentSubmitPage1> self(this);
    ChooseBookSheet::pick(
        this, -1, ChooseBookSheet::kNoChosenBook,
        [self](const Book& book) {
            // The page may have gone while the book sheet was open, and it is needed as the
            // context of the next sheet.
            if (!self) return;
            // Same shared holder as in _pickAccount: the callback closes a route that is known
            // only after show returns.
            auto cateSheet = std::make_shared<QPointer<OverlayRoute>>();
            *cateSheet = ChooseCategorySheetWidget::show(
                self.data(), S::of().choose_category(), book.bookId, 2, 0,
                [self, cateSheet](const Category& category, const std::optional<Book>&) {
                    if (*cateSheet) (*cateSheet)->close();
                    if (self) self->setCategory(category);
                });
        },
        S::of().title_choose_book());
}

// The indicator is not updated in place: the old one is discarded and a new one built for the
// current visibility. Without the discard, each toggle would add another one to the row.
void InstallmentSubmitPage1::_refreshImageIndicator() {
    discardLayoutWidgets(_imageIndicator);
    _imageIndicator->addWidget(
        ImagePanelWidget::buildImageIndicator(_imageIndicator->parentWidget(), _imagePanel, _showImagePanel));
}

// The flag and the panel's visibility change before the refresh, because the new indicator is
// built from them. Hiding the panel does not clear it; its pictures stay.
void InstallmentSubmitPage1::_toggleImagePanel() {
    installment_form::dropFocus(this);
    _showImagePanel = !_showImagePanel;
    _imagePanel->setVisible(_showImagePanel);
    _refreshImageIndicator();
}

void InstallmentSubmitPage1::_next() {
    if (!_category) {
        functions::toast(QStringLiteral("请选择账单分类"));
        return;
    }
    // The panel can hold the step back when its pictures are not ready, so the image keys are read
    // only after this check has passed.
    if (!ImagePanelWidget::checkPrepared(_imagePanel)) return;
    _onNext(*_category, _remark->text(), _imagePanel->getImageKeys(), _billflag);
}

// --- the frame ---

InstallmentSubmitPage::InstallmentSubmitPage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("installmentSubmitPage"));
    _body = new QVBoxLayout(this);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(0);
    AppBarOptions bar;
    bar.withDivider = false;
    _body->addWidget(new VLAppBar(S::of().installment_submit_title(), bar, this));
    _showStep(0);
    // Three steps of typing: leaving asks first once anything changed.
    guardLeaving(this, [this] { return QString::number(_step); });
}

// A press that reaches the page itself, outside its fields, ends typing before the normal handling
// goes on.
void InstallmentSubmitPage::mousePressEvent(QMouseEvent* e) {
    installment_form::dropFocus(this);
    BasePage::mousePressEvent(e);
}

// Replaces the current step page with the one for the given step. Any value other than 0 or 1
// leads to the last page.
void InstallmentSubmitPage::_showStep(int step) {
    _step = step;
    if (_page) {
        _page->hide();
        // Deletion is deferred because this usually runs inside the old page's own button
        // callback. Deleting it at once would destroy the callback and the page while both are
        // still executing. Hiding it first keeps the two pages from showing together until then.
        _page->deleteLater();
    }
    QPointer<InstallmentSubmitPage> self(this);
    if (step == 0) {
        _page = new InstallmentSubmitPage0(
            [self](const QString& name, const Asset& account) {
                if (!self) return;
                self->_installment.name = name;
                self->_installment.assetid = account.assetId;
                self->_showStep(1);
            },
            this);
    } else if (step == 1) {
        // A remark already in the plan takes precedence. Otherwise the name from step 1 is used,
        // so a plan named "Phone" starts with the remark "Phone".
        const QString initial = _installment.data && _installment.data->remark ? *_installment.data->remark
                                                                               : _installment.name.value_or(QString());
        _page = new InstallmentSubmitPage1(
            [self](const Category& category, const QString& remark, std::optional<QStringList> keys, int flags) {
                if (!self) return;
                InstallmentData& d = *self->_installment.data;
                d.category = category;
                // A category without an id is recorded as -1, while the category object itself is
                // stored next to it.
                d.cateid = category.id.value_or(-1);
                d.remark = remark;
                d.billflag = flags;
                // Missing or empty keys leave the plan's images untouched instead of storing an
                // empty list.
                if (keys && !keys->isEmpty()) d.images = *keys;
                self->_showStep(2);
            },
            initial, this);
    } else {
        // The last page works on the frame's own plan by reference, so what it fills in is visible
        // through installment(). _signIn dates from the creation of the frame, not from reaching
        // this step.
        _page = new InstallmentSubmitPage2(_installment, _signIn, this);
    }
    _body->addWidget(_page, 1);
}
