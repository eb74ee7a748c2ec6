#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The small line icons of the book screens, drawn in any colour.
enum class BookIcon { Help, People, CheckCircle, MoreVert };

void paintBookIcon(QPainter& p, BookIcon kind, const QRectF& rect, const QColor& color);
QIcon bookIcon(BookIcon kind, const QColor& color, int size = 24);
