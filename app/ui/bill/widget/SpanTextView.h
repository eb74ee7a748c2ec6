#pragma once

#include "ui/bill/BillViewHelper.h"

#include <QWidget>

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
