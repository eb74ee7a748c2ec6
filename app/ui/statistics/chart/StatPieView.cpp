/*
 * Paints a ring of coloured slices with labels and centred text from a slice list fixed at
 * construction. The constructor turns the values into start and span angles once; a paint then
 * draws the ring, the labels and the centre lines in that order, so text lies over the slices.
 * Radii are derived from the widget's shorter side at the time of the call, so a resize needs no
 * recomputing step. Slices, arcs and label widths are parallel lists read with one index, so a
 * slice without room still keeps its entry.
 */
#include "ui/statistics/chart/StatPieView.h"

#include "ui/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Outer diameter as a share of the box's shorter side; the rest is left for outside labels. A side
// of 200 gives a ring 156 across with 22 pixels free above and below.
constexpr qreal kStatPieSize = 0.78;
constexpr int kStatPieLabelPx = 10;
constexpr int kStatPieCenterPx = 12;
constexpr double kStatPieLabelPadding = 5;

// Outside labels: the large body text made opaque.
QColor statPieOutsideLabelColor() {
    const auto& t = themeProvider().current();
    QColor c = t.bodyLarge.color.value_or(t.scheme.onSurface);
    c.setAlpha(255);
    return c;
}

}  // namespace

// A ratio of zero or less falls back to 4, because heightForWidth() divides by it. The list is
// moved into the member, so the body must read _slices and not the emptied parameter.
StatPieView::StatPieView(QList<stat_chart::PieSlice> slices, double ratio, double ringWidth, QWidget* parent)
    : QWidget(parent), _slices(std::move(slices)), _ratio(ratio > 0 ? ratio : 4), _ringWidth(ringWidth) {
    setObjectName(QStringLiteral("statPieView"));
    // The card shows through.
    setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _labelFont = font();
    _labelFont.setPixelSize(kStatPieLabelPx);
    _stroke = themeProvider().current().cardColor;
    // Each slice's share of the whole; slices without a positive value take
    // no room.
    double total = 0;
    for (const stat_chart::PieSlice& s : _slices) total += std::max(0.0, s.value);
    double at = 0;
    for (const stat_chart::PieSlice& s : _slices) {
        // Values 30, 10 and -5 make a total of 40 and spans of 270, 90 and 0 degrees. With a total
        // of 0 each span is 0, which avoids the division and leaves the ring undrawn.
        const double span = total > 0 ? std::max(0.0, s.value) / total * 360 : 0;
        // Appended even for a zero span, since painting looks arcs up by slice index.
        _arcs.append({at, span});
        at += span;
    }
}

int StatPieView::heightForWidth(int w) const { return int(std::lround(w / _ratio)); }
QSize StatPieView::sizeHint() const { return {400, heightForWidth(400)}; }

double StatPieView::pieDiameter() const { return std::min(width(), height()) * kStatPieSize; }

// Solves for the hole that leaves _ringWidth on both sides: a ring of 30 in a side of 200 gives
// 0.78 - 60 / 200 = 0.48, so a hole of 96 inside a diameter of 156. A ring wider than the radius
// clamps to 0, and the donut becomes a full pie.
double StatPieView::holeSize() const {
    const double side = std::min(width(), height());
    if (side <= 0) return 0;
    // The ring keeps its width in pixels whatever the box's size.
    return std::clamp(kStatPieSize - 2 * _ringWidth / side, 0.0, kStatPieSize);
}

// Replaces the text in the hole and schedules a repaint; the arcs are untouched. The first line is
// drawn regular and later ones bold.
void StatPieView::setCenterLines(const QStringList& lines) {
    _center = lines;
    update();
}

void StatPieView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    _drawRing(painter);
    _drawLabels(painter);
    _drawCenter(painter);
}

void StatPieView::_drawRing(QPainter& painter) const {
    const double side = std::min(width(), height());
    if (side <= 0) return;
    const QPointF centre = QRectF(rect()).center();
    const double outer = pieDiameter() / 2;
    const double inner = side * holeSize() / 2;
    const QRectF outerBox(centre - QPointF(outer, outer), QSizeF(2 * outer, 2 * outer));
    const QRectF innerBox(centre - QPointF(inner, inner), QSizeF(2 * inner, 2 * inner));
    painter.setPen(QPen(_stroke, 0.1));
    for (qsizetype i = 0; i < _slices.size(); ++i) {
        const Arc& arc = _arcs.at(i);
        if (arc.span <= 0) continue;
        QPainterPath path;
        // A slice holding the whole total would have both arc ends at the same point, and closing
        // the path would draw a seam at twelve o'clock. The small tolerance absorbs rounding in
        // the span.
        if (arc.span >= 360 - 1e-9) {
            // The whole ring: two circles, the inner one cut out.
            path.setFillRule(Qt::OddEvenFill);
            path.addEllipse(outerBox);
            if (inner > 0) path.addEllipse(innerBox);
        } else {
            // The painter's angles run counter-clockwise from three o'clock.
            const double from = 90 - arc.start;
            // The outline runs clockwise along the outer edge, then back along the inner one.
            // arcTo() adds the straight edge between the two arcs itself, and closeSubpath() adds
            // the other.
            path.arcMoveTo(outerBox, from);
            path.arcTo(outerBox, from, -arc.span);
            if (inner > 0)
                path.arcTo(innerBox, from - arc.span, arc.span);
            else
                path.lineTo(centre);
            path.closeSubpath();
        }
        painter.setBrush(_slices.at(i).color);
        painter.drawPath(path);
    }
}

// Returns one entry per slice, at the slice's index, left empty where no label is drawn. A first
// pass places the labels that fit inside the ring and sorts the others into a left and a right
// group; placeSide then spreads each group vertically. It is const but fills the _labelWidths
// cache on first use.
QList<std::optional<StatPieView::LabelPlace>> StatPieView::labelPlaces() const {
    QList<std::optional<LabelPlace>> places(_slices.size());
    const QRectF plot(rect());
    const double side = std::min(plot.width(), plot.height());
    if (side <= 0) return places;
    const QPointF centre = plot.center();
    const double outer = side * kStatPieSize / 2;
    // Halfway between the two edges, the mean of the outer and hole radii. With a side of 200 and
    // a hole of 0.48 these are 78 and 48, so the middle is 63.
    const double midRadius = side * (kStatPieSize + holeSize()) / 4;
    // Outside labels keep this far from the ring's edge.
    const double reachOut = outer + kStatPieLabelPadding;
    const QFontMetricsF fm(_labelFont);
    const double lineHeight = fm.height();
    if (_labelWidths.size() != _slices.size()) {
        // The labels and their font never change: measured once, not on
        // every paint.
        _labelWidths.clear();
        for (const stat_chart::PieSlice& slice : _slices) _labelWidths << fm.horizontalAdvance(slice.label);
    }
    struct Outside {
        qsizetype slice;
        double top;  // where the label would stand by its slice alone
    };
    std::vector<Outside> right, left;
    for (qsizetype i = 0; i < _slices.size(); ++i) {
        const Arc& arc = _arcs.at(i);
        if (_slices.at(i).label.isEmpty() || arc.span <= 0) continue;
        // Angles run clockwise from twelve o'clock.
        const double mid = (arc.start + arc.span / 2) * std::numbers::pi / 180;
        const double dx = std::sin(mid), dy = -std::cos(mid);
        const double textWidth = _labelWidths.at(i);
        const double along = arc.span * std::numbers::pi / 180 * midRadius;
        const double room = textWidth + 2 * kStatPieLabelPadding;
        // The text is never rotated, so it has to fit across the ring as well as along the arc. A
        // label 40 wide needs 50 both ways: a ring of 30 sends it outside however large its slice
        // is.
        if (along >= room && _ringWidth >= room && _ringWidth >= lineHeight) {
            QRectF box(0, 0, textWidth + 1, lineHeight);
            box.moveCenter(centre + QPointF(dx, dy) * midRadius);
            places[i] = LabelPlace{box, true};
            continue;
        }
        // The shift by dy puts the label clear of the ring: at the top of the circle the box ends
        // at the anchor, at the bottom it starts there, and at three or nine o'clock it is centred
        // on it.
        const double anchorY = centre.y() + dy * reachOut;
        (dx >= 0 ? right : left).push_back({i, anchorY + dy * lineHeight / 2 - lineHeight / 2});
    }
    // Each side is a column of lines: as many as its height holds, the
    // largest slices' first, each as near its slice as its neighbours allow.
    const auto placeSide = [&](std::vector<Outside>& column, bool onRight) {
        const auto fits = qsizetype(plot.height() / lineHeight);
        if (qsizetype(column.size()) > fits) {
            // Sorted by value just to choose which labels survive the cut; equal values keep their
            // slice order.
            std::stable_sort(column.begin(), column.end(), [this](const Outside& a, const Outside& b) {
                return _slices.at(a.slice).value > _slices.at(b.slice).value;
            });
            column.resize(std::max<qsizetype>(0, fits));
        }
        // Back to vertical order, because the two passes below compare each label with its direct
        // neighbour.
        std::stable_sort(column.begin(), column.end(), [](const Outside& a, const Outside& b) { return a.top < b.top; });
        std::vector<double> tops;
        double floor = plot.top();
        for (const Outside& o : column) {
            tops.push_back(std::max(o.top, floor));
            floor = tops.back() + lineHeight;
        }
        double ceiling = plot.bottom();
        // Pushes labels back up from the bottom edge where the first pass ran past it. As the
        // column was cut to what the height holds, this cannot move one above the top.
        for (auto k = qsizetype(tops.size()) - 1; k >= 0; --k) {
            tops[k] = std::min(tops[k], ceiling - lineHeight);
            ceiling = tops[k];
        }
        for (size_t k = 0; k < column.size(); ++k) {
            // Beside the ring at the line's height: as far out as the circle
            // reaches over the line, no further.
            const double top = tops[k], bottom = top + lineHeight;
            const double nearest =
                (top <= centre.y() && bottom >= centre.y()) ? 0 : std::min(std::abs(top - centre.y()), std::abs(bottom - centre.y()));
            // Half the width of the padded circle at the line's edge nearest the centre. For a
            // radius of 83 and a distance of 50 it is about 66, so labels near the top or bottom
            // move in towards the middle.
            const double reach = nearest < reachOut ? std::sqrt(reachOut * reachOut - nearest * nearest) : 0;
            const double width = _labelWidths.at(column[k].slice) + 1;
            // A left label also steps back by its own width, so its right edge meets the circle.
            // The inner max below keeps the clamp's upper bound from falling under its lower one
            // when a label is wider than the chart.
            double x = onRight ? centre.x() + reach : centre.x() - reach - width;
            // A long label stays within the chart.
            x = std::clamp(x, plot.left(), std::max(plot.left(), plot.right() - width));
            places[column[k].slice] = LabelPlace{QRectF(x, top, width, lineHeight), false};
        }
    };
    placeSide(right, true);
    placeSide(left, false);
    return places;
}

void StatPieView::_drawLabels(QPainter& painter) const {
    const QColor outside = statPieOutsideLabelColor();
    painter.setFont(_labelFont);
    const QList<std::optional<LabelPlace>> places = labelPlaces();
    for (qsizetype i = 0; i < _slices.size(); ++i) {
        if (!places.at(i)) continue;
        painter.setPen(places.at(i)->inside ? QColor(Qt::white) : outside);
        painter.drawText(places.at(i)->box, Qt::AlignCenter, _slices.at(i).label);
    }
}

void StatPieView::_drawCenter(QPainter& painter) const {
    if (_center.isEmpty()) return;
    const QRectF plot(rect());
    QFont f = font();
    f.setPixelSize(kStatPieCenterPx);
    const QFontMetricsF fm(f);
    const double lineHeight = fm.height();
    // Centres the block of lines vertically: two lines of 16 in a box 200 high start at 84. The
    // regular font's height is used as the step for bold lines too.
    double y = plot.center().y() - lineHeight * _center.size() / 2;
    const auto& t = themeProvider().current();
    painter.setPen(t.bodyLarge.color.value_or(t.scheme.onSurface));
    for (int i = 0; i < _center.size(); ++i) {
        // The amount under the word is bold.
        f.setBold(i > 0);
        painter.setFont(f);
        painter.drawText(QRectF(plot.left(), y, plot.width(), lineHeight), Qt::AlignCenter, _center[i]);
        y += lineHeight;
    }
}
