/*
 * Measures and paints the rows of a BillListModel: group headers and bills. A bill is first
 * reduced to its parts, and the block heights worked out from them drive both sizeHint and paint,
 * so a row is drawn in the room it was given. Measuring takes placeholder texts and keeps heights
 * by shape, while painting takes the real texts and works the heights out again. A thumbnail is
 * asked for by the first paint that lacks it; its arrival is stored and announced by
 * repaintNeeded, and the paint that follows draws it. Paddings, gaps and margins appear in both
 * the measuring and the painting code and have to change together.
 */
#include "ui/common/BillRowDelegate.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/bill/BillViewHelper.h"
#include "ui/bill/widget/SpanTextView.h"
#include "ui/bill/widget/bill_item.h"
#include "ui/common/BillListModel.h"
#include "ui/image/PictureView.h"
#include "ui/theme/FocusFrame.h"
#include "ui/theme/FontConfigs.h"
#include "ui/theme/ThemeManager.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/image/ImageCache.h"
#include "utils/image/PictureJobs.h"

#include <QApplication>
#include <QtMath>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace bill_row_paint {
namespace {

constexpr int kThumb = 12;
constexpr int kPeople = 16;
constexpr int kDot = 5;
// A caption of more than this many characters may take at most half of the second line when a
// remark shares it.
constexpr int kCaptionFollowsRemark = 10;
// The width kept at the left of a row for its tick box, which tickRect centres in it: a box of 20
// starts 10 from the edge.
constexpr int kTickRoom = 40;


// The selection box in the look's own colours. The style's box takes the
// palette's base and text, which in the dark look are near black on the
// near-black card, ticked or not: ticked is filled with the accent and
// carries a check, unticked is an outline in the hint colour.
void paintTick(QPainter& p, const QRectF& box, bool ticked, const ThemeData& t) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The outline's pen is 1.5 wide and reaches 0.75 outside the path, so the path lies one pixel
    // in and the stroke stays within the box.
    const QRectF inner = box.adjusted(1, 1, -1, -1);
    const qreal radius = inner.width() / 6;
    if (!ticked) {
        p.setPen(QPen(t.hintColor, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(inner, radius, radius);
        p.restore();
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(t.scheme.secondary);
    p.drawRoundedRect(inner, radius, radius);
    QPen pen(t.scheme.onSecondary, std::max<qreal>(1.5, inner.width() / 9));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Turns fractions of the inner box into points, so the check scales with the style's indicator
    // size. In a box of 20 the inner side is 18, the corner radius 3 and the stroke 2 wide.
    const auto at = [&](qreal x, qreal y) { return QPointF(inner.left() + inner.width() * x, inner.top() + inner.height() * y); };
    QPainterPath check(at(0.24, 0.52));
    check.lineTo(at(0.43, 0.70));
    check.lineTo(at(0.77, 0.32));
    p.drawPath(check);
    p.restore();
}

QFont titleFont(const QFont& base) { return theme().bodyMedium.withSize(15).font(base); }
QFont smallFont(const QFont& base) { return theme().bodySmall.font(base); }
QFont tagFont(const QFont& base) {
    // Tags keep the base font's family but have a fixed pixel size, so a larger base font does not
    // enlarge them.
    QFont f = base;
    f.setPixelSize(10);
    return f;
}
QFont groupFont(const QFont& base) { return theme().bodyMedium.withSize(14).withWeight(QFont::DemiBold).font(base); }

// What one bill row shows, worked out once per paint or measure.
struct Parts {
    // Both optional and empty fields mean that the block is not shown. When measuring, date and
    // image hold a single space, which only says that the block is there.
    BillMoneyTexts texts;
    QString date;
    std::optional<QString> flag;
    QString image;
    bool otherMember = false;
    StyledText remark;
    std::optional<QString> book;
    // The caption and the book are left out on purpose: the caption stands at the right in every
    // layout, and the book hangs below whatever the left side shows.
    bool hasLine() const { return !date.isEmpty() || flag || !image.isEmpty() || otherMember || !remark.isEmpty(); }
};

// Measuring needs to know only which blocks are shown in which styles, not
// their texts: a list measures every row before it paints a few.
Parts partsOf(const Bill& bill, const BillItemOptions& o, bool measureOnly = false) {
    Parts parts;
    // The shape has to show the same blocks in the same fonts as the full texts do, or the
    // measured height would not fit what is painted.
    parts.texts = measureOnly ? BillViewHelper::getBillMoneyShape(bill) : BillViewHelper::getBillMoney(bill);
    if (o.showDate) {
        // The trailing space is the gap between the date and the next item of the line; paintLine
        // advances by the text's width with the space in it.
        parts.date = measureOnly ? QStringLiteral(" ")
                                 : (o.fullDate ? date_utils::time2Date(bill.time) : date_utils::time2ShortDate(bill.time)) +
                                       QLatin1Char(' ');
    }
    parts.flag = bill_item::flagLabel(bill);
    // The list is read only after hasImages() says so, and only the first picture is shown,
    // however many the bill has.
    if (bill.hasImages()) parts.image = measureOnly ? QStringLiteral(" ") : Bill::getImageUrls(bill.images->first(), true);
    parts.otherMember = bill.userid != AccountManager::userId();
    const QString remark = bill.remark.value_or(QString());
    const TextStyle small = theme().bodySmall;
    // The mark of an unsynced bill is a run of its own before the remark, so such a bill has a
    // second line even when its remark is empty.
    if (bill.status == Bill::STATUS_CHANGED) {
        parts.remark << TextSpan{S::of().bill_item_not_sync() + QLatin1Char(' '), TextStyle{theme().errorColor, small.size}};
    }
    if (!remark.isEmpty()) parts.remark << TextSpan{remark, small};
    // A row with nothing beside its title has no room for the book tag.
    if (o.asset && bill.bookName && !bill.bookName->isEmpty() && (parts.hasLine() || parts.texts.caption))
        parts.book = *bill.bookName;
    // The book was decided last because hasLine() reads the fields filled above it. Placeholders
    // count as shown there, so measuring and painting reach the same answer.
    return parts;
}

int lineHeight(const Parts& parts, const QFont& base) {
    // The line is as high as its tallest item and 0 when it has none. The 2 added for a flag is
    // the same 2 that paintTag adds to its box.
    int h = 0;
    if (!parts.date.isEmpty()) h = std::max(h, QFontMetrics(smallFont(base)).height());
    if (parts.flag) h = std::max(h, QFontMetrics(tagFont(base)).height() + 2);
    if (!parts.image.isEmpty()) h = std::max(h, kThumb);
    if (parts.otherMember) h = std::max(h, kPeople);
    if (!parts.remark.isEmpty()) h = std::max(h, span_text::height(parts.remark, smallFont(base)));
    return h;
}

int bookHeight(const Parts& parts, const QFont& base) {
    // The 4 is the gap above the tag and is counted here, so callers add this height without a gap
    // of their own, and a row without a book gains nothing.
    return parts.book ? 4 + QFontMetrics(tagFont(base)).height() + 2 : 0;
}

// The height serves as the width too: the box is drawn as a square whatever indicator width the
// style reports.
int tickSize() { return QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight); }

// The heights of a row's blocks, from which both measure and paint work.
struct Heights {
    int title = 0, money = 0, line = 0, caption = 0, book = 0, content = 0;
};

Heights heightsOf(const Parts& parts, const QFont& base) {
    Heights h;
    h.title = QFontMetrics(titleFont(base)).height();
    h.money = span_text::height(parts.texts.money, base);
    h.line = lineHeight(parts, base);
    h.caption = parts.texts.caption ? span_text::height(*parts.texts.caption, smallFont(base)) : 0;
    h.book = bookHeight(parts, base);
    const bool line = parts.hasLine();
    const bool caption = bool(parts.texts.caption);
    if (line && caption) {
        h.content = std::max(h.title, h.money) + 4 + std::max(h.line, h.caption) + h.book;
    } else if (line) {
        h.content = std::max(h.title + 4 + h.line + h.book, h.money);
    } else if (!caption) {
        h.content = std::max(h.title, h.money);
    } else {
        h.content = std::max(h.title + h.book, h.money + 4 + h.caption);
    }
    return h;
}

// The font a run takes over the base font: its size, weight and family; the
// part tells which block it belongs to.
struct RunFont {
    // 0 is the money, 1 the caption, 2 the remark. Without it a run moved from one block to
    // another would give an equal shape, although the row's height may differ.
    int part = 0;
    std::optional<qreal> size;
    std::optional<int> weight;
    QString family;
    bool operator==(const RunFont&) const = default;
};

size_t qHash(const RunFont& r, size_t seed = 0) {
    // An absent size or weight hashes like -1, which can at worst cause a collision, since
    // equality still tells the two apart.
    return qHashMulti(seed, r.part, r.size.value_or(-1), r.weight.value_or(-1), r.family);
}

// All a bill row's content height follows from besides the base font and
// the look: which blocks it shows and the fonts of its runs, never their
// texts or colours. heightsOf reads nothing else of the parts.
struct Shape {
    // A block added to the parts that affects the height needs a field here and a bit in qHash.
    // Without the field, rows with and without the block would share one stored height.
    bool date = false, flag = false, image = false, otherMember = false, caption = false, book = false;
    QList<RunFont> runs;
    bool operator==(const Shape&) const = default;
};

size_t qHash(const Shape& s, size_t seed = 0) {
    // One bit for each block: a row with only a date and a book gives 1 + 32 = 33. The call below
    // is written ::qHash because the overloads of this namespace hide the global one for an int.
    const int blocks = int(s.date) | int(s.flag) << 1 | int(s.image) << 2 | int(s.otherMember) << 3 |
                       int(s.caption) << 4 | int(s.book) << 5;
    return qHashRange(s.runs.cbegin(), s.runs.cend(), ::qHash(blocks, seed));
}

Shape shapeOf(const Parts& parts) {
    Shape s;
    s.date = !parts.date.isEmpty();
    s.flag = parts.flag.has_value();
    s.image = !parts.image.isEmpty();
    s.otherMember = parts.otherMember;
    s.caption = parts.texts.caption.has_value();
    s.book = parts.book.has_value();
    auto add = [&s](int part, const StyledText& text) {
        // Runs are kept in order and with repeats, so two remarks differ in shape when one has an
        // extra run, such as the unsynced mark, but not when only their words differ.
        for (const TextSpan& span : text) s.runs.append({part, span.style.size, span.style.weight, span.style.family});
    };
    add(0, parts.texts.money);
    if (parts.texts.caption) add(1, *parts.texts.caption);
    add(2, parts.remark);
    return s;
}

void paintTitle(QPainter& p, const QRect& r, const Bill& bill, const QFont& base) {
    const QFont f = titleFont(base);
    const QFontMetrics fm(f);
    // The strike-through below is measured on this elided text, so it ends where the visible title
    // ends and not where the full one would.
    const QString text = fm.elidedText(bill.getTitle(), Qt::ElideRight, r.width());
    const QColor color = theme().bodyMedium.color.value_or(FontConfigs::getTextColorMain(theme().isDark()));
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (!bill.hasBaoxiaoed()) return;
    // A reimbursed reimbursement bill is struck through.
    const int w = fm.horizontalAdvance(text);
    // QRect::center() rounds down to a whole pixel; the half moves the line to the middle of that
    // pixel.
    const qreal y = r.center().y() + 0.5;
    p.setPen(QPen(color, 1.5));
    p.drawLine(QPointF(r.left(), y), QPointF(r.left() + w, y));
}

// The tag of a flag or a book: the text on a faint rounded box.
int paintTag(QPainter& p, int x, const QRect& line, const QString& text, const QFont& base, bool outlined) {
    const QFont f = tagFont(base);
    const QFontMetrics fm(f);
    // The 8 is a padding of 4 at each side. The returned width includes it, so a text 30 wide
    // moves the caller on by 38 before its own gap.
    const int w = fm.horizontalAdvance(text) + 8;
    const int h = fm.height() + 2;
    const QRect box(x, line.top() + (line.height() - h) / 2, w, h);
    QColor tint = theme().hintColor;
    tint.setAlphaF(0.2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (outlined) {
        p.setPen(QPen(tint, 1));
        p.setBrush(Qt::NoBrush);
        // A pen one pixel wide is centred on its path, so the path is moved in by half a pixel to
        // keep the outline inside the box and on whole pixels.
        p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(QRectF(box), 2, 2);
    }
    p.restore();
    p.setFont(f);
    p.setPen(theme().hintColor);
    p.drawText(box, Qt::AlignCenter, text);
    return w;
}

// The row keeps its faint box until the thumbnail is decoded, beside the
// UI thread: a member's camera photo must not hold the whole list.
QCoro::Task<> fetchThumbnail(QPointer<BillRowDelegate> delegate, QString address, int pixels) {
    // The arguments are taken by value so that they live through the waits. The delegate can be
    // destroyed during either wait, for example when the view takes another one, hence a check
    // after each.
    const ImageFetchResult result = co_await ImageCache::instance().fetch(address);
    if (!delegate) co_return;
    image_bounds::Decoded decoded;
    if (result.bytes) {
        decoded = co_await picture_jobs::decodeBytes(*result.bytes, PictureView::decodeFit(pixels));
        if (!delegate) co_return;
    }
    // This is reached without bytes as well: the address must leave the pending set whatever the
    // outcome, and the stored result keeps later paints from asking again.
    delegate->thumbnailArrived(address, decoded.image);
}

}  // namespace
}  // namespace bill_row_paint

// Content heights of bill rows by shape, for one base font and one look: a
// month's thousands of rows come in a handful of shapes, and working a
// height out builds fonts and their metrics.
struct BillRowDelegate::HeightCache {
    QFont base;
    // Empty until the first call, which therefore always differs from the current look and takes
    // over the font given to it.
    std::optional<int> look;
    QHash<bill_row_paint::Shape, int> heights;

    int contentHeight(const bill_row_paint::Parts& parts, const QFont& font) {
        const int current = theme().number;
        // A stored height holds for one font and one look only, so a change of either drops them
        // all instead of adding font and look to each key.
        if (look != current || base != font) {
            heights.clear();
            base = font;
            look = current;
        }
        bill_row_paint::Shape shape = bill_row_paint::shapeOf(parts);
        const auto it = heights.constFind(shape);
        if (it != heights.cend()) return *it;
        // Only the content is stored, without paddings or the dot or tick box beside it, so the
        // same entry serves a list with tick boxes and one without.
        const int h = bill_row_paint::heightsOf(parts, font).content;
        heights.insert(std::move(shape), h);
        return h;
    }
};

BillRowDelegate::BillRowDelegate(BillItemOptions options, QObject* parent)
    : QStyledItemDelegate(parent), _options(std::move(options)), _heights(std::make_unique<HeightCache>()) {}

// The destructor stands here because HeightCache is complete only in this file, and a unique_ptr
// needs the complete type to delete it.
BillRowDelegate::~BillRowDelegate() = default;

// Counts the shapes kept for the current font and look; it starts again from zero when either
// changes.
int BillRowDelegate::measuredShapeCount() const { return int(_heights->heights.size()); }

BillRowDelegate::ShownTexts BillRowDelegate::shownTexts(const Bill& bill) const {
    // These are the full parts that painting uses, not the placeholders for measuring, so the
    // texts are the ones before any eliding.
    const bill_row_paint::Parts parts = bill_row_paint::partsOf(bill, _options);
    ShownTexts out;
    out.title = bill.getTitle();
    out.money = plainTextOf(parts.texts.money);
    // Takes off the space that partsOf adds after the date as a gap.
    out.date = parts.date.trimmed();
    out.flag = parts.flag.value_or(QString());
    out.remark = plainTextOf(parts.remark);
    if (parts.texts.caption) out.caption = plainTextOf(*parts.texts.caption);
    out.book = parts.book.value_or(QString());
    return out;
}

// Painting and the view's test of a tap share this rectangle, so the box reacts where it is seen.
// A row at left 0, top 100, height 50 with a box of 20 gives x 10, y 115.
QRect BillRowDelegate::tickRect(const QRect& rowRect) {
    const int s = bill_row_paint::tickSize();
    return {rowRect.left() + (bill_row_paint::kTickRoom - s) / 2, rowRect.top() + (rowRect.height() - s) / 2, s, s};
}

void BillRowDelegate::thumbnailArrived(const QString& address, const QImage& image) {
    _pending.remove(address);
    // A picture that could not be read keeps its faint box.
    _thumbs.insert(address, image);
    emit repaintNeeded();
}

int BillRowDelegate::_groupHeight(const QFont& base, int topMargin) const {
    // The margin above the card belongs to the row's height: text 20 high under a margin of 12
    // gives 12 + 8 + 20 + 8 = 48.
    return topMargin + 8 + QFontMetrics(bill_row_paint::groupFont(base)).height() + 8;
}

int BillRowDelegate::lowestRowHeight(const QFont& base) const {
    // A bill row holds at least its title between the paddings of a row with
    // tick boxes (the narrower ones); a header its text under no top margin.
    const int bill = 2 * 8 + QFontMetrics(bill_row_paint::titleFont(base)).height();
    // The view divides its height by this to learn how many rows can show at once, so the value
    // has to be a lower bound: too low only brings some rows early, too high would leave the first
    // step short.
    return std::min(bill, _groupHeight(base, std::min(_firstGroupTop, 12)));
}

int BillRowDelegate::_billHeight(const QFont& base, const Bill& bill, bool ticks) const {
    using namespace bill_row_paint;
    // The true asks for placeholder parts, which spares each measured row the making of its date
    // and money texts.
    const int content = _heights->contentHeight(partsOf(bill, _options, true), base);
    const int lead = ticks ? tickSize() : kDot;
    const int pad = ticks ? 8 : 12;
    // The dot or tick box can be taller than the text: a box of 20 beside content of 18 makes the
    // row 8 + 20 + 8 = 36.
    return pad + std::max(lead, content) + pad;
}

QSize BillRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The cast gives null for any other model, a proxy over a BillListModel included, and such
    // rows then get no size and are not painted.
    const auto* model = qobject_cast<const BillListModel*>(index.model());
    if (!model) return {0, 0};
    if (const AbsBillGroup* g = model->groupAt(index.row())) {
        Q_UNUSED(g)
        return {0, _groupHeight(option.font, index.row() == 0 ? _firstGroupTop : 12)};
    }
    if (const Bill* b = model->billAt(index.row())) return {0, _billHeight(option.font, *b, model->hasTicks())};
    return {0, 0};
}

void BillRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const BillListModel*>(index.model());
    if (!model) return;
    painter->save();
    // For a header this is narrowed to the part below the margin, so the focus frame surrounds the
    // card and not the gap above it.
    QRect card = option.rect;
    if (const AbsBillGroup* g = model->groupAt(index.row())) {
        // Has to be the same choice as in sizeHint, or the card would be drawn higher or lower
        // than the room measured for it.
        const int topMargin = index.row() == 0 ? _firstGroupTop : 12;
        _paintGroup(*painter, option, *g, topMargin, model->groupsTappable());
        card.setTop(card.top() + topMargin);
    } else if (const Bill* b = model->billAt(index.row())) {
        _paintBill(*painter, option, *b, model->lastInGroup(index.row()), model->hasTicks(), model->isTicked(*b));
    }
    // The row the keyboard is on, while the list has the focus.
    if (option.state & QStyle::State_HasFocus) FocusFrame::paint(*painter, card);
    painter->restore();
}

void BillRowDelegate::_paintGroup(QPainter& p, const QStyleOptionViewItem& option, const AbsBillGroup& group,
                                  int topMargin, bool tappable) const {
    using namespace bill_row_paint;
    const ThemeData& t = theme();
    const QRect card = option.rect.adjusted(0, topMargin, 0, 0);
    QColor fill = t.cardColor;
    // QColor::darker() takes a percentage: 104 darkens the light card slightly, while 80, being
    // under 100, makes the dark card lighter.
    if (tappable && (option.state & QStyle::State_MouseOver)) fill = fill.darker(t.isDark() ? 80 : 104);
    buildCardBg({.bgColor = fill, .onlyTop = true}).paint(p, card);
    const QFont f = groupFont(option.font);
    const QFontMetrics fm(f);
    const QRect text = card.adjusted(16, 8, -16, -8);
    const QColor color = t.bodyMedium.color.value_or(option.palette.color(QPalette::WindowText));
    const QString value = group.getTotal();
    const int valueW = fm.horizontalAdvance(value);
    p.setFont(f);
    p.setPen(color);
    p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, value);
    // The total is drawn in full and the title is elided to what is left beside it: in 300 of
    // width, a total of 80 leaves the title 300 - 80 - 8 = 212.
    const int titleRoom = std::max(0, text.width() - valueW - 8);
    p.drawText(QRect(text.left(), text.top(), titleRoom, text.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(group.getTitle(), Qt::ElideRight, titleRoom));
}

void BillRowDelegate::_paintThumb(QPainter& p, const QRect& rect, const QString& address) const {
    using namespace bill_row_paint;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect), 2, 2);
    // Three cases follow: a readable picture is drawn, a null one means that reading failed, and
    // no entry means that it was not asked for or is still on its way.
    const auto it = _thumbs.constFind(address);
    if (it != _thumbs.cend() && !it->isNull()) {
        p.setClipPath(clip);
        p.drawImage(QRectF(rect), *it);
    } else {
        QColor tint = theme().hintColor;
        tint.setAlphaF(0.2);
        p.fillPath(clip, tint);
        if (it == _thumbs.cend() && !_pending.contains(address)) {
            // Marked before the fetch starts, so that repaints, or other rows with the same
            // picture, do not ask again, and an answer that comes at once finds the mark to
            // remove.
            _pending.insert(address);
            // Thumbnails decode at their shown size, never at full size.
            const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
            // Counted in device pixels and rounded up: a thumbnail 12 wide on a screen of ratio
            // 1.5 decodes for 18.
            const int pixels = qCeil(rect.width() * ratio);
            unawaited(bill_row_paint::fetchThumbnail(const_cast<BillRowDelegate*>(this), address, pixels));
        }
    }
    p.restore();
}

void BillRowDelegate::_paintBill(QPainter& p, const QStyleOptionViewItem& option, const Bill& bill,
                                 bool lastInGroup, bool ticks, bool ticked) const {
    using namespace bill_row_paint;
    const ThemeData& t = theme();
    const QRect r = option.rect;
    const QFont& base = option.font;
    p.setRenderHint(QPainter::Antialiasing);
    if (lastInGroup) {
        buildCardBg({.bgColor = t.cardColor, .onlyBottom = true}).paint(p, r);
    } else {
        p.fillRect(r, t.cardColor);
    }
    if (_options.withDivider) {
        p.setPen(QPen(t.dividerColor, t.dividerThickness));
        // QRect::right() is left + width - 1, so the 1 added here and in the sums below gives the
        // real edge: a row from 0 with width 100 has right() 99 and ends at 100.
        p.drawLine(QPointF(r.left() + (ticks ? 0 : 16), r.top() + 0.25), QPointF(r.right() + 1, r.top() + 0.25));
    }
    const Parts parts = partsOf(bill, _options);
    // Worked out anew rather than taken from the cache, which keeps only the total, while painting
    // needs the height of each block.
    const Heights h = heightsOf(parts, base);
    const int pad = ticks ? 8 : 12;
    int left = r.left();
    if (ticks) {
        paintTick(p, tickRect(r), ticked, t);
        left += kTickRoom;
    } else {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(getBillColor(int(bill.type)));
        p.drawEllipse(QRectF(left + 16, r.top() + (r.height() - kDot) / 2.0, kDot, kDot));
        p.restore();
        left += 16 + kDot + 16;
    }
    // In a row 360 wide without tick boxes the content starts at 16 + 5 + 16 = 37 and is 360 - 16
    // - 37 = 307 wide. Its height may exceed the blocks' when the dot or box is taller.
    const QRect content(left, r.top() + pad, r.right() + 1 - 16 - left, r.height() - 2 * pad);
    const QColor text = option.palette.color(QPalette::WindowText);
    const QFont small = smallFont(base);
    const int moneyW = span_text::fullWidth(parts.texts.money, base) + 1;

    // The second line's items from x on, the remark taking what is left up
    // to end; gives where the remark ended.
    auto paintLine = [&](const QRect& line, int end) {
        // Items go from left to right and each starts only while x is before end. The remark has
        // to come last, as it takes all the room that remains.
        int x = line.left();
        if (!parts.date.isEmpty()) {
            p.setFont(small);
            p.setPen(t.bodySmall.color.value_or(text));
            const QFontMetrics fm(small);
            const QString date = fm.elidedText(parts.date, Qt::ElideRight, std::max(0, end - x));
            p.drawText(QRect(x, line.top(), end - x, line.height()), Qt::AlignLeft | Qt::AlignVCenter, date);
            x += fm.horizontalAdvance(date);
        }
        if (parts.flag && x < end) x += paintTag(p, x, line, *parts.flag, base, false) + 2;
        if (!parts.image.isEmpty() && x < end) {
            _paintThumb(p, QRect(x, line.top() + (line.height() - kThumb) / 2, kThumb, kThumb), parts.image);
            x += kThumb + 2;
        }
        if (parts.otherMember && x < end) {
            bill_item::paintOtherMember(p, QPointF(x, line.top() + (line.height() - kPeople) / 2.0));
            x += kPeople;
        }
        if (!parts.remark.isEmpty() && x < end) {
            span_text::paint(p, QRect(x, line.top(), end - x, line.height()), parts.remark, Qt::AlignLeft, small, text);
            x = end;
        }
        return x;
    };
    auto paintBook = [&](int x, int top) {
        if (!parts.book) return;
        const QFont f = tagFont(base);
        const int bh = QFontMetrics(f).height() + 2;
        // paintTag reads only the top and height of the rectangle, so its width can be 0. The 4 is
        // the gap that bookHeight counts, so callers pass the bottom of the block above.
        paintTag(p, x, QRect(x, top + 4, 0, bh), *parts.book, base, true);
    };
    auto paintMoney = [&](const QRect& at) {
        span_text::paint(p, at, parts.texts.money, Qt::AlignRight, base, text);
    };

    const bool line = parts.hasLine();
    const bool caption = bool(parts.texts.caption);
    if (line && caption) {
        // Title and money share the first row, line and caption the second. The title stops 8
        // short of the money, while the second row may use the full width.
        const int topH = std::max(h.title, h.money);
        paintMoney(QRect(content.right() + 1 - moneyW, content.top(), moneyW, topH));
        paintTitle(p, QRect(content.left(), content.top(), content.width() - moneyW - 8, topH), bill, base);
        const int lineH = std::max(h.line, h.caption);
        const QRect lineRect(content.left(), content.top() + topH + 4, content.width(), lineH);
        const int captionFull = span_text::fullWidth(*parts.texts.caption, small) + 1;
        const QString captionText = plainTextOf(*parts.texts.caption);
        // The caption keeps its full width unless it is long and a remark needs room. In a line of
        // 300, a caption of 14 characters and width 200 is cut to 150 beside a remark, and the
        // line's items end at 300 - 150 - 8 = 142; without a remark it keeps 200 and they end at
        // 100.
        int captionW = captionFull;
        if (!parts.remark.isEmpty() && captionText.size() > kCaptionFollowsRemark)
            captionW = std::min(captionFull, lineRect.width() / 2);
        captionW = std::min(captionW, lineRect.width());
        const int lineEnd = lineRect.right() + 1 - captionW - (parts.remark.isEmpty() ? 0 : 8);
        paintLine(lineRect, lineEnd);
        span_text::paint(p, QRect(lineRect.right() + 1 - captionW, lineRect.top(), captionW, lineH),
                         *parts.texts.caption, Qt::AlignRight, small, text);
        paintBook(content.left(), lineRect.bottom() + 1);
    } else if (line) {
        const int moneyX = content.right() + 1 - moneyW;
        paintMoney(QRect(moneyX, content.top(), moneyW, content.height()));
        // Title, second line and book form a left column that ends 8 before the money, which has
        // the whole height of the content to itself.
        const int colW = moneyX - 8 - content.left();
        const int block = h.title + 4 + h.line + h.book;
        // Centres the column when something beside it is taller: content of 44 with a block of 40
        // starts it 2 lower.
        const int top = content.top() + (content.height() - block) / 2;
        paintTitle(p, QRect(content.left(), top, colW, h.title), bill, base);
        const QRect lineRect(content.left(), top + h.title + 4, colW, h.line);
        paintLine(lineRect, lineRect.right() + 1);
        paintBook(content.left(), lineRect.bottom() + 1);
    } else if (!caption) {
        paintMoney(QRect(content.right() + 1 - moneyW, content.top(), moneyW, content.height()));
        paintTitle(p, QRect(content.left(), content.top(), content.width() - moneyW - 8, content.height()), bill,
                   base);
    } else {
        const int rightBlock = h.money + 4 + h.caption;
        const int rightTop = content.top() + (content.height() - rightBlock) / 2;
        // Here the caption shares its height with the title, so it gets at most half the width.
        // With content 300 wide, money 80 and a caption of 200, the caption takes 150 and the
        // title 300 - 150 - 8 = 142.
        const int captionW = std::min(span_text::fullWidth(*parts.texts.caption, small) + 1, content.width() / 2);
        const int rightW = std::max(moneyW, captionW);
        paintMoney(QRect(content.right() + 1 - moneyW, rightTop, moneyW, h.money));
        span_text::paint(p, QRect(content.right() + 1 - captionW, rightTop + h.money + 4, captionW, h.caption),
                         *parts.texts.caption, Qt::AlignRight, small, text);
        const int leftBlock = h.title + h.book;
        // The two columns are centred separately, so a title without a book stands at mid-height
        // beside the taller pair of money and caption.
        const int leftTop = content.top() + (content.height() - leftBlock) / 2;
        paintTitle(p, QRect(content.left(), leftTop, content.width() - rightW - 8, h.title), bill, base);
        paintBook(content.left(), leftTop + h.title);
    }
}
