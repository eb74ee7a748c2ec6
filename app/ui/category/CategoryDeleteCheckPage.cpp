/*
 * Asks where the bills of a category should go and then deletes the category. Choosing a
 * replacement stores it together with its book and redraws the body, which then gains the delete
 * button. That button leads through the code dialog to the request, and a successful request is
 * announced on the event bus before the page closes. The body is thrown away and built anew from
 * the stored choice, so the choice has to be set before _rebuild runs. Work that resumes later
 * reaches the page through a QPointer, because the page may be gone by then.
 */
#include "ui/category/CategoryDeleteCheckPage.h"

#include "core/EventBus.h"
#include "generated/l10n.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/category/CategoryPresenter.h"
#include "ui/category/ChooseCategorySheetWidget.h"
#include "ui/common/velmora_dialog.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace {

QLabel* cateDeleteLabel(const QString& text, QWidget* parent, const QString& objectName, const TextStyle& style) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // Category and book names come from data, so markup in them is shown as typed instead of being
    // formatted.
    label->setTextFormat(Qt::PlainText);
    style.applyTo(label);
    return label;
}

}  // namespace

CategoryDeleteCheckPage::CategoryDeleteCheckPage(Category category, DeleteCategoryCheckResult result, QWidget* parent)
    : BasePage(parent), _category(std::move(category)), _result(result) {
    setObjectName(QStringLiteral("categoryDeleteCheckPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(AppTheme::buildAppBar(this, S::of().category_delete_title()));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    _body = new QVBoxLayout(content);
    _body->setContentsMargins(12, 12, 12, 12);
    _body->setSpacing(8);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    _rebuild();
}

bool CategoryDeleteCheckPage::isMoveToNewBook() const {
    // False until a book has come with the choice. A category without a book id counts as -1, so a
    // chosen book 7 makes this true for it; for a category of book 7 the same choice gives false.
    return _newBook && _newBook->bookId != _category.bookId.value_or(-1);
}

QString CategoryDeleteCheckPage::getCountMsg(const DeleteCategoryCheckResult& r) {
    const S s = S::of();
    const QString prefix = s.category_delete_count_prefix() + QLatin1Char(' ');
    // Counts 3 and 2 name both groups in one line, 0 and 2 name just the other group, and 3 and 0
    // use the plain suffix of the last return. Two zeros also end there and print 0.
    if (r.count >= 1 && r.other >= 1)
        return prefix + QString::number(r.count) + QLatin1Char(' ') + s.category_delete_my_count_suffix() +
               QString::number(r.other) + QLatin1Char(' ') + s.category_delete_other_count_suffix();
    if (r.count < 1 && r.other > 0)
        return prefix + QString::number(r.other) + QLatin1Char(' ') + s.category_delete_other_count_suffix();
    return prefix + QString::number(r.count) + QLatin1Char(' ') + s.category_delete_count_suffix();
}

QString CategoryDeleteCheckPage::getOptionMsg(const DeleteCategoryCheckResult& r, const QString& name,
                                              const std::optional<QString>& replacementName, bool moveToNewBook) {
    const S s = S::of();
    const QString n = QLatin1Char(' ') + name + QLatin1Char(' ');
    // The order of the cases decides the text. With counts 3 and 2 and a new book the first case
    // wins and the replacement's name is left out; counts 0 and 2 with a new book give the second.
    // Within the same book the counts don't matter, just whether a replacement name is there.
    if (r.count >= 1 && r.other >= 1 && moveToNewBook)
        return s.category_delete_option_both_prefix() + n + s.category_delete_option_both_suffix();
    if (r.count < 1 && r.other > 0 && moveToNewBook) return s.category_delete_option_only_other_prefix();
    if (!replacementName) return s.category_delete_option_only_my_prefix() + n + s.category_delete_option_only_my_suffix();
    return s.category_delete_option_with_category_prefix() + n + s.category_delete_option_with_category_suffix() +
           QLatin1Char(' ') + *replacementName + QLatin1Char(' ') + s.category_delete_option_with_category_suffix2();
}

void CategoryDeleteCheckPage::_rebuild() {
    discardLayoutWidgets(_body);
    QWidget* content = _body->parentWidget();
    const S s = S::of();
    const auto& t = theme();
    const QColor accent = t.scheme.secondary;

    _body->addWidget(new OptionItem(
        s.category_delete_category(),
        cateDeleteLabel(_category.name.value_or(QString()), nullptr, QStringLiteral("categoryDeleteName"),
                        t.bodyMedium.withColor(accent))));

    auto* trailing = new QWidget();
    auto* line = new QHBoxLayout(trailing);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(_newCategory ? cateDeleteLabel(_newCategory->name.value_or(QString()), trailing,
                                                    QStringLiteral("categoryDeleteReplacement"),
                                                    t.bodyMedium.withColor(accent))
                                  : cateDeleteLabel(s.common_not_select(), trailing,
                                                    QStringLiteral("categoryDeleteReplacement"),
                                                    t.bodyMedium.withColor(t.hintColor)),
                     0, Qt::AlignRight);
    if (isMoveToNewBook())
        texts->addWidget(cateDeleteLabel(s.book() + QStringLiteral(": ") + _newBook->name.value_or(QString()), trailing,
                                         QStringLiteral("categoryDeleteBook"), t.bodySmall),
                         0, Qt::AlignRight);
    line->addLayout(texts);
    line->addWidget(buildArrowIndicator(trailing, _newCategory ? std::optional<QColor>(accent) : std::nullopt));
    auto* choose = new OptionItem(s.category_delete_move_to_new_cate(), trailing, std::nullopt,
                                  [this] { _chooseNewCategory(); });
    choose->setObjectName(QStringLiteral("categoryDeleteChoose"));
    _body->addWidget(choose);

    QStringList lines{getCountMsg(_result),
                      getOptionMsg(_result, _category.name.value_or(QString()),
                                   _newCategory ? _newCategory->name : std::nullopt, isMoveToNewBook())};
    if (isMoveToNewBook()) lines << s.category_delete_move_to_new_book();
    for (QString& l : lines) l.prepend(QStringLiteral("- "));
    auto* notes = cateDeleteLabel(lines.join(QLatin1Char('\n')), content, QStringLiteral("categoryDeleteNotes"),
                                  t.bodySmall);
    notes->setWordWrap(true);
    setLabelPadding(notes, QMargins(4, 8, 4, 8));
    _body->addWidget(notes);

    // Without a replacement there is no delete button, so _doDelete normally finds _newCategory
    // set.
    if (_newCategory) {
        ProcessButtonOptions o;
        o.bgColor = t.errorColor;
        auto* confirm = new ProcessButton(s.common_delete_confirm(), [this] { _beforeDelete(); }, o, content);
        confirm->setObjectName(QStringLiteral("categoryDeleteConfirm"));
        _body->addWidget(confirm);
    }
    _body->addStretch(1);
}

void CategoryDeleteCheckPage::_chooseNewCategory() {
    ChooseCategorySheetWidget::Options options;
    // The category about to go can't take over its own bills.
    options.excludeIds = {_category.id.value_or(-1)};
    options.withBookEntry = true;
    // The callback has to exist before show returns the route it must close, so both share this
    // cell, which is filled on return. The QPointer inside turns null if the route is destroyed
    // first.
    auto sheet = std::make_shared<QPointer<OverlayRoute>>();
    *sheet = ChooseCategorySheetWidget::show(
        this, S::of().choose_new_category(), _category.bookId.value_or(-1), 2, _category.type,
        [self = QPointer<CategoryDeleteCheckPage>(this), sheet](const Category& chosen, const std::optional<Book>& book) {
            // The sheet is closed before the page is checked, so it goes away even when the page
            // is already gone.
            if (*sheet) (*sheet)->close();
            if (!self) return;
            self->_newCategory = chosen;
            // Stored even when empty: a book left from an earlier choice would make
            // isMoveToNewBook answer for the wrong one.
            self->_newBook = book;
            self->_rebuild();
        },
        options);
}

void CategoryDeleteCheckPage::_beforeDelete() {
    showConfirmCodeDialog(
        this,
        [self = QPointer<CategoryDeleteCheckPage>(this)] {
            if (self) unawaited(self->_doDelete());
        },
        S::of().category_delete_confirm_msg_prefix(), S::of().category_delete_title());
}

QCoro::Task<> CategoryDeleteCheckPage::_doDelete() {
    if (!_newCategory) {
        functions::toast(QStringLiteral("请选择一个新的份分类来存放账单"));
        co_return;
    }
    QPointer<CategoryDeleteCheckPage> self(this);
    // Read before the wait, because the page and its members may be gone when the request returns
    // and the event still needs them.
    const qint64 id = _category.id.value_or(-1);
    const qint64 type = _category.type;
    // The book goes along just when it differs from the category's own; otherwise the request gets
    // nullopt.
    const std::optional<qint64> newBook = isMoveToNewBook() ? std::optional<qint64>(_newBook->bookId) : std::nullopt;
    QPointer<OverlayRoute> loading = showLoadingDialog(this, true);
    const ManagePresenter presenter;
    const bool deleted = co_await presenter.delete_(_category, _newCategory->id.value_or(-1), newBook);
    if (loading) loading->close();
    if (!deleted) co_return;
    // Sent even if the page is gone, since the category tabs reload on this event.
    EventBus::eventBus().sendEvent(QStringLiteral("category.delete"), QList<qint64>{id, type});
    if (self) closeRoute(self);
}
