#include "ui/widget/kit_widgets.h"

#include "ui/widget/CompatScrollController.h"

#include <QLabel>

QLabel* plainLabel(const QString& text, QWidget* parent, const char* objectName, bool wrap) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

SheetScrollArea::SheetScrollArea(bool shrinkWrap, QWidget* parent) : QScrollArea(parent), _shrink(shrinkWrap) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SheetScrollArea::setContent(QWidget* content) {
    setWidget(content);
    applyKitScrollLook(this);
}

QSize SheetScrollArea::sizeHint() const {
    const int w = QScrollArea::sizeHint().width();
    if (!_shrink) return QSize(w, 4000);
    const int h = widget() ? widget()->sizeHint().height() : 0;
    return QSize(w, h + 2 * frameWidth());
}
