/*
 * Builds and drives the form that adds or edits one category, or adds several at once from picked
 * icons. The constructor lays out the form with an empty icon area; after onStart() the stored
 * icon library fills it, and the server is asked when that library is empty or its stamp has
 * expired. Handlers change the mode, the group shown, the picks or the chosen icon, then rebuild
 * the affected widgets from those members. Both save paths share the _submitting lock and hand
 * their values to ManagePresenter; the page closes unless the server refuses or lists repeated
 * names.
 */
#include "ui/category/CategorySubmitPage.h"

#include "account/AccountManager.h"
#include "core/KV.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/category/category_bar.h"
#include "ui/category/category_item.h"
#include "ui/common/TipsSheets.h"
#include "ui/common/velmora_dialog.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/switches.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/platform_utils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A block on the card colour (the name row, the icon area).
class CateSubmitCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Read at paint time, so a repaint picks up whatever theme is current then.
        p.setBrush(theme().cardColor);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// The circle of the name row before any icon is chosen.
class CateSubmitEmptyCircle : public QWidget {
public:
    explicit CateSubmitEmptyCircle(QWidget* parent) : QWidget(parent) {
        setFixedSize(category_item::getCategoryIconSize(), category_item::getCategoryIconSize());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(category_item::getCategoryIconBgColor(false));
        p.drawEllipse(QRectF(rect()));
    }
};

// One group name of the icon area's left column.
class CateSubmitGroupRow : public TapArea {
public:
    CateSubmitGroupRow(const QString& name, bool shown, QWidget* parent) : TapArea(parent), _shown(shown) {
        setObjectName(QStringLiteral("categoryIconGroup"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 12, 4, 12);
        auto* label = new QLabel(name, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        const QColor accent = theme().scheme.secondary;
        TextStyle style = theme().bodyMedium;
        if (shown) style = style.withColor(accent).withWeight(QFont::Bold);
        style.applyTo(label);
        row->addWidget(label);
    }

protected:
    // Lays a 15 % tint of the accent colour behind the shown group; the other rows paint nothing
    // and let the card through.
    void paintEvent(QPaintEvent*) override {
        if (!_shown) return;
        QColor wash = theme().scheme.secondary;
        wash.setAlphaF(0.15);
        QPainter(this).fillRect(rect(), wash);
    }

private:
    // Fixed at construction: _rebuildGrid() makes new rows when another group is shown, so the
    // flag is not updated in place.
    bool _shown;
};

// Makes the frameless, vertically scrolling areas of both columns. The object name matters beyond
// styling, as _rebuildGrid() finds the group column by it and shows or hides both areas through
// it. The viewport does not fill its background, which would hide the card behind it.
QScrollArea* cateSubmitScroll(QWidget* parent, const char* name) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QString::fromLatin1(name));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// Icons are matched by name and picture together, not by position, so an icon listed in two groups
// counts as one pick and shows as selected in both.
bool cateSubmitSameIcon(const CategoryIcon& a, const CategoryIcon& b) { return a.name == b.name && a.icon == b.icon; }

}  // namespace

// The order matters: _top, _iconArea and _name must exist before _buildTop() and _buildIconArea()
// run, since these fill or re-parent them. The icon area stays without groups and cells until the
// first _rebuildGrid().
CategorySubmitPage::CategorySubmitPage(Args args, QWidget* parent) : BasePage(parent), _args(std::move(args)) {
    setObjectName(QStringLiteral("categorySubmitPage"));
    // An edit starts with the category's own icon, so saving without touching the grid sends the
    // same icon again.
    if (_args.category) _chosenIcon = _args.category->icon;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Editing is tested before child mode and wins when both hold.
    const QString title = isEditing() ? QStringLiteral("修改分类")
                          : isChildMode() ? QStringLiteral("添加二级分类")
                                          : QStringLiteral("添加一级分类");
    AppBarOptions bar;
    auto* save = new CategoryBarButton(CategoryBarButton::Glyph::Check, S::of().common_save(),
                                       [this] { unawaited(_onSubmit()); }, this);
    save->setObjectName(QStringLiteral("categorySubmitSave"));
    bar.actions << save;
    col->addWidget(AppTheme::buildAppBar(this, title, bar));

    auto* body = new QWidget(this);
    auto* bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(12, 12, 12, 12);
    bodyCol->setSpacing(8);
    _top = new QVBoxLayout();
    _top->setSpacing(8);
    bodyCol->addLayout(_top);
    auto* groupTitle = new QLabel(S::of().category_submit_icon(), body);
    groupTitle->setTextFormat(Qt::PlainText);
    theme().bodyMedium.withWeight(QFont::Bold).applyTo(groupTitle);
    bodyCol->addWidget(new OptionGroup(groupTitle, nullptr, body));
    _iconArea = new CateSubmitCard(body);
    _iconArea->setObjectName(QStringLiteral("categoryIconArea"));
    bodyCol->addWidget(_iconArea, 1);
    col->addWidget(body, 1);

    _name = new QLineEdit(this);
    _name->setObjectName(QStringLiteral("categoryNameField"));
    _name->setPlaceholderText(QStringLiteral("请输入分类名称"));
    // Set before any text, and it binds setText() too: a name filled in from the category or from
    // a tapped icon is cut at 20 characters just like a typed one.
    _name->setMaxLength(20);
    _name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _name->setFrame(false);
    if (_args.category) _name->setText(_args.category->name.value_or(QString()));
    // Return only ends the typing; saving stays with the button in the bar.
    connect(_name, &QLineEdit::returnPressed, _name, &QWidget::clearFocus);
    _buildTop();
    _buildIconArea();
}

void CategorySubmitPage::onStart() {
    // With the page as context object the timer is dropped if the page is destroyed within the 250
    // ms, so the lambda never runs on a dead page.
    QTimer::singleShot(250, this, [this] { unawaited(_initData()); });
}

// Rebuilds the rows above the icon area for the current mode: the multiple switch when adding, the
// parent row in child mode, and the name row when a single category is made. It runs again after
// each change of _multiple, so pointers to the discarded widgets are reset before anything can use
// them.
void CategorySubmitPage::_buildTop() {
    // The name field survives the rebuild: it is only taken out of its row.
    if (_name->parentWidget() != this) _name->setParent(this);
    // Needed while the field belongs directly to the page: in multiple mode no row takes it in,
    // and it would otherwise float over the form.
    _name->hide();
    discardLayoutWidgets(_top);
    _switch = nullptr;
    const S s = S::of();
    if (!isEditing()) {
        _switch = new VLSwitchWidget(_multiple, [this](bool on) {
            if (on) _showMultipleTips();
            _setMultiple(on);
        });
        _switch->setObjectName(QStringLiteral("categoryMultipleSwitch"));
        auto* row = new OptionItem(s.category_submit_multiple(), _switch, std::nullopt,
                                   [this] { _setMultiple(!_multiple); });
        row->setObjectName(QStringLiteral("categoryMultipleRow"));
        _top->addWidget(row);
    }
    if (isChildMode()) {
        const Category& parent = *_args.parent;
        auto* trailing = new QWidget();
        auto* line = new QHBoxLayout(trailing);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* name = new QLabel(parent.name.value_or(QString()), trailing);
        name->setObjectName(QStringLiteral("categoryParentName"));
        name->setTextFormat(Qt::PlainText);
        TextStyle style = theme().bodyMedium;
        style.size = 16;
        style.applyTo(name);
        line->addWidget(name);
        line->addWidget(category_item::buildCategoryIconView(trailing, parent.name.value_or(QString()), parent.icon));
        std::optional<QString> subtitle;
        // The hint that the picks become children of this parent makes sense only for several
        // picks, so the row has no subtitle in single mode.
        if (_multiple) subtitle = QStringLiteral("选中的分类，将作为此分类下的二级分类");
        auto* row = new OptionItem(QStringLiteral("一级分类"), trailing, subtitle);
        row->setObjectName(QStringLiteral("categoryParentRow"));
        _top->addWidget(row);
    }
    _nameRow = nullptr;
    _chosenBox = nullptr;
    // Several picks bring their own names and icons, so there is no name row. _nameRow and
    // _chosenBox stay null, which _updateChosenIcon() relies on to do nothing.
    if (_multiple) return;
    _nameRow = new CateSubmitCard();
    _nameRow->setObjectName(QStringLiteral("categoryNameRow"));
    auto* row = new QHBoxLayout(_nameRow);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    auto* label = new QLabel(isChildMode() ? QStringLiteral("二级分类名称") : QStringLiteral("分类名称"), _nameRow);
    label->setTextFormat(Qt::PlainText);
    theme().bodyMedium.applyTo(label);
    row->addWidget(label);
    // Moves the surviving field into the new row with its text intact. Qt hides a widget when its
    // parent changes, hence the show() that follows.
    _name->setParent(_nameRow);
    _name->show();
    row->addWidget(_name, 1);
    _chosenBox = new QHBoxLayout();
    _chosenBox->setContentsMargins(0, 0, 0, 0);
    row->addLayout(_chosenBox);
    _top->addWidget(_nameRow);
    _updateChosenIcon();
}

// Replaces the circle at the end of the name row with the chosen icon. An absent icon and an empty
// icon string both give the plain circle.
void CategorySubmitPage::_updateChosenIcon() {
    if (!_chosenBox) return;
    discardLayoutWidgets(_chosenBox);
    QWidget* circle = _chosenIcon && !_chosenIcon->isEmpty()
                          ? category_item::buildCategoryIconView(_nameRow, QString(), _chosenIcon)
                          : new CateSubmitEmptyCircle(_nameRow);
    circle->setObjectName(QStringLiteral("categoryChosenIcon"));
    _chosenBox->addWidget(circle);
}

// Switches between one category and several. The picks are dropped in both directions, while the
// typed name and _chosenIcon are kept, so switching on and off again brings back the single form
// as it was.
void CategorySubmitPage::_setMultiple(bool on) {
    _multiple = on;
    _picked.clear();
    _buildTop();
    _rebuildGrid();
}

void CategorySubmitPage::_showMultipleTips() {
    // The flag is stored per user and written only by the confirm button. With no cancel button
    // and no closing by a tap outside, the tips come up at each switch-on until they are
    // confirmed.
    if (KV::getUserBool(kMultiTipsKey, false)) return;
    platform_utils::DialogReactOptions o;
    o.withCancel = false;
    o.barrierDismissible = false;
    o.confirmText = S::of().common_i_see();
    o.confirmCallback = [] { KV::saveUserBool(kMultiTipsKey, true); };
    platform_utils::showDialogReact(this, S::of().common_tips(), S::of().category_multiple_select_tips(), o);
}

// Creates the fixed parts once: the spinner, the group column, the divider and the grid's scroll
// area. All but the spinner start hidden, and _rebuildGrid() decides from then on which of them
// show.
void CategorySubmitPage::_buildIconArea() {
    auto* row = new QHBoxLayout(_iconArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _spinner = new ActivityIndicator(_iconArea, 32);
    _spinner->setObjectName(QStringLiteral("categoryIconSpinner"));
    row->addWidget(_spinner, 0, Qt::AlignCenter);

    auto* groupScroll = cateSubmitScroll(_iconArea, "categoryIconGroups");
    auto* groups = new QWidget(groupScroll);
    _groupColumn = new QVBoxLayout(groups);
    _groupColumn->setContentsMargins(0, 0, 0, 0);
    _groupColumn->setSpacing(0);
    groupScroll->setWidget(groups);
    // The card shows through: a scroll area fills its content by default.
    groups->setAutoFillBackground(false);
    row->addWidget(groupScroll, 1);
    auto* divider = new QWidget(_iconArea);
    divider->setObjectName(QStringLiteral("categoryIconDivider"));
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, theme().dividerColor);
    divider->setPalette(pal);
    row->addWidget(divider);
    _gridScroll = cateSubmitScroll(_iconArea, "categoryIconGridScroll");
    row->addWidget(_gridScroll, 4);
    groupScroll->hide();
    divider->hide();
    _gridScroll->hide();
}

// Shows the stored library at once, then asks the server only when there is none or the stamp has
// expired. Stored icons therefore stay usable during a refresh, and the spinner appears only when
// there is nothing to show.
QCoro::Task<> CategorySubmitPage::_initData() {
    const QList<CategoryIcon> local = _iconPresenter.getAll();
    _onGetData(local);
    if (local.isEmpty() || functions::isExpired(kIconRefreshKey, kIconRefreshIntervalMs)) {
        // Nobody asked for it: the program's own request.
        QCoro::Task<> refreshing = background_requests::sendQuietly([this] { return refreshIcons(); });
        // Nothing after this await touches the page, which may be gone by then; refreshIcons()
        // does its own check.
        co_await std::move(refreshing);
        co_return;
    }
    _loadingIcons = false;
    _rebuildGrid();
}

// Fetches the library and shows it. The presenter is a local of the coroutine and the page is
// watched through a QPointer, because the page can be closed while the request is under way; no
// member may be touched after the await until that pointer has been tested.
QCoro::Task<> CategorySubmitPage::refreshIcons() {
    QPointer<CategorySubmitPage> self(this);
    _loadingIcons = true;
    _rebuildGrid();
    const CategoryIconPresenter icons;
    const answer_store::Claim claim = answer_store::claimUser(AccountManager::userId());
    const auto answer = co_await icons.refresh();
    // A failed request keeps the icons shown and writes no stamp, so the
    // next opening asks again. The stamp is the asking user's.
    if (answer && answer_store::holdsOrStaysSignedOut(claim)) functions::recordExpire(kIconRefreshKey);
    // Tested only after the stamp: the presenter has already handed the library to the local
    // table, so the fetch counts even if the page has closed meanwhile.
    if (!self) co_return;
    _loadingIcons = false;
    if (answer) {
        _onGetData(*answer);
    } else {
        // Needed although the icons did not change: with an empty library this is what takes the
        // spinner away.
        _rebuildGrid();
    }
}

void CategorySubmitPage::_onGetData(const QList<CategoryIcon>& list) {
    // Replaces all groups at once. Positions into the old list lose their meaning, so the picks
    // are cleared and the group index is checked before the grid is built from it.
    _groups = CategoryIconGroup::fromIcons(list);
    _picked.clear();
    // A reload with fewer groups shows the first one.
    if (_groupIndex >= _groups.size()) _groupIndex = 0;
    _rebuildGrid();
}

void CategorySubmitPage::_showGroup(int index) {
    // A tap on the group already shown leaves the grid, and with it the scroll position, alone.
    // Picks are not touched by a change of group, so they can be gathered across several.
    if (index == _groupIndex) return;
    _groupIndex = index;
    _rebuildGrid();
}

// Rebuilds both columns from _groups, _groupIndex, _picked and _loadingIcons. Without groups only
// the spinner can show, and only while loading. _groupIndex must be valid whenever there are
// groups; _onGetData() sees to that.
void CategorySubmitPage::_rebuildGrid() {
    const bool any = !_groups.isEmpty();
    _spinner->setVisible(!any && _loadingIcons);
    for (const char* name : {"categoryIconGroups", "categoryIconDivider", "categoryIconGridScroll"})
        if (auto* w = _iconArea->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
            w->setVisible(any);
    discardLayoutWidgets(_groupColumn);
    for (int i = 0; i < _groups.size(); ++i) {
        auto* row = new CateSubmitGroupRow(_groups[i].group.groupname.value_or(QString()), i == _groupIndex,
                                           _groupColumn->parentWidget());
        // The index is captured by value. It stays right because the rows are discarded and made
        // anew whenever _groups changes.
        row->setOnTap([this, i] { _showGroup(i); });
        _groupColumn->addWidget(row);
    }
    _groupColumn->addStretch(1);

    // takeWidget() hands the old grid over to the caller, so it has to be deleted here. The
    // deletion is deferred because this can run inside the tap handler of one of its own cells.
    if (QWidget* old = _gridScroll->takeWidget()) old->deleteLater();
    _grid = nullptr;
    if (!any) return;
    // Three columns on a small phone, six on a wide screen that is not a mobile one, four
    // otherwise. The size is read at each rebuild, so a resized window gets its new column count
    // at the next one.
    const bool landscape = width() > height();
    int columns = 4;
    if (Responsive::isSmallPhone(this))
        columns = 3;
    else if (landscape && !Responsive::isMobile(this))
        columns = 6;
    auto* layout = _iconArea->layout();
    if (auto* box = qobject_cast<QHBoxLayout*>(layout)) {
        box->setStretchFactor(_iconArea->findChild<QWidget*>(QStringLiteral("categoryIconGroups")), 1);
        // The group column has stretch 1, so it gets about a fifth of the width beside four
        // columns (1 of 1 + 4) and about a seventeenth beside six (1 of 1 + 16).
        box->setStretchFactor(_gridScroll, columns == 6 ? 16 : 4);
    }
    _grid = new QWidget();
    _grid->setObjectName(QStringLiteral("categoryIconGrid"));
    auto* grid = new QGridLayout(_grid);
    grid->setContentsMargins(4, 8, 4, 8);
    grid->setSpacing(0);
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
    const CategoryIconGroup& group = _groups[_groupIndex];
    for (int i = 0; i < group.icons.size(); ++i) {
        const CategoryIcon& icon = group.icons[i];
        const bool selected = _multiple && std::any_of(_picked.begin(), _picked.end(), [&icon](const CategoryIcon& p) {
                                  return cateSubmitSameIcon(p, icon);
                              });
        // The cell remembers the group it was built for, not the one shown when the tap arrives.
        const int groupIndex = _groupIndex;
        grid->addWidget(category_item::buildCategoryItemBase(_grid, icon.name.value_or(QString()), icon.icon,
                                                             selected, std::nullopt,
                                                             [this, groupIndex, i] { _onClickItem(groupIndex, i); }),
                        i / columns, i % columns);
    }
    // Gives the spare height to the first row below the icons so that the cells stay at the top.
    // Ten icons in four columns fill rows 0 to 2, and (10 + 3) / 4 = 3 is the row that stretches.
    grid->setRowStretch(int(group.icons.size() + columns - 1) / columns, 1);
    _gridScroll->setWidget(_grid);
    // Has to come after setWidget(), which turns background filling on for its content.
    _grid->setAutoFillBackground(false);
}

// Handles a tap on a cell: in multiple mode it toggles the pick, otherwise it chooses the icon for
// the name row. The bounds are checked because the cell only carries indexes, which must still fit
// the current groups.
void CategorySubmitPage::_onClickItem(int group, int position) {
    if (group < 0 || group >= _groups.size() || position < 0 || position >= _groups[group].icons.size()) return;
    // A copy, so the values do not depend on _groups while the widgets are rebuilt.
    const CategoryIcon icon = _groups[group].icons[position];
    if (_multiple) {
        const auto at = std::find_if(_picked.begin(), _picked.end(),
                                     [&icon](const CategoryIcon& p) { return cateSubmitSameIcon(p, icon); });
        if (at != _picked.end())
            _picked.erase(at);
        else
            _picked.append(icon);
        _rebuildGrid();
        return;
    }
    // A second tap on the same cell does nothing. Without this, it would overwrite a name the user
    // typed after the first tap with the icon's name again.
    if (_lastTap && *_lastTap == std::make_pair(group, position)) return;
    _lastTap = std::make_pair(group, position);
    _chosenIcon = icon.icon;
    // When adding, the icon's name is offered as the category's name; an edit changes only the
    // picture and keeps the name in the field.
    if (!isEditing()) {
        _name->setText(icon.name.value_or(QString()));
        _name->setCursorPosition(int(_name->text().size()));
    }
    _updateChosenIcon();
}

// Checks the input, works out the book, type and parent, and saves one category; multiple mode
// branches off to its own path. The lock is taken only after the checks, so a missing name does
// not block the next press.
QCoro::Task<> CategorySubmitPage::_onSubmit() {
    // A press while a save is under way would make the categories twice.
    if (_submitting) co_return;
    if (!_signIn.checkSave()) co_return;
    if (_multiple) {
        _onSubmitMultiple();
        co_return;
    }
    // Trimmed first, so a name made of spaces alone is refused like an empty one.
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        functions::toast(QStringLiteral("请输入分类名称"));
        co_return;
    }
    const qint64 parentId = isChildMode() ? _args.parent->id.value_or(-1) : -1;
    // An id of -1 makes the presenter insert the answered category; an id of 1 or more makes it
    // update the stored one.
    const qint64 categoryId = isEditing() ? _args.category->id.value_or(-1) : -1;
    // An edit keeps the category's own book and type, a child its parent's:
    // the form's default type 0 would turn an income category into spending.
    std::optional<qint64> bookId = _args.bookId;
    qint64 type = _args.type;
    if (isEditing()) {
        bookId = _args.category->bookId;
        type = _args.category->type;
    } else if (isChildMode()) {
        bookId = _args.parent->bookId;
        type = _args.parent->type;
    }
    QPointer<CategorySubmitPage> self(this);
    const bool adding = !isEditing();
    const ManagePresenter presenter;
    _submitting = true;
    const auto submitted = co_await presenter.submit(bookId, parentId, categoryId, name, _chosenIcon, type);
    if (!self) co_return;
    if (submitted == ManagePresenter::Submitted::Refused) {
        // Only a refusal unlocks the form, so that the user can correct it and save again.
        _submitting = false;
        co_return;
    }
    // A category the server holds without a copy here has been announced;
    // the form closes still locked.
    if (submitted == ManagePresenter::Submitted::Stored)
        functions::toast(adding ? QStringLiteral("添加成功") : QStringLiteral("修改成功"));
    // Also reached when the user who asked has left: the page closes without a success message, as
    // nothing was stored for them.
    closeRoute(self);
}

void CategorySubmitPage::_onSubmitMultiple() {
    if (_picked.isEmpty()) {
        functions::toast(QStringLiteral("请选择要添加的分类"));
        return;
    }
    // Up to 7 picks are sent at once; from 8 on the user confirms the number first.
    if (_picked.size() < 8) {
        unawaited(_submitMultipleCategory());
        return;
    }
    platform_utils::DialogReactOptions o;
    // The dialog's callback holds the page weakly and does nothing if the page is gone when it is
    // confirmed.
    o.confirmCallback = [self = QPointer<CategorySubmitPage>(this)] {
        if (self) unawaited(self->_submitMultipleCategory());
    };
    platform_utils::showDialogReact(this, S::of().common_tips(),
                                    QStringLiteral("确定要添加选中的 %1 个分类吗？").arg(_picked.size()), o);
}

QCoro::Task<> CategorySubmitPage::_submitMultipleCategory() {
    // A second confirmation while the first request is under way.
    if (_submitting) co_return;
    if (!_signIn.checkSave()) co_return;
    QPointer<CategorySubmitPage> self(this);
    _submitting = true;
    // Held weakly, since the overlay can disappear on its own before the answer arrives.
    QPointer<OverlayRoute> loading = showLoadingDialog(this, false);
    const qint64 parentId = isChildMode() ? _args.parent->id.value_or(-1) : -1;
    // A child takes book and type from its parent, and only a top-level category takes them from
    // the arguments.
    const std::optional<qint64> bookId = isChildMode() ? _args.parent->bookId : _args.bookId;
    const qint64 type = isChildMode() ? _args.parent->type : _args.type;
    const ManagePresenter presenter;
    // The presenter turns the picks into JSON before it first suspends, so the reference to
    // _picked is not used after the page could have gone.
    const auto result = co_await presenter.submitMultiple(bookId, parentId, _picked, type);
    // Closed before the page is checked, so the loading overlay does not outlive the request when
    // the page has been destroyed.
    if (loading) loading->close();
    if (!self) co_return;
    if (!result.ok) {
        _submitting = false;
        co_return;
    }
    if (result.repeats && result.repeats->is_array() && !result.repeats->empty()) {
        // The form stays for another pick.
        _submitting = false;
        // The server has dealt with these picks already; keeping them would send them again with
        // the next save.
        _picked.clear();
        _rebuildGrid();
        _showRepeat(*result.repeats);
        co_return;
    }
    // Reached with the lock still held, so no further press can send the picks while the page
    // closes.
    closeRoute(this);
}

// Shows the names the book already had, in rows of four, for information only. The sheet's builder
// holds its own copy of the JSON, because the caller's result ends with its coroutine.
void CategorySubmitPage::_showRepeat(const Json& repeats) {
    showSheet(this, [repeats](QWidget* parent) -> QWidget* {
        auto* sheet = new QWidget(parent);
        sheet->setObjectName(QStringLiteral("categoryRepeatSheet"));
        auto* col = new QVBoxLayout(sheet);
        col->setContentsMargins(0, 0, 0, 12);
        col->addWidget(new SimpleSheetHeaderWidget(S::of().category_submit_repeat(),
                                                   S::of().category_submit_repeat_hint(), sheet));
        auto* cells = new QWidget(sheet);
        auto* grid = new QGridLayout(cells);
        grid->setContentsMargins(12, 8, 12, 8);
        for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);
        int i = 0;
        for (const Json& entry : repeats) {
            if (!entry.is_object()) continue;
            // Reads a text field, giving nothing when the key is missing or holds another kind of
            // value; asking the JSON library for a string there would throw.
            auto text = [&entry](const char* key) -> std::optional<QString> {
                if (!entry.contains(key) || !entry[key].is_string()) return std::nullopt;
                return QString::fromStdString(entry[key].get<std::string>());
            };
            // The empty callback leaves the cells without a tap action. An entry without a name
            // still gets a cell, with an empty label.
            grid->addWidget(category_item::buildCategoryItemBase(cells, text("name").value_or(QString()),
                                                                 text("icon"), false, std::nullopt, {}),
                            i / 4, i % 4);
            // Counts only the entries shown, so a skipped one leaves no gap: if the second of
            // three is not an object, the third takes cell 1.
            ++i;
        }
        col->addWidget(cells);
        col->addWidget(new SimpleSheetConfirmButtonWidget(S::of().common_i_see(), [sheet] { closeRoute(sheet); },
                                                          std::nullopt, sheet));
        return sheet;
    });
}
