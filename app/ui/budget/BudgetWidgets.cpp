/*
 * Builds the budget screen's total card, category rows and rules panel, with figures, texts and
 * insets from budget_math and colours from the current theme. The total card and the rows are
 * filled once, in their constructors, so changed budgets need new widgets. A category row has two
 * layers placed by hand: the content, and a pane of edit and delete buttons that slides in from
 * the right. One number, _offset, says how far the pane is out; dragging, opening, closing and
 * resizing set it and then call _place. Buttons and context menu both end in _runEdit and
 * _runDelete, which call back with the row's own budget copy.
 */
#include "ui/budget/BudgetWidgets.h"

#include "book/BookManager.h"
#include "core/KV.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/budget/budget_math.h"
#include "ui/category/category_item.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace budget_widgets_detail {

// Plain text is forced because a QLabel otherwise guesses the format, and a category name that
// looks like markup would be rendered instead of shown as typed.
QLabel* textLabel(const QString& text, QWidget* parent, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (name) l->setObjectName(QLatin1String(name));
    return l;
}

// Orange of the edit action, fixed whatever the theme.
const QColor kEditColor = QColor::fromRgba(0xFFFF9138u);

// The colour enters the style sheet as #rrggbb, so any alpha is dropped. The expanding policy lets
// the button fill the height of the pane, which a push button does not do by default.
QPushButton* paneButton(const QString& text, const QColor& bg, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; }").arg(bg.name()));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}

}  // namespace budget_widgets_detail

namespace bwd = budget_widgets_detail;

// ---- gauge and heading

BudgetCircleProgressWidget::BudgetCircleProgressWidget(double used, double limit, int diameter, int lineWidth,
                                                       std::optional<QString> leftText,
                                                       std::optional<QString> leftOverflowText, QWidget* parent)
    : HomeBudgetGauge(used, limit, diameter, lineWidth, leftText.value_or(S::of().budget_money_left()),
                      leftOverflowText.value_or(S::of().budget_money_overflow()), parent) {}

BudgetTitleWidget::BudgetTitleWidget(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
}

// ---- total card

FullBudgetWidget::FullBudgetWidget(const BudgetSetV2& set, const DateFilter& filter, std::function<void()> onTap,
                                   QWidget* parent)
    : TapArea(parent) {
    setObjectName(QStringLiteral("fullBudgetCard"));
    setCursor(Qt::PointingHandCursor);
    const auto& t = themeProvider().current();
    // Null when the set has no total budget. The pointer leads into the caller's set, so it is
    // used only while the card is built and is not kept.
    const UserBudget* total = set.getFullBudget();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), this);
    outer->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    auto* col = new QVBoxLayout();
    col->setSpacing(8);
    col->addWidget(new BudgetTitleWidget(S::of().budget_total(), card));
    const auto& config = BookManager::bookManager().currentBook().config;
    // The date line appears only for books whose month does not follow the calendar; otherwise the
    // card goes straight from heading to summary.
    if (config && config->isCustomMonth()) {
        const auto range = BookConfig::getRangDisplay(config, filter.year, filter.month);
        auto* date = bwd::textLabel(S::of().date() + QLatin1Char(':') + range.value_or(QString()), card, "fullBudgetRange");
        buildHintTextStyle().applyTo(date);
        col->addWidget(date);
    }
    _summary = bwd::textLabel(budget_math::totalSummary(total), card, "fullBudgetSummary");
    _summary->setWordWrap(true);
    buildHintTextStyle().applyTo(_summary);
    col->addWidget(_summary);
    row->addLayout(col, 1);
    const bool pad = isIpad();
    // Without a total budget the ring gets 0 used of 0, which budget_math::gauge counts as nothing
    // left but not overspent.
    _gauge = new BudgetCircleProgressWidget(total ? budget_math::totalUsed(*total) : 0, total ? total->money : 0,
                                            pad ? 82 : 68, pad ? 8 : 6, std::nullopt, std::nullopt, card);
    row->addWidget(_gauge, 0, Qt::AlignVCenter);
    // Read from the finished label, so this has to come after _summary is filled.
    setAccessibleName(S::of().budget_total() + QLatin1Char(' ') + _summary->text());
    setOnTap(std::move(onTap));
}

QString FullBudgetWidget::summaryText() const { return _summary->text(); }

// ---- category row

BudgetCategoryWidget::BudgetCategoryWidget(const UserBudget& budget, bool lastRow, BudgetCallback onDelete,
                                           EditCallback onEdit, BudgetCallback onTap, double slideFraction,
                                           QWidget* parent)
    : QWidget(parent),
      _budget(budget),
      _divider(budget_math::dividerBelow(budget, lastRow)),
      _onDelete(std::move(onDelete)),
      _onTap(std::move(onTap)),
      _onEdit(std::move(onEdit)),
      _slideFraction(slideFraction) {
    setObjectName(QStringLiteral("budgetCategoryRow"));
    setCursor(Qt::PointingHandCursor);
    const auto& t = themeProvider().current();
    _pane = new QWidget(this);
    auto* paneRow = new QHBoxLayout(_pane);
    paneRow->setContentsMargins(0, 0, 0, 0);
    paneRow->setSpacing(0);
    _edit = bwd::paneButton(S::of().common_edit(), bwd::kEditColor, "budgetEditAction", _pane);
    _delete = bwd::paneButton(S::of().common_delete(), t.errorColor, "budgetDeleteAction", _pane);
    paneRow->addWidget(_edit);
    paneRow->addWidget(_delete);
    QObject::connect(_edit, &QPushButton::clicked, this, [this] { _runEdit(); });
    QObject::connect(_delete, &QPushButton::clicked, this, [this] { _runDelete(); });

    _content = new QWidget(this);
    // Presses on the icon, texts and ring fall through to the row, whose own mouse handlers tell a
    // tap from a drag. The pane lacks this attribute, so its buttons take their clicks themselves.
    _content->setAttribute(Qt::WA_TransparentForMouseEvents);
    _content->setAutoFillBackground(true);
    QPalette pal = _content->palette();
    pal.setColor(QPalette::Window, t.cardColor);
    _content->setPalette(pal);
    auto* row = new QHBoxLayout(_content);
    row->setContentsMargins(budget_math::categoryInset(budget), 10, 16, 10);
    row->setSpacing(12);
    // A budget without a category shows a dash, while a category without a name shows an empty
    // label.
    const QString name = budget.category ? budget.category->name.value_or(QString()) : QStringLiteral("-");
    const std::optional<QString> icon = budget.category ? budget.category->icon : std::nullopt;
    row->addWidget(category_item::buildCategoryIconView(_content, name, icon), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto* nameLabel = bwd::textLabel(name, _content, "budgetCategoryName");
    t.bodyLarge.applyTo(nameLabel);
    texts->addWidget(nameLabel);
    _summary = bwd::textLabel(budget_math::categorySummary(budget), _content, "budgetCategorySummary");
    buildHintTextStyle().applyTo(_summary);
    texts->addWidget(_summary);
    row->addLayout(texts, 1);
    const bool pad = isIpad();
    _gauge = new BudgetCircleProgressWidget(budget.used, budget.money, pad ? 72 : 60, pad ? 6 : 4, std::nullopt,
                                            std::nullopt, _content);
    row->addWidget(_gauge, 0, Qt::AlignVCenter);
    // The row has no layout of its own, since _place positions both layers, so nothing else would
    // report the height the content needs.
    setMinimumHeight(_content->sizeHint().height());
    setAccessibleName(name + QLatin1Char(' ') + _summary->text());
}

QString BudgetCategoryWidget::summaryText() const { return _summary->text(); }

// A share of the row's width: 400 pixels at a fraction of 0.5 give 200. The floor of 1 keeps an
// opened drawer's _offset above 0, and keeps a closed one from passing the half-way test on
// release, even while the row has no width.
int BudgetCategoryWidget::_paneWidth() const { return std::max(1, int(width() * _slideFraction)); }

// Shifts both layers by _offset so that the pane touches the content's right edge: at width 400
// and offset 200 the content starts at -200 and the pane at 200. A row with a divider leaves its
// lowest pixel uncovered, or the filled content would hide the line drawn by paintEvent. Call this
// after every change of _offset.
void BudgetCategoryWidget::_place() {
    const int h = height() - (_divider ? 1 : 0);
    _content->setGeometry(-_offset, 0, width(), h);
    _pane->setGeometry(width() - _offset, 0, _paneWidth(), h);
    _pane->setVisible(_offset > 0);
}

void BudgetCategoryWidget::openActions() {
    _offset = _paneWidth();
    _place();
}

void BudgetCategoryWidget::closeActions() {
    _offset = 0;
    _place();
}

// Closes the drawer before the callback, so the row is already at rest when the callback starts.
// The budget's present limit goes along as the last argument.
void BudgetCategoryWidget::_runEdit() {
    closeActions();
    if (_onEdit) _onEdit(_budget, _budget.category, _budget.money);
}

void BudgetCategoryWidget::_runDelete() {
    closeActions();
    if (_onDelete) _onDelete(_budget);
}

void BudgetCategoryWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The pane's width follows the row's, so an open drawer is measured again: at half width,
    // growing from 400 to 600 moves the offset from 200 to 300. A drawer caught part way out
    // becomes fully open.
    if (_offset > 0) _offset = _paneWidth();
    _place();
}

void BudgetCategoryWidget::paintEvent(QPaintEvent*) {
    if (!_divider) return;
    QPainter p(this);
    p.setPen(themeProvider().current().dividerColor);
    const int y = height() - 1;
    // The line starts at the same inset as the content, so it is indented below a child category.
    p.drawLine(budget_math::categoryInset(_budget), y, width(), y);
}

void BudgetCategoryWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _pressX = int(e->position().x());
    // Drags are measured from the offset at the press, so a drawer that is already open can be
    // pulled shut as well as a closed one opened.
    _pressOffset = _offset;
    _dragging = false;
}

void BudgetCategoryWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!_pressX) return;
    const int dx = int(e->position().x()) - *_pressX;
    // Moves under 8 pixels still count as a tap. Once the threshold is passed the drag stays a
    // drag, even if the pointer comes back to where it started.
    if (!_dragging && std::abs(dx) < 8) return;
    _dragging = true;
    // Moving left makes dx negative and the offset larger. With a 200 pixel pane, a closed row
    // dragged from x 300 to 180 gets offset 120, and releasing there opens it, because 240 is at
    // least 200.
    _offset = std::clamp(_pressOffset - dx, 0, _paneWidth());
    _place();
}

void BudgetCategoryWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (!_pressX || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    // Cleared before any outcome is handled, so later moves are ignored until the next left press.
    _pressX.reset();
    if (_dragging) {
        // The drawer settles on the side it was dragged past half way.
        if (_offset * 2 >= _paneWidth()) openActions();
        else closeActions();
        return;
    }
    // A tap on an open row only shuts the drawer; _onTap needs a second tap.
    if (_offset > 0) {
        closeActions();
        return;
    }
    // Letting go outside the row cancels the tap.
    if (rect().contains(e->position().toPoint()) && _onTap) _onTap(_budget);
}

void BudgetCategoryWidget::contextMenuEvent(QContextMenuEvent* e) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("budgetRowMenu"));
    // popup returns at once, so the menu must outlive this call; it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(S::of().common_edit(), this, [this] { _runEdit(); });
    menu->addAction(S::of().common_delete(), this, [this] { _runDelete(); });
    menu->popup(e->globalPos());
}

// ---- rules panel

BudgetUserGuidePanel::BudgetUserGuidePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("budgetGuidePanel"));
    auto* outer = new QVBoxLayout(this);
    // Room below keeps the last row clear of the floating save button.
    outer->setContentsMargins(0, 12, 0, 108);
    // Once the user has closed the rules, the panel keeps its margins but gets no card: _card
    // stays null and isPanelShown answers false.
    if (!KV::getUserBool(QLatin1String(kShownKey), true)) return;
    const auto& t = themeProvider().current();
    BoxDecoration deco = buildCardBg({.bgColor = t.cardColor});
    deco.border = BorderSide{t.dividerColor, 1};
    auto* card = new DecoratedBox(deco, this);
    card->setObjectName(QStringLiteral("budgetGuideCard"));
    _card = card;
    outer->addWidget(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 12, 14);
    col->setSpacing(6);
    auto* head = new QHBoxLayout();
    auto* title = bwd::textLabel(S::of().budget_rules(), card);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    head->addWidget(title, 1);
    auto* close = new QToolButton(card);
    close->setObjectName(QStringLiteral("budgetGuideClose"));
    close->setAutoRaise(true);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(S::of().common_close());
    close->setAccessibleName(S::of().common_close());
    close->setFixedSize(22, 22);
    QObject::connect(close, &QToolButton::clicked, this, [this] { _close(); });
    head->addWidget(close);
    col->addLayout(head);
    const S& s = S::of();
    for (const QString& tip : {s.budget_tip_1(), s.budget_tip_copy(), s.budget_tip_2(), s.budget_tip_5()}) {
        auto* line = new QHBoxLayout();
        line->setSpacing(8);
        auto* dot = new QWidget(card);
        dot->setFixedSize(6, 6);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(cssColor(t.bodyMedium.color.value_or(t.hintColor))));
        auto* dotBox = new QVBoxLayout();
        // The top margin lowers the dot towards the middle of the first text line, and the stretch
        // below holds it there when a tip wraps.
        dotBox->setContentsMargins(0, 7, 0, 0);
        dotBox->addWidget(dot);
        dotBox->addStretch(1);
        line->addLayout(dotBox);
        auto* text = bwd::textLabel(tip, card);
        text->setWordWrap(true);
        QFont f = text->font();
        f.setPixelSize(13);
        text->setFont(f);
        line->addWidget(text, 1);
        col->addLayout(line);
    }
}

// The stored false makes later panels skip the card. This one is hidden rather than deleted, since
// the button whose click is being handled is a child of the card.
void BudgetUserGuidePanel::_close() {
    KV::saveUserBool(QLatin1String(kShownKey), false);
    if (_card) _card->hide();
}
