#include "ui/home/home_fab_room.h"

#include "ui/home/home_buttons.h"

#include <QWidget>

void keepListClearOfButtons(const FloatingSlot* buttons, QWidget* list) {
    if (!list) return;
    int band = 0;
    if (buttons && buttons->buttonCount() > 0) {
        // The slot stands 16 above the host's bottom edge; 8 more of air.
        band = buttons->sizeHint().height() + 16 + 8;
    }
    const QMargins m = list->contentsMargins();
    list->setContentsMargins(m.left(), m.top(), m.right(), band);
}
