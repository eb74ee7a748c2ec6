/*
 * Builds the rounded shapes, borders, text styles and small widgets that screens share. The
 * background builders only fill in a BoxDecoration; nothing is drawn until its paint() turns the
 * corner radii into a path through roundedPath(), fills it and strokes the outline. Input borders
 * take another route: a function maps the error and focus states to an InputBorder, and
 * inputBorderStyleSheet() writes one style rule per state. Theme colours are read when a builder
 * runs and stay fixed in its result, except an unset fill colour, which paint() looks up each
 * time.
 */
#include "ui/base/drawing.h"

#include "ui/base/KitTexts.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

// Traces the outline clockwise from the end of the top left corner. Each straight edge stops one
// radius short of the next corner, and an arc bridges the gap.
QPainterPath roundedPath(const QRectF& r, const CornerRadii& c) {
    // Radii larger than half a side are clamped, as a rounded rectangle does.
    const qreal limit = qMin(r.width(), r.height()) / 2;
    // In a box 100 wide and 20 high the limit is 10, so a radius of 12 becomes 10 and the two arcs
    // on a short side meet without overlapping.
    const qreal tl = qMin(c.topLeft, limit), tr = qMin(c.topRight, limit);
    const qreal bl = qMin(c.bottomLeft, limit), br = qMin(c.bottomRight, limit);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // Qt measures arc angles counter-clockwise from three o'clock, so starting at 90 and sweeping
    // -90 runs clockwise from the top of the circle to its right. With a radius of 0 the line
    // before has already reached the corner and no arc is needed.
    if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

void BoxDecoration::paint(QPainter& painter, const QRectF& rect) const {
    // Paired with restore() below, so the render hint and the border's pen do not leak into
    // whatever the caller paints next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = roundedPath(rect, radii);
    if (filled) {
        if (gradient) {
            // A copy, because paint() is const and setting the coordinate mode changes the
            // gradient.
            QGradient g = *gradient;
            // Gradients are given in fractions of the box.
            g.setCoordinateMode(QGradient::ObjectMode);
            painter.fillPath(path, QBrush(g));
        } else {
            painter.fillPath(path, color.value_or(theme().scheme.surface));
        }
    }
    if (border && border->width > 0) {
        // A pen is centred on its path, so the outline is inset by half its width to stay inside
        // the rectangle. A width of 2 on a 100 by 40 box strokes a 98 by 38 path, covering the
        // outermost 2 units.
        const qreal half = border->width / 2;
        painter.setPen(QPen(border->color, border->width));
        painter.drawPath(roundedPath(rect.adjusted(half, half, -half, -half), radii));
    }
    painter.restore();
}

// The values follow the field order of CornerRadii: top left, top right, bottom left, bottom
// right. That is why the left pair reads {s, 0, s, 0}.
CornerRadii buildRoundCorner(const RoundCornerOptions& o) {
    const qreal s = o.size;
    if (o.onlyTop) return {s, s, 0, 0};
    if (o.onlyBottom) return {0, 0, s, s};
    if (o.onlyLeft) return {s, 0, s, 0};
    if (o.onlyRight) return {0, s, 0, s};
    return {s, s, s, s};
}

// A gradient wins over bgColor, which is then not stored at all. Without supportRound the radii
// stay 0 and cornerSize, onlyTop and onlyBottom have no effect.
BoxDecoration buildCardBg(const CardBgOptions& o) {
    BoxDecoration d;
    if (o.supportRound) d.radii = buildRoundCorner({.onlyTop = o.onlyTop, .onlyBottom = o.onlyBottom, .size = o.cornerSize});
    if (o.gradient) {
        d.gradient = o.gradient;
    } else {
        // Unset stays unset: the card then paints in the surface colour of
        // the look it is painted in.
        d.color = o.bgColor;
    }
    return d;
}

BoxDecoration buildCardBgRoundTop() { return buildCardBg({.onlyTop = true}); }

BoxDecoration buildCardBgRoundBottom() { return buildCardBg({.cornerSize = 8, .onlyBottom = true}); }

BoxDecoration buildOptionBg(qreal corner) {
    BoxDecoration d;
    // With filled off, paint() draws at most the border; without one it draws nothing, and the
    // value only carries the radii.
    d.filled = false;
    d.radii = buildRoundCorner({.size = corner});
    return d;
}

BoxDecoration buildOptionBgTop(std::optional<BorderSide> side) {
    BoxDecoration d = buildOptionBg();
    d.radii = buildRoundCorner({.onlyTop = true});
    // paint() strokes the border around the whole shape, not along one edge.
    d.border = side;
    return d;
}

BoxDecoration buildOptionBgBottom(std::optional<BorderSide> side) {
    BoxDecoration d = buildOptionBg();
    d.radii = buildRoundCorner({.onlyBottom = true});
    d.border = side;
    return d;
}

BoxDecoration buildDialogBg() { return buildOptionBg(12); }

BorderSide buildDivider(qreal width) { return {theme().dividerColor, width}; }

QWidget* divideWidget(QWidget* child) { return new DividedBox(child); }

TextStyle buildHintTextStyle(std::optional<QColor> color, std::optional<qreal> fontS) {
    const TextStyle small = theme().bodySmall;
    // With no override the whole bodySmall style is returned. Otherwise the result holds just a
    // colour and a size, each falling back to bodySmall: passing only size 10 keeps its colour,
    // while its other attributes are not carried over.
    if (!color && !fontS) return small;
    return TextStyle{color ? color : small.color, fontS ? fontS : small.size};
}

TextStyle buildMoneyBoldText(std::optional<QColor> color, qreal textSize) {
    return TextStyle{color, textSize, QFont::Bold};
}

QWidget* buildArrowIndicator(QWidget* parent, std::optional<QColor> color) {
    auto* icon = new ChevronIcon(color, 20, parent);
    icon->setObjectName(QStringLiteral("arrowIndicator"));
    return icon;
}

QWidget* buildDefaultEmpty(QWidget* parent, std::optional<QMargins> padding, std::optional<QString> text) {
    auto* label = new QLabel(text && !text->isEmpty() ? *text : KitTexts::noData(), parent);
    label->setObjectName(QStringLiteral("emptyHint"));
    // Plain text keeps a caller's string from being interpreted as rich text, so any tags in it
    // show literally.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    buildHintTextStyle().applyTo(label);
    if (padding) setLabelPadding(label, *padding);
    return label;
}

QLabel* buildSheetTitle(QWidget* parent, const QString& title) {
    auto* label = new QLabel(title, parent);
    label->setObjectName(QStringLiteral("sheetTitle"));
    label->setTextFormat(Qt::PlainText);
    setLabelPadding(label, QMargins(16, 16, 16, 16));
    // The title stretches across the sheet but keeps the height of its size hint.
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The title sits on the sheet's card, so it takes the window's text
    // colour rather than the app bar's.
    theme().appBarToolbarText.withoutColor().withSize(16).applyTo(label);
    return label;
}

QWidget* buildLinearPercentView(QWidget* parent, double fraction, const QColor& color) {
    return new PercentBar(fraction, color, parent);
}

// Style sheets list padding as top, right, bottom, left, while QMargins is built as left, top,
// right, bottom. QMargins(1, 2, 3, 4) therefore becomes 2px 3px 4px 1px. The call replaces any
// style sheet set on the label before.
void setLabelPadding(QLabel* label, const QMargins& p) {
    label->setStyleSheet(QStringLiteral("QLabel { padding: %1px %2px %3px %4px; }")
                             .arg(p.top())
                             .arg(p.right())
                             .arg(p.bottom())
                             .arg(p.left()));
}

namespace {
// An error outranks focus, so a focused field in error keeps the error colour.
QColor inputFieldColor(bool isError, bool isFocus) {
    const ThemeData& t = theme();
    if (isError) return t.errorColor;
    if (isFocus) {
        QColor c = t.scheme.secondary;
        c.setAlphaF(0.6);
        return c;
    }
    return t.isDark() ? t.hintColor : t.dividerColor;
}
}  // namespace

InputBorder _buildAccountInputBorder(bool isError, bool isFocus) {
    return {true, 8, {inputFieldColor(isError, isFocus), 1}};
}

InputBorder buildPlainInputBorder(bool isError, bool isFocus) { return {false, 0, {inputFieldColor(isError, isFocus), 1}}; }

QString inputBorderStyleSheet(InputBorder (*make)(bool isError, bool isFocus)) {
    auto rule = [](const QString& selector, const InputBorder& b) {
        const QString side = QStringLiteral("%1px solid %2").arg(b.side.width).arg(cssColor(b.side.color));
        if (b.outline)
            return QStringLiteral("%1 { border: %2; border-radius: %3px; }\n").arg(selector, side).arg(b.radius);
        // The bottom border must follow "border: none", which would otherwise clear it again.
        return QStringLiteral("%1 { border: none; border-bottom: %2; border-radius: 0px; }\n").arg(selector, side);
    };
    // The focus and error selectors weigh the same, so the later rule wins when both match; the
    // last rule names both states and outweighs either.
    return rule(QStringLiteral("QLineEdit"), make(false, false)) +
           rule(QStringLiteral("QLineEdit:focus"), make(false, true)) +
           rule(QStringLiteral("QLineEdit[error=\"true\"]"), make(true, false)) +
           rule(QStringLiteral("QLineEdit[error=\"true\"]:focus"), make(true, true));
}

void buildAccountInputDecoration(QLineEdit* field, const QString& label, const QString& hint) {
    if (!field) return;
    field->setPlaceholderText(hint);
    field->setAccessibleName(label);
    // The error rules match the dynamic property "error" on the field. Qt does not re-evaluate
    // style sheets when a property changes, so code that sets it must also have the field
    // restyled.
    field->setStyleSheet(inputBorderStyleSheet(&_buildAccountInputBorder));
}
