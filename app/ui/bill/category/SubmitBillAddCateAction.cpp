/*
 * A tool button that opens the category management page for the book its callback returns at the
 * moment of the tap. The bill type decides both whether the button shows and which tab the page
 * gets, so whoever holds the button has to call setBillType on each change of type.
 */
#include "ui/bill/category/SubmitBillAddCateAction.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/category/CategoryRoutes.h"
#include "ui/widget/KitIcon.h"

SubmitBillAddCateAction::SubmitBillAddCateAction(int billType, std::function<Book()> selectedBook, QWidget* parent)
    : QToolButton(parent), _billType(-1), _selectedBook(std::move(selectedBook)) {
    setObjectName(QStringLiteral("addCategoryAction"));
    setAutoRaise(true);
    setIcon(kitIcon(KitIconKind::Add, 22, palette().buttonText().color()));
    setIconSize(QSize(22, 22));
    setToolTip(S::of().category_manage());
    setAccessibleName(S::of().category_manage());
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, &SubmitBillAddCateAction::_onTap);
    // Goes through the setter so that the first type settles the visibility too: a button built
    // for type 2 starts hidden.
    setBillType(billType);
}

void SubmitBillAddCateAction::setBillType(int billType) {
    _billType = billType;
    const bool shown = billType != 2 && billType != 3;
    // Showing a button without a parent would open it as a window of its own.
    if (!shown || parentWidget()) setVisible(shown);
}

void SubmitBillAddCateAction::_onTap() {
    if (!AccountManager::checkLogin(S::of().manage_category_hint_for_not_login())) return;
    if (!_selectedBook) return;
    if (auto* page = CategoryRoutes::instance().categoryManage(manageTab(), _selectedBook())) gotoPage(this, page);
}
