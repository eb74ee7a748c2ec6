/*
 * Measures and draws runs of differently styled text on a single line. The free functions work
 * purely from their arguments, so the same measuring and painting serve both the widget and code
 * that paints without one. The widget passes them its stored runs, font and palette, for its size
 * hints as well as for its painting.
 */
#include "ui/bill/widget/SpanTextView.h"

#include <QFontMetrics>
#include <QPainter>

SpanTextView::SpanTextView(StyledText text, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), _text(std::move(text)), _alignment(alignment) {
    // The height stays at the hint, while the width may shrink down to the zero of
    // minimumSizeHint(); paint() then cuts the text.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(plainTextOf(_text));
}

namespace span_text {

// Each run is measured in its own font, since a bold or larger run advances differently. No runs
// give 0.
int fullWidth(const StyledText& text, const QFont& base) {
    int w = 0;
    for (const TextSpan& span : text) w += QFontMetrics(span.style.font(base)).horizontalAdvance(span.text);
    return w;
}

// Starting from the base font keeps a full line's height even for an empty text.
int height(const StyledText& text, const QFont& base) {
    int h = QFontMetrics(base).height();
    for (const TextSpan& span : text) h = std::max(h, QFontMetrics(span.style.font(base)).height());
    return h;
}

void paint(QPainter& p, const QRect& rect, const StyledText& text, Qt::Alignment alignment, const QFont& base,
           const QColor& textColor) {
    const int full = fullWidth(text, base);
    int x = rect.left();
    // Alignment only counts while there is spare room. With a width of 100 and runs of 60, right
    // alignment shifts by 40 and centring by 20; a text that is too wide starts at the left so
    // that its end is what gets cut.
    if (full < rect.width()) {
        if (alignment & Qt::AlignRight) x = rect.right() + 1 - full;
        else if (alignment & Qt::AlignHCenter) x = rect.left() + (rect.width() - full) / 2;
    }
    for (const TextSpan& span : text) {
        const QFont f = span.style.font(base);
        const QFontMetrics fm(f);
        // QRect::right() is left + width - 1, hence the + 1 to get the true edge.
        const int room = rect.right() + 1 - x;
        if (room <= 0) break;
        const int w = fm.horizontalAdvance(span.text);
        const QString shown = w > room ? fm.elidedText(span.text, Qt::ElideRight, room) : span.text;
        p.setFont(f);
        p.setPen(span.style.color.value_or(textColor));
        // Centres the run by its own metrics: height 20, ascent 12 and descent 4 put the baseline
        // at 14, so the glyphs span 2 to 18.
        const int baseline = rect.top() + (rect.height() + fm.ascent() - fm.descent()) / 2;
        p.drawText(x, baseline, shown);
        x += fm.horizontalAdvance(shown);
    }
}

}  // namespace span_text

int SpanTextView::_fullWidth() const { return span_text::fullWidth(_text, font()); }

QSize SpanTextView::sizeHint() const { return {_fullWidth() + 1, span_text::height(_text, font())}; }

QSize SpanTextView::minimumSizeHint() const { return {0, sizeHint().height()}; }

void SpanTextView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    span_text::paint(p, rect(), _text, _alignment, font(), palette().color(QPalette::WindowText));
}
