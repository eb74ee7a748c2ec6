#pragma once

#include "ui/bill/BillViewHelper.h"

#include <QWidget>

class QPainter;

// Styled runs measured and drawn with a painter: the widget below and the
// painted bill rows share them.
namespace span_text {
int fullWidth(const StyledText& text, const QFont& base);
int height(const StyledText& text, const QFont& base);
// Draws the runs on one line of the rectangle, vertically centred, cut with
// an ellipsis where the room ends; runs without a colour take textColor.
void paint(QPainter& p, const QRect& rect, const StyledText& text, Qt::Alignment alignment, const QFont& base,
           const QColor& textColor);
}  // namespace span_text

// One line of styled runs, cut with an ellipsis when the room is too narrow.
// Runs without a colour take the palette's text colour.
class SpanTextView : public QWidget {
    Q_OBJECT
public:
    explicit SpanTextView(StyledText text, Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);

    // The whole text, as a user reads it when there is room.
    QString text() const { return plainTextOf(_text); }
    const StyledText& spans() const { return _text; }
    // Whether the current width cuts the text.
    bool isElided() const { return _fullWidth() > width(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int _fullWidth() const;

    StyledText _text;
    Qt::Alignment _alignment;
};
