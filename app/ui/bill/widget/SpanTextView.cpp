#include "ui/bill/widget/SpanTextView.h"

#include <QFontMetrics>
#include <QPainter>

SpanTextView::SpanTextView(StyledText text, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), _text(std::move(text)), _alignment(alignment) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(plainTextOf(_text));
}

int SpanTextView::_fullWidth() const {
    int w = 0;
    for (const TextSpan& span : _text) w += QFontMetrics(span.style.font(font())).horizontalAdvance(span.text);
    return w;
}

QSize SpanTextView::sizeHint() const {
    int h = QFontMetrics(font()).height();
    for (const TextSpan& span : _text) h = std::max(h, QFontMetrics(span.style.font(font())).height());
    return {_fullWidth() + 1, h};
}

QSize SpanTextView::minimumSizeHint() const { return {0, sizeHint().height()}; }

void SpanTextView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int full = _fullWidth();
    int x = 0;
    if (full < width()) {
        if (_alignment & Qt::AlignRight) x = width() - full;
        else if (_alignment & Qt::AlignHCenter) x = (width() - full) / 2;
    }
    for (const TextSpan& span : _text) {
        const QFont f = span.style.font(font());
        const QFontMetrics fm(f);
        const int room = width() - x;
        if (room <= 0) break;
        const int w = fm.horizontalAdvance(span.text);
        const QString shown = w > room ? fm.elidedText(span.text, Qt::ElideRight, room) : span.text;
        p.setFont(f);
        p.setPen(span.style.color.value_or(palette().color(QPalette::WindowText)));
        const int baseline = (height() + fm.ascent() - fm.descent()) / 2;
        p.drawText(x, baseline, shown);
        x += fm.horizontalAdvance(shown);
    }
}
