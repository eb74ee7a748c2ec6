/*
 * Lays out one bill as a list row and opens its detail sheet on tap. The constructor picks between
 * an error row and _build, which gathers the title, money, small items, remark and caption and
 * then chooses one of four arrangements by which of them exist. Slide actions and the detail sheet
 * are reached through BillItemRoutes, so the row itself knows none of those screens. The
 * background and divider are painted by hand beneath the child widgets.
 */
#include "ui/bill/widget/BillItemWidget.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/bill/BillViewHelper.h"
#include "ui/bill/widget/BillBookWidget.h"
#include "ui/bill/widget/BillItemRoutes.h"
#include "ui/bill/widget/SpanTextView.h"
#include "ui/bill/widget/bill_item.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/badges.h"
#include "utils/DeviceUtils.h"
#include "utils/date_utils.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Longest caption, in characters, that keeps its natural width after a remark: 10 still does, 11
// shares the space.
constexpr int kCaptionFollowsRemark = 10;

// Two heads and shoulders: a bill of another member of a shared book.
class PeopleIcon : public QWidget {
public:
    explicit PeopleIcon(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("billOtherMember"));
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        bill_item::paintOtherMember(p, QPointF(0, 0));
    }
};

QLabel* smallLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    theme().bodySmall.applyTo(l);
    return l;
}

}  // namespace

// A missing bill gives an error row that ignores canClick. The tap handler is set just for a real
// bill with canClick on, so rows without it also keep the normal cursor.
BillItemWidget::BillItemWidget(int index, std::optional<Bill> bill, double slideRatio, BillItemOptions options,
                               QWidget* parent)
    : TapArea(parent), _index(index), _bill(std::move(bill)), _slideRatio(slideRatio), _options(std::move(options)) {
    setObjectName(QStringLiteral("billItem"));
    setProperty("index", index);
    if (!_bill) {
        _buildError();
        return;
    }
    _build(*_bill);
    if (_options.canClick) {
        setCursor(Qt::PointingHandCursor);
        setOnTap([this] { _openDetail(); });
    }
}

bool BillItemWidget::slides() { return DeviceUtils::supportVibrate(); }

// Spending bills get three actions with refund first, other types just edit and delete. The
// handlers come from the current routes, so a replaced route shows up in the next list asked for.
QList<BillSlideAction> BillItemWidget::slideActions(const Bill& bill) {
    const S s = S::of();
    BillItemRoutes& routes = BillItemRoutes::instance();
    QList<BillSlideAction> actions;
    if (bill.type == Bill::TYPE_SPEND) actions.append({s.refund_title(), QColor::fromRgba(0xAA000000), routes.newRefund});
    actions.append({s.common_edit(), QColor::fromRgba(0xFFFF9138), routes.editBill});
    actions.append({s.common_delete(), theme().errorColor, routes.deleteBill});
    return actions;
}

void BillItemWidget::_buildError() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    auto* l = new QLabel(QStringLiteral("Error Data"), this);
    l->setObjectName(QStringLiteral("billError"));
    TextStyle{theme().errorColor}.applyTo(l);
    row->addWidget(l);
}

QWidget* BillItemWidget::_buildTitle(const Bill& bill) {
    return bill_item::buildBillTitle(bill, bill.getTitle(), theme().bodyMedium.withSize(15), this);
}

// The order here is the order on screen, left to right. An empty list matters to _build, which
// then leaves the second line out unless there is a remark.
QList<QWidget*> BillItemWidget::_buildLineItems(const Bill& bill) {
    QList<QWidget*> items;
    if (_options.showDate) {
        const QString date = _options.fullDate ? date_utils::time2Date(bill.time) : date_utils::time2ShortDate(bill.time);
        items << smallLabel(date + QLatin1Char(' '), QStringLiteral("billDate"), this);
    }
    if (const auto flag = bill_item::flagLabel(bill)) {
        auto* tag = new VLLabelWidget(*flag, 2, false, this);
        tag->setObjectName(QStringLiteral("billFlag"));
        items << tag;
    }
    if (bill.hasImages()) {
        // Just the first picture, as a 12-pixel sign that the bill has some.
        QWidget* image = bill_item::buildBillImageItem(this, bill.images->first(), 12, 2);
        image->setObjectName(QStringLiteral("billImage"));
        items << image;
    }
    if (bill.userid != AccountManager::userId()) items << new PeopleIcon(this);
    return items;
}

// Returns null when there is neither a remark nor an unsynchronised change, and _build uses that
// to pick its arrangement. A changed bill without a remark still gets a view, holding the mark
// alone.
QWidget* BillItemWidget::_buildRemark(const Bill& bill) {
    const QString remark = bill.remark.value_or(QString());
    const bool notSynced = bill.status == Bill::STATUS_CHANGED;
    if (remark.isEmpty() && !notSynced) return nullptr;
    const TextStyle small = theme().bodySmall;
    StyledText text;
    if (notSynced) {
        text << TextSpan{S::of().bill_item_not_sync() + QLatin1Char(' '), TextStyle{theme().errorColor, small.size}};
    }
    if (!remark.isEmpty()) text << TextSpan{remark, small};
    auto* view = new SpanTextView(text, Qt::AlignLeft, this);
    view->setObjectName(QStringLiteral("billRemark"));
    return view;
}

void BillItemWidget::_build(const Bill& bill) {
    const bool selectable = bool(_options.onCheckChanged);
    auto* frame = new QHBoxLayout(this);
    // A check box brings its own space, so selectable rows drop the left margin and use 8 instead
    // of 12 above and below.
    frame->setContentsMargins(selectable ? 0 : 16, selectable ? 8 : 12, 16, selectable ? 8 : 12);
    frame->setSpacing(0);
    if (selectable) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("billCheck"));
        box->setChecked(_options.isChecked);
        // The callback is copied into the connection, so it does not reach back into _options.
        connect(box, &QCheckBox::toggled, this, [cb = _options.onCheckChanged](bool on) { cb(on); });
        frame->addWidget(box);
    } else {
        QWidget* dot = bill_item::buildColorCircle(this, getBillColor(int(bill.type)), 5);
        dot->setObjectName(QStringLiteral("billDot"));
        frame->addWidget(dot, 0, Qt::AlignVCenter);
        frame->addSpacing(16);
    }

    const BillMoneyTexts texts = BillViewHelper::getBillMoney(bill);
    auto* money = new SpanTextView(texts.money, Qt::AlignRight, this);
    money->setObjectName(QStringLiteral("billMoney"));
    // Fixed at its natural size, so a long title gives way before the amount does.
    money->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QWidget* title = _buildTitle(bill);
    const QList<QWidget*> items = _buildLineItems(bill);
    QWidget* remark = _buildRemark(bill);
    SpanTextView* caption = nullptr;
    if (texts.caption) {
        caption = new SpanTextView(*texts.caption, Qt::AlignRight, this);
        caption->setObjectName(QStringLiteral("billCaption"));
    }
    const bool hasLine = !items.isEmpty() || remark;
    // A row with nothing beside its title has no room for the book tag.
    QWidget* book = nullptr;
    if (_options.asset && bill.bookName && !bill.bookName->isEmpty() && (hasLine || caption))
        book = new BillBookWidget(*bill.bookName, this);

    // The remark takes the spare width; the small items keep their own.
    auto lineOf = [&](QBoxLayout* line) {
        line->setSpacing(0);
        for (QWidget* w : items) line->addWidget(w, 0, Qt::AlignVCenter);
        if (remark) line->addWidget(remark, 1, Qt::AlignVCenter);
    };
    auto bookOf = [&](QVBoxLayout* col) {
        if (!book) return;
        col->addSpacing(4);
        col->addWidget(book, 0, Qt::AlignLeft);
    };

    // Both a second line and a caption: the money shares the top line with the title, and the
    // caption closes the line below.
    if (hasLine && caption) {
        auto* col = new QVBoxLayout();
        col->setSpacing(4);
        auto* top = new QHBoxLayout();
        top->addWidget(title, 1);
        top->addWidget(money);
        col->addLayout(top);
        auto* line = new QHBoxLayout();
        lineOf(line);
        // A short caption follows the remark; a long one shares the room.
        if (!remark || caption->text().size() > kCaptionFollowsRemark) {
            line->addWidget(caption, 1, Qt::AlignVCenter);
        } else {
            line->addSpacing(8);
            // Keeps the short caption whole while the remark, with stretch 1, takes what is left.
            caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            line->addWidget(caption, 0, Qt::AlignVCenter);
        }
        col->addLayout(line);
        bookOf(col);
        frame->addLayout(col, 1);
    } else if (hasLine) {
        // A second line but no caption: title and line form a column, with the money centred
        // beside both.
        auto* col = new QVBoxLayout();
        col->setSpacing(4);
        col->addWidget(title);
        auto* line = new QHBoxLayout();
        lineOf(line);
        // Without a remark nothing would absorb the spare width, and the small items would spread
        // out instead of staying left.
        if (!remark) line->addStretch(1);
        col->addLayout(line);
        bookOf(col);
        frame->addLayout(col, 1);
        frame->addSpacing(8);
        frame->addWidget(money, 0, Qt::AlignVCenter);
    } else if (!caption) {
        // Neither line nor caption: a single line, where the stretch on the title pushes the money
        // to the right edge.
        frame->addWidget(title, 1, Qt::AlignVCenter);
        frame->addWidget(money, 0, Qt::AlignVCenter);
    } else {
        // A caption but no second line: title and book tag on the left, money above the caption on
        // the right. The right column takes the spare width, as captions can be long.
        auto* left = new QVBoxLayout();
        left->setSpacing(4);
        left->addWidget(title);
        bookOf(left);
        frame->addLayout(left);
        frame->addSpacing(8);
        auto* right = new QVBoxLayout();
        right->setSpacing(4);
        right->addWidget(money, 0, Qt::AlignRight);
        right->addWidget(caption);
        frame->addLayout(right, 1);
    }
}

void BillItemWidget::_openDetail() {
    if (_bill) openDetail(this, *_bill);
}

void BillItemWidget::openDetail(QWidget* from, const Bill& bill) {
    // The bill is captured by value, so the sheet's content does not depend on the row that was
    // tapped. With no preview route set, the builder returns null.
    showSheet(
        from,
        [bill](QWidget* sheetContext) -> QWidget* {
            const auto& make = BillItemRoutes::instance().previewSheet;
            return make ? make(sheetContext, bill) : nullptr;
        },
        SheetOptions{.compatForPC = true});
}

void BillItemWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData& t = theme();
    // The last row of a group uses the card background with onlyBottom to close off the card;
    // other rows, the error row included, are a plain fill so that they join up.
    if (_bill && _bill->lastInGroup) {
        buildCardBg({.bgColor = t.cardColor, .onlyBottom = true}).paint(p, rect());
    } else {
        p.fillRect(rect(), t.cardColor);
    }
    if (_options.withDivider) {
        p.setPen(QPen(t.dividerColor, t.dividerThickness));
        // Drawn along the top edge, so it separates this row from the one above. It starts at 16
        // to line up with the content, or at 0 when a check box removes the left margin.
        p.drawLine(QPointF(_options.onCheckChanged ? 0 : 16, 0.25), QPointF(width(), 0.25));
    }
}
