#include "ui/widget/kit_widgets.h"

#include "ui/widget/CompatScrollController.h"

#include <QLabel>
#include <QResizeEvent>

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

void SheetScrollArea::settleScrollBars() {
    // A scrollbar shown while the sheet was still growing stays until the
    // area lays out its children again: the range change that should hide
    // it is handled later, after the content was sized to the narrower view.
    // Re-applying the policies recomputes the range and the bars now.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(verticalScrollBarPolicy());
    setHorizontalScrollBarPolicy(horizontalScrollBarPolicy());
}

void SheetScrollArea::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    if (_shrink && e->size().width() != e->oldSize().width()) updateGeometry();
}

QSize SheetScrollArea::sizeHint() const {
    const int w = QScrollArea::sizeHint().width();
    if (!_shrink) return QSize(w, 4000);
    int h = 0;
    if (QWidget* content = widget()) {
        // Wrapped texts grow with less width and shrink with more: measure
        // at the width shown. The sheet places itself again once the area
        // has its width (a resize asks for a new hint).
        const int shownWidth = viewport()->width() > 0 ? viewport()->width() : width();
        h = content->hasHeightForWidth() && shownWidth > 0 ? content->heightForWidth(shownWidth)
                                                           : content->sizeHint().height();
    }
    return QSize(w, h + 2 * frameWidth());
}
