/*
 * Shows the budgets of one month or year, collects changes to them in memory and saves them as one
 * set. Refreshes go out through the presenter and come back in onGetData. An edit changes _set,
 * raises _editing and calls _repaint, which rebuilds the bar and the list and brings up the save
 * button. _startSave then sends the set, and onSaveFinished takes over the returned one or goes
 * back to the stored one. _filter is the period on screen, against which answers are checked, and
 * _saving holds off edits while a save runs.
 */
#include "ui/budget/BudgetManagePage.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "build_settings.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "database/UserBudgetDao.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/book/widget/book_icons.h"
#include "ui/budget/BudgetManagePresenterImpl.h"
#include "ui/budget/BudgetWidgets.h"
#include "ui/budget/budget_math.h"
#include "ui/category/ChooseCategorySheetWidget.h"
#include "ui/common/velmora_dialog.h"
#include "ui/home/home_buttons.h"
#include "ui/home/month/home_controls.h"
#include "ui/statistics/drilldown/StatBillListSheets.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/webview/WebPages.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/InputFormatters.h"
#include "ui/widget/PrecisionLimitFormatter.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/TypedMoney.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/buttons.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/money/VLMoneyFormatter.h"
#include "utils/money/money_format.h"
#include "utils/platform_utils.h"
#include "widgetkit/WidgetKit.h"
#include "ui/base/FormLeaveGuard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace budget_manage_detail {

QString guideAddress() { return QString::fromUtf8(build_settings::kDocsHost) + QStringLiteral("guide/budget.html"); }

QString money(double value) { return date_utils::formatMoney(value); }

// A limit field: digits with at most two decimals in the user's separator.
QLineEdit* limitField() {
    auto* field = new QLineEdit();
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    const QString sep = QRegularExpression::escape(VLMoneyFormatter::decimalSeparator);
    // Escaped because a bare dot would match any character. With a comma as separator, "12,5"
    // passes and "1,2,5" does not. The pattern leaves the number of decimals open; the precision
    // formatter below limits it.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(%1[0-9]*)?").arg(sep)), field));
    applyInputFormatters(field, {precisionFormatter(PrecisionLimitFormatter(2)), lengthLimitingFormatter(12)});
    typed_money::acceptTypedMoney(field);
    return field;
}

// Hands the parsed number on without a range check; _onCategoryLimit and _onFullLimit each test it
// themselves.
void askLimit(QWidget* context, const QString& title, double current, std::function<void(double)> onValue) {
    QLineEdit* field = limitField();
    field->setPlaceholderText(money(current));
    TextFieldDialogOptions o;
    o.textField = field;
    o.numericKeyboard = true;
    showTextFieldAlertDialog(context, title, std::nullopt, money(current),
                             [onValue = std::move(onValue)](const QString& text) {
                                 onValue(VLMoneyFormatter::string2Double(text.trimmed(), 0));
                             },
                             o);
}

}  // namespace budget_manage_detail

namespace bmd = budget_manage_detail;

BudgetManagePage::BudgetManagePage(int year, int month, QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("budgetManagePage"));
    // A month below 1 stands for the whole year, here and in _onChangeType: (2024, 0) sets a year
    // filter, (2024, 3) a month filter.
    if (month < 1) _filter.setYearFilter(year, false);
    else _filter.setMonthFilter(year, month, false);
    _presenter = new BudgetManagePresenterImpl(this, this);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // Fills the page until the first answer for the shown period; _repaint then deletes it and
    // puts the scroll area in its place.
    _lazy = new LazyLoadEmptyPage(_getTitle(), true, std::nullopt, this);
    _layout->addWidget(_lazy, 1);
    // Budgets edited here wait for one save: leaving before it asks first.
    guardLeavingWhile(this, [this] { return _editing; });
}

void BudgetManagePage::onStart() {
    QPointer<BudgetManagePage> self(this);
    // Runs from the event loop, so even an answer that comes at once finds onStart finished.
    QTimer::singleShot(0, this, [self] {
        if (self) unawaited(self->_doRefresh());
    });
}

QString BudgetManagePage::_getTitle() const {
    return budget_math::manageTitle(_filter.year, _filter.month, Clock::now().date().year());
}

QCoro::Task<> BudgetManagePage::_doRefresh() {
    const Book book = BookManager::bookManager().currentBook();
    // False on opening and after a change of period, which makes refreshAuto the first road. Once
    // an answer has brought a set, or the refresh button was pressed, refreshes go through
    // refreshByUser. The presenter's task is passed straight to the caller.
    if (_serverNext) {
        if (_refreshButton) _refreshButton->startRefresh();
        return _presenter->refreshByUser(_filter, book);
    }
    return _presenter->refreshAuto(_filter, book);
}

void BudgetManagePage::onGetData(const DateFilter& filter, const std::optional<BudgetStat>& stat, bool isFinal) {
    if (isEnded()) return;
    // A late answer for a period no longer shown has been stored; the
    // period shown loads its own.
    if (!budget_math::samePeriod(filter, _filter)) return;
    // Set even when no figures came, so the page leaves its loading state and shows the set it
    // has.
    _loaded = true;
    // An answer that lands while the user edits would throw the edits away:
    // it is dropped, and the set is read again once editing ends.
    if (stat && !_editing) {
        _set.refresh(stat->list, &_filter);
        _serverNext = true;
    }
    _repaint();
    // An answer that isn't final leaves the button turning, as another is still to come.
    if (isFinal && _refreshButton) _refreshButton->stopRefresh();
}

void BudgetManagePage::onSaveFinished(const DateFilter& filter, const std::optional<QList<UserBudget>>& list) {
    if (isEnded()) return;
    // Cleared before the period is compared: a save whose period has been left must still unlock
    // editing.
    _saving = false;
    // The answer of a period no longer shown changes only what is stored.
    const bool shown = budget_math::samePeriod(filter, _filter);
    if (!list) {
        // Nothing was saved: the screen goes back to the stored figures
        // rather than show changes that reopening would not.
        functions::toast(S::of().budget_save_failed_restored());
        if (shown) {
            _set.refresh(_presenter->_loadDBData(_filter).list, &_filter);
            _editing = false;
        }
    } else {
        if (shown) {
            _set.refresh(*list, &_filter);
            _editing = false;
        }
        // Runs whether or not the saved period is still on screen, since the stored set has
        // changed either way.
        EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_local"));
        unawaited(WidgetKit::refreshWidgetKit());
    }
    _repaint();
}

// Guards the editing steps, and is asked again in the dialog callbacks because a check made when a
// dialog opened may be out of date when it answers. An edit let through during a save would be
// lost when onSaveFinished replaces _set. On true the user has been told, and the caller must
// return at once.
bool BudgetManagePage::_refuseWhileSaving() const {
    if (!_saving) return false;
    functions::toast(S::of().budget_saving_no_edit());
    return true;
}

void BudgetManagePage::_onChangeType(int year, int month) {
    if (month < 1) _filter.setYearFilter(year, false);
    else _filter.setMonthFilter(year, month, false);
    // Has to be cleared before the refresh goes out: onGetData drops figures that arrive during
    // editing, and the old period's set would stay under the new title.
    _editing = false;
    _serverNext = false;
    _repaint();
    unawaited(_presenter->refreshAuto(_filter, BookManager::bookManager().currentBook()));
}

// Brings the whole page in line with _set, _filter, _editing and _saving, so it is called after
// they change. Before the first answer it does nothing and the loading page stays.
void BudgetManagePage::_repaint() {
    if (!_loaded) return;
    if (_lazy) delete _lazy.data();
    // Made once and kept, unlike the bar and the content. It must exist before _buildBar, which
    // hands it to the app bar for scrolling.
    if (!_scroll) {
        _scroll = new QScrollArea(this);
        _scroll->setObjectName(QStringLiteral("budgetList"));
        _scroll->setWidgetResizable(true);
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        _layout->addWidget(_scroll, 1);
    }
    if (_bar) {
        // The month chooser may be calling us from its own handler: out of
        // the page now, deleted later.
        _bar->hide();
        _bar->setParent(nullptr);
        _bar->deleteLater();
    }
    _bar = _buildBar();
    _layout->insertWidget(0, _bar);
    // setWidget puts the scroll bar back to 0, so the position is saved here and restored below.
    // If the new list is shorter, Qt limits the value to the new maximum.
    const int scrolled = _scroll->verticalScrollBar()->value();
    // Taken out first because setWidget deletes the widget it replaces on the spot, and this call
    // may come from a handler of a row inside it.
    QWidget* old = _scroll->takeWidget();
    _scroll->setWidget(_buildBudgetList());
    if (old) old->deleteLater();
    _scroll->verticalScrollBar()->setValue(scrolled);

    if (_editing && !_saveBar) {
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("budgetSaveBar"));
        auto* row = new QVBoxLayout(bar);
        row->setContentsMargins(16, 8, 16, 12);
        _saveButton = new ProcessButton(S::of().common_save(), [this] { _startSave(); }, {}, bar);
        _saveButton->setObjectName(QStringLiteral("budgetSave"));
        row->addWidget(_saveButton);
        _layout->addWidget(bar);
        _saveBar = bar;
    } else if (!_editing && _saveBar) {
        // Hidden at once, since deleteLater waits for the event loop and the bar would keep its
        // place in the layout until then.
        _saveBar->hide();
        _saveBar->deleteLater();
    }
    // Set on each repaint, so a newly built button also shows the right state.
    if (_saveButton) _saveButton->setLoading(_saving);
}

QWidget* BudgetManagePage::_buildBar() {
    const S& s = S::of();
    AppBarOptions o;
    o.centerTitle = true;
    o.scrollArea = _scroll;
    o.onTap = [this] { commonScrollToTop(_scroll); };
    AppBarChoseMonthWidget::Options mo;
    mo.titleBuilder = [](int y, int m) -> std::optional<QString> {
        return budget_math::manageTitle(y, m, Clock::now().date().year());
    };
    mo.fullYearText = s.budget_year();
    mo.showRangeConfig = false;
    // The callbacks check this pointer because a replaced bar is taken out of the page and deleted
    // later, so it can outlive the page.
    QPointer<BudgetManagePage> self(this);
    o.titleWidget = new AppBarChoseMonthWidget(
        [self](const DateFilter&, const DateFilter& picked) {
            if (self) self->_onChangeType(picked.year, picked.month);
        },
        _filter.year, _filter.month, mo);
    // Left out during editing, when onGetData would drop the fetched set anyway.
    if (DeviceUtils::isPCDevice() && AccountManager::isLogin() && !_editing) {
        _refreshButton = new VLRefreshAppBarButton([self] {
            if (!self) return;
            // Makes _doRefresh take the refreshByUser road even if no set has arrived yet.
            self->_serverNext = true;
            unawaited(self->_doRefresh());
        });
        _refreshButton->setObjectName(QStringLiteral("budgetRefresh"));
        o.actions << _refreshButton;
    }
    // The Add icon is just there to fill the argument; setIcon below replaces it with the help
    // icon in the bar's colour.
    QToolButton* help = homeBarButton(nullptr, HomeIcon::Add, s.common_help(), [self] {
        if (self) self->_openGuide();
    }, QStringLiteral("budgetHelp"));
    help->setIcon(bookIcon(BookIcon::Help, theme().appBarIcons));
    o.actions << help;
    return AppTheme::buildAppBar(this, s.budget_manage_title(), o);
}

QWidget* BudgetManagePage::_buildBudgetList() {
    const auto& t = theme();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("budgetListContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 12, 12, 0);
    col->setSpacing(0);
    QPointer<BudgetManagePage> self(this);
    col->addWidget(new FullBudgetWidget(_set, _filter, [self] {
        if (self) self->_onTapFull();
    }, content));
    col->addSpacing(12);

    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), content);
    card->setObjectName(QStringLiteral("budgetCategoryCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 8);
    rows->setSpacing(0);
    rows->addWidget(_buildCategoryTitle(card));
    const double slide = budget_math::swipeFraction(Responsive::isDesktop(this), Responsive::isMobile(this));
    const int n = int(_set.budgets.size());
    for (int i = 0; i < n; ++i) {
        const UserBudget& b = _set.budgets.at(i);
        // The total has its own widget above the card and isn't repeated among the categories.
        if (b.isTotal()) continue;
        rows->addWidget(new BudgetCategoryWidget(
            b, i == n - 1,
            [self](const UserBudget& budget) {
                if (self) self->_onDeleteBudget(budget);
            },
            [self](const UserBudget& budget, const std::optional<Category>& category, double limit) {
                // The row passes its category as an optional; without one there is nothing to set
                // a limit for, and the tap is ignored.
                if (self && category) self->_inputCategoryLimit(budget, *category, limit);
            },
            [self](const UserBudget& budget) {
                if (self) self->_onClickCategoryBudget(budget);
            },
            slide, card));
    }
    col->addWidget(card);
    // The total counts here too, so a set with nothing but a total already shows the guide.
    if (n > 0) col->addWidget(new BudgetUserGuidePanel(content));
    // Takes up the spare height, which keeps a short list at the top.
    col->addStretch(1);
    return content;
}

QWidget* BudgetManagePage::_buildCategoryTitle(QWidget* parent) {
    const S& s = S::of();
    auto* tap = new TapArea(parent);
    tap->setObjectName(QStringLiteral("budgetCategoryTitle"));
    tap->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(tap);
    row->setContentsMargins(16, 16, 16, 12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    texts->addWidget(new BudgetTitleWidget(s.budget_category(), tap));
    auto hint = [&](const QString& text, const char* name) {
        auto* l = new QLabel(text, tap);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QLatin1String(name));
        buildHintTextStyle().applyTo(l);
        texts->addWidget(l);
    };
    // With a single budget the sum line is left out. If there are several but no total among them,
    // it shows 0.
    if (_set.budgets.size() > 1) {
        const UserBudget* total = _set.getFullBudget();
        hint(s.total() + QLatin1Char(':') + bmd::money(total ? total->totalCateLimit : 0), "budgetCategorySum");
    }
    hint(s.budget_category_empty_tips(), "budgetCategoryTips");
    row->addLayout(texts, 1);
    auto* add = new QLabel(QStringLiteral("+"), tap);
    QFont f = add->font();
    f.setPixelSize(24);
    add->setFont(f);
    row->addWidget(add, 0, Qt::AlignVCenter);
    tap->setAccessibleName(s.budget_category());
    QPointer<BudgetManagePage> self(this);
    tap->setOnTap([self] {
        if (self) self->_chooseCategory();
    });
    return tap;
}

void BudgetManagePage::_chooseCategory() {
    if (_refuseWhileSaving()) return;
    // The handler has to close a sheet that show() returns only after the handler was made. Both
    // share this pointer, which is filled in by the assignment; the QPointer inside turns null if
    // the sheet goes away first.
    auto sheet = std::make_shared<QPointer<OverlayRoute>>();
    *sheet = ChooseCategorySheetWidget::show(
        this, S::of().choose_category(), BookManager::bookManager().getCurrentBookId(), 2, 0,
        [self = QPointer<BudgetManagePage>(this), sheet](const Category& category, const std::optional<Book>&) {
            if (*sheet) (*sheet)->close();
            // A newly chosen category starts with no budget and a current limit of 0, so entering
            // 0 ends in a message from _onCategoryLimit, not in a deletion.
            if (self) self->_inputCategoryLimit(std::nullopt, category, 0);
        });
}

void BudgetManagePage::_inputCategoryLimit(const std::optional<UserBudget>& budget, const Category& category,
                                           double current) {
    if (_refuseWhileSaving()) return;
    QPointer<BudgetManagePage> self(this);
    // Budget and category are captured by value: they arrive as references, and the row or set
    // behind them may be rebuilt while the dialog is open.
    bmd::askLimit(this, S::of().budget_input_category_limit_title(), current,
                  [self, budget, category, current](double value) {
                      if (self) self->_onCategoryLimit(budget, category, current, value);
                  });
}

void BudgetManagePage::_onCategoryLimit(const std::optional<UserBudget>& budget, const Category& category,
                                        double current, double value) {
    if (_refuseWhileSaving()) return;
    // Zero means "remove" for a budget that exists and is refused for a new one.
    if (value <= 0) {
        if (budget) _onDeleteBudget(*budget);
        else functions::toast(S::of().budget_error_limit_must_0());
        return;
    }
    const UserBudget* total = _set.getFullBudget();
    const double projected = budget_math::projectedCategorySum(total ? total->totalCateLimit : 0, value, current);
    // A missing total counts as 0, so any positive sum is over it. This only warns: confirming
    // still adds the limit, and once the flag is set later limits go in without the dialog.
    if (projected > (total ? total->money : 0) && !_overTotalWarned) {
        _overTotalWarned = true;
        QPointer<BudgetManagePage> self(this);
        platform_utils::DialogReactOptions o;
        o.withCancel = false;
        o.confirmText = S::of().common_i_see();
        o.confirmCallback = [self, category, value] {
            if (self) self->_finalAddCategory(category, value);
        };
        platform_utils::showDialogReact(this, S::of().common_tips(), S::of().budget_tips_total_category_over_full(), o);
        return;
    }
    _finalAddCategory(category, value);
}

void BudgetManagePage::_finalAddCategory(const Category& category, double value) {
    if (_refuseWhileSaving()) return;
    const qint64 type = UserBudget::buildTypeByFilter(_filter);
    const QString typeInfo = UserBudget::buildTypeInfo(_filter).value_or(QString());
    // Built afresh from the category and the value, also when the limit of an existing row is
    // changed; how it joins the others is up to _set.addCategory.
    UserBudget budget = UserBudget::newCategoryBudget(AccountManager::userId(),
                                                      BookManager::bookManager().getCurrentBookId(), type, typeInfo,
                                                      value, category, 0, 0);
    UserBudgetDao().loadCateBudgetStat(AccountManager::userId(), _filter, budget);
    // The save bar comes up only if the set took the change.
    if (_set.addCategory(budget, value, &_filter)) _editing = true;
    _repaint();
}

void BudgetManagePage::_onDeleteBudget(const UserBudget& budget) {
    if (_refuseWhileSaving()) return;
    // Worked on as a copy, since the argument may be an entry of _set, which the calls below
    // change. Deleting is done by setting a limit of 0; if the set refuses that for a category,
    // nothing is marked as edited.
    UserBudget copy = budget;
    if (copy.isTotal()) {
        _set.addFull(copy, 0);
    } else if (!_set.addCategory(copy, 0, &_filter)) {
        return;
    }
    _editing = true;
    _repaint();
}

void BudgetManagePage::_onTapFull() {
    if (_refuseWhileSaving()) return;
    const UserBudget* total = _set.getFullBudget();
    QPointer<BudgetManagePage> self(this);
    bmd::askLimit(this, S::of().budget_input_full_limit_title(), total ? total->money : 0, [self](double value) {
        if (self) self->_onFullLimit(value);
    });
}

void BudgetManagePage::_onFullLimit(double value) {
    if (_refuseWhileSaving()) return;
    // The total may equal the sum of the category limits but not fall below it: with 500 in
    // categories, 450 is refused and 500 accepted. The other way round, _onCategoryLimit lets the
    // categories pass the total after a warning.
    if (value < _set.getTotalCateLimit()) {
        functions::toast(S::of().budget_error_full_must_over_category());
        return;
    }
    _set.addFull(UserBudget::newFullBudget(&_filter, value), value);
    _editing = true;
    _repaint();
}

void BudgetManagePage::_onClickCategoryBudget(const UserBudget& budget) {
    // A budget without a category opens the list with an empty one; a category without a name gets
    // the general bill list title.
    const Category category = budget.category.value_or(Category());
    const QString title = category.name.value_or(S::of().bill_list_title());
    const std::optional<BookConfig> config = BookManager::bookManager().currentBook().config;
    const DateFilter date = _filter;
    // The builder captures this method's locals by reference, so it must run before the method
    // returns.
    showSheet(this, [&](QWidget*) -> QWidget* {
        return new BillListByCategorySheet(title, date, std::nullopt, config, category, category.isParent());
    });
}

void BudgetManagePage::_startSave() {
    if (_saving) return;
    // When this says no, _editing and the changed set stay as they are, and the user can press
    // save again.
    if (!_signIn.checkSave()) return;
    // Raised before the presenter is called, because onSaveFinished lowers it. The other way
    // round, an answer that came at once would leave the page locked.
    _saving = true;
    if (_saveButton) _saveButton->setLoading(true);
    // The whole set goes out, not just the changed rows. The period travels with it and comes back
    // in onSaveFinished, which compares it with the one then shown.
    unawaited(_presenter->saveBudget(_set.budgets, _filter));
}

void BudgetManagePage::_openGuide() { openWebPage(this, S::of().budget_guide_title(), bmd::guideAddress()); }
