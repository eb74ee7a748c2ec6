/*
 * Holds the shared look and frame of the plan list screens: label, card, divider and badge
 * helpers, and a page base with a scrolling body, a pull indicator and a floating row of sort and
 * add buttons. The constructor builds the widgets only; onStart later has the subclass create its
 * presenter and then starts the indicator, whose callback leads to refreshFromIndicator. When
 * plans arrive, rebuildItems asks the subclass for a widget per index and decides whether sorting
 * is offered. The sort menu reads shownSort and reports a tap through chooseSort, so the sort
 * state lives outside this class.
 */
#include "ui/cycle/plan_list_kit.h"

#include "generated/l10n.h"
#include "ui/base/drawing.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLRefreshIndicator.h"
#include "ui/widget/badges.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace plan_list_kit {

namespace {

// Three bars shortening downwards, in the button's foreground colour.
class SortGlyph : public QWidget {
public:
    explicit SortGlyph(QWidget* parent) : QWidget(parent) {
        setFixedSize(20, 20);
        // Lets presses pass to the button beneath; otherwise the glyph would take the clicks in
        // the middle of it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().scheme.onSecondary, 2, Qt::SolidLine, Qt::RoundCap));
        // The bars start at x 3 and end at 17, 13 and 9, on lines at y 5, 10 and 15. The round
        // caps add 1 at each end, which still fits the 20 by 20 widget.
        const qreal widths[] = {14, 10, 6};
        for (int i = 0; i < 3; ++i) p.drawLine(QPointF(3, 5 + i * 5), QPointF(3 + widths[i], 5 + i * 5));
    }
};

}  // namespace

QLabel* styledLabel(const QString& text, const TextStyle& style, QWidget* parent, const char* name) {
    auto* l = new QLabel(text, parent);
    // QLabel guesses rich text by default, so a plan named "<b>x</b>" would lose its tags; plain
    // text shows it as typed.
    l->setTextFormat(Qt::PlainText);
    style.applyTo(l);
    if (name) l->setObjectName(QLatin1String(name));
    return l;
}

// Gives row a layout of its own, so row must not have one yet. The returned column lies inside the
// card, and its parentWidget() is the card that callers use as parent for their labels.
QVBoxLayout* buildPlanCard(QWidget* row, const QMargins& padding) {
    auto* outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new DecoratedBox(buildCardBg({.bgColor = theme().cardColor}), row);
    outer->addWidget(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(padding);
    col->setSpacing(10);
    return col;
}

QWidget* buildPlanDivider(QWidget* parent) {
    auto* divider = new QFrame(parent);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(theme().dividerColor)));
    return divider;
}

// Starts from the "none" text in red and overrides it for known states. Status -3 changes only the
// text and keeps the red; 0 without withPaused, or an unknown value such as 2, keeps both.
QWidget* buildStatusBadge(qint64 status, bool withPaused, QWidget* parent) {
    const S s = S::of();
    QString text = s.status_none();
    QColor color = QColor::fromRgba(0xFFEB595Eu);
    if (status == 1) {
        text = s.status_ing();
        color = QColor::fromRgba(0xFF25B87Au);
    } else if (status == 0 && withPaused) {
        text = s.status_suspend();
        color = QColor::fromRgba(0xFFFF9138u);
    } else if (status == -1) {
        text = s.status_done();
        color = QColor::fromRgba(0xFF9E9E9Eu);
    } else if (status == -3) {
        text = s.status_error();
    }
    return new StatusBadgeWidget(text, color, parent);
}

}  // namespace plan_list_kit

PlanListPageBase::PlanListPageBase(OnListLoaded onListLoaded, QStringList tips, std::vector<PlanSortField> fields,
                                   QWidget* parent)
    : BasePage(parent), _onListLoaded(std::move(onListLoaded)), _fields(std::move(fields)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    _scroll = new QScrollArea();
    _scroll->setObjectName(QStringLiteral("planListScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _body = new QWidget();
    _body->setObjectName(QStringLiteral("planListBody"));
    auto* bodyCol = new QVBoxLayout(_body);
    bodyCol->setContentsMargins(12, 12, 12, 0);
    bodyCol->setSpacing(12);
    // The plans get a box and layout of their own, so rebuildItems can empty it without touching
    // the tips below.
    auto* itemsBox = new QWidget(_body);
    _items = new QVBoxLayout(itemsBox);
    _items->setContentsMargins(0, 0, 0, 0);
    _items->setSpacing(12);
    bodyCol->addWidget(itemsBox);
    auto* tipsBox = new QWidget(_body);
    tipsBox->setObjectName(QStringLiteral("planListTips"));
    auto* tipsCol = new QVBoxLayout(tipsBox);
    tipsCol->setContentsMargins(4, 4, 4, 12);
    tipsCol->setSpacing(4);
    for (const QString& tip : tips) {
        QLabel* l = plan_list_kit::styledLabel(tip, buildHintTextStyle(), tipsBox);
        l->setWordWrap(true);
        tipsCol->addWidget(l);
    }
    bodyCol->addWidget(tipsBox);
    bodyCol->addStretch(1);
    _scroll->setWidget(_body);

    QPointer<PlanListPageBase> self(this);
    _indicator = new VLRefreshIndicator(_scroll, [self]() -> QCoro::Task<> {
        // A task that is already finished, for a pull that ends after the page has gone.
        if (!self) return []() -> QCoro::Task<> { co_return; }();
        return self->refreshFromIndicator();
    }, this);
    col->addWidget(_indicator, 1);

    _floating = new QWidget(this);
    _floating->setObjectName(QStringLiteral("planListFloatingRow"));
    auto* row = new QHBoxLayout(_floating);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* sort = new VLButtonCommon(QString(), new plan_list_kit::SortGlyph(nullptr), [self] {
        if (self) self->openSortMenu();
    }, _floating);
    sort->setObjectName(QStringLiteral("planSortButton"));
    sort->setAccessibleName(S::of().installment_sort_title());
    sort->setFixedWidth(56);
    // Hidden until rebuildItems has counted the plans; the add button is there from the start.
    sort->hide();
    _sortButton = sort;
    row->addWidget(sort);
    auto* add = new ProcessButton(S::of().common_add_with_plus(), [self] {
        if (self) self->openAdd();
    }, {}, _floating);
    add->setObjectName(QStringLiteral("planAddButton"));
    _addButton = add;
    row->addWidget(add, 1);
    // The row is not in the page's layout but placed by hand over it, so it must be kept on top of
    // the indicator.
    _floating->raise();
    // The buttons stand in a band of their own under the list (16 under
    // them, 8 of air above), so no plan passes under them while scrolled.
    col->setContentsMargins(0, 0, 0, _floatingHeight() + 16 + 8);
}

// At least 44 high, even if the buttons ask for less. It is used for the page's bottom margin as
// well as the row's geometry, so the two match: 44 leaves a band of 68. The row must already
// exist.
int PlanListPageBase::_floatingHeight() const { return std::max(_floating->sizeHint().height(), 44); }

void PlanListPageBase::onStart() {
    QPointer<PlanListPageBase> self(this);
    // With this as context the timer is dropped when the page is destroyed; the pointer test
    // covers the lambda itself.
    QTimer::singleShot(250, this, [self] {
        if (!self) return;
        // Must come before the indicator is shown, since its refresh callback ends in the
        // subclass, which needs the presenter. It also could not be called from the constructor,
        // where the subclass's override is not yet in force.
        self->createPresenter();
        self->_indicator->show();
    });
}

void PlanListPageBase::resizeEvent(QResizeEvent* e) {
    BasePage::resizeEvent(e);
    _placeFloatingRow();
}

// Centres the row with at least 16 at each side and at most 560 wide. A page 360 wide gives a row
// of 328 at x 16; one 800 wide gives 560 at x 120. With a height of 640 and a row of 44, y is 580.
void PlanListPageBase::_placeFloatingRow() {
    const int h = _floatingHeight();
    const int w = std::min(width() - 32, 560);
    _floating->setGeometry((width() - w) / 2, height() - h - 16, w, h);
    _floating->raise();
}

void PlanListPageBase::setBodyVisible(bool visible) { _body->setVisible(visible); }

void PlanListPageBase::rebuildItems() {
    // The old widgets are discarded and all are built anew, so no pointer to a card should be kept
    // across this call.
    discardLayoutWidgets(_items);
    QWidget* box = _items->parentWidget();
    const int n = itemCount();
    for (int i = 0; i < n; ++i) _items->addWidget(buildItem(i, box));
    // Sorting is offered from four plans on. The row is placed again afterwards because showing or
    // hiding the button can change its size hint.
    _sortButton->setVisible(n > 3);
    _placeFloatingRow();
}

void PlanListPageBase::listAnswered() {
    // The callback is optional, and calling an empty one would throw.
    if (_onListLoaded) _onListLoaded();
}

QMenu* PlanListPageBase::sortMenu() const { return _menu; }

void PlanListPageBase::openSortMenu() {
    // A second press replaces an open menu instead of stacking another over it.
    if (_menu) _menu->close();
    const ThemeData& t = theme();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("planSortMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    _menu = menu;

    auto* header = new QWidget(menu);
    auto* headerCol = new QVBoxLayout(header);
    headerCol->setContentsMargins(16, 8, 16, 8);
    headerCol->setSpacing(2);
    headerCol->addWidget(plan_list_kit::styledLabel(S::of().installment_sort_title(), t.appBarTitleText, header));
    headerCol->addWidget(plan_list_kit::styledLabel(S::of().installment_sort_subtitle(), t.bodySmall, header));
    auto* headerAction = new QWidgetAction(menu);
    headerAction->setDefaultWidget(header);
    // Disabled so that the heading cannot be chosen like an entry.
    headerAction->setEnabled(false);
    menu->addAction(headerAction);

    // Read once for this menu, so the marked entry shows the sort as it was on opening.
    const SortFilter current = shownSort();
    QPointer<PlanListPageBase> self(this);
    for (const PlanSortField& f : _fields) {
        auto* item = new TapArea(menu);
        item->setObjectName(QStringLiteral("planSortItem_%1").arg(f.field));
        item->setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(item);
        line->setContentsMargins(16, 10, 16, 10);
        QString text = f.text;
        TextStyle style = t.bodyMedium;
        // Only the field in use gets an arrow, up for ascending and down for descending, and the
        // accent colour.
        if (f.field == current.field) {
            text += current.asc ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
            style = style.withColor(t.scheme.secondary);
        }
        QLabel* label = plan_list_kit::styledLabel(text, style, item);
        label->setObjectName(QStringLiteral("planSortItemText"));
        line->addWidget(label);
        const int field = f.field;
        item->setOnTap([self, menu, field] {
            // Closing a WA_DeleteOnClose widget deletes it through deleteLater, so this closure,
            // owned by an item of the menu, is still alive for the next line.
            menu->close();
            if (self) self->_onSortItem(field);
        });
        auto* action = new QWidgetAction(menu);
        action->setDefaultWidget(item);
        menu->addAction(action);
    }
    // Opens upwards, as the button stands at the bottom: the menu's lower edge meets the button's
    // top. A button at y 580 and a menu 250 high put the menu at y 330.
    menu->popup(_sortButton->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu->sizeHint().height()));
}

// Tapping the field in use flips its direction, while another field keeps the present one. From
// field 1 descending, a tap on 1 gives 1 ascending, and then a tap on 3 gives 3 ascending.
void PlanListPageBase::_onSortItem(int field) {
    const SortFilter current = shownSort();
    chooseSort(field, field == current.field ? !current.asc : current.asc);
}
