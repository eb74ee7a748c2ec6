#include "ui/home/home_fab_room.h"

#include "ui/home/home_buttons.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

void keepListClearOfButtons(const FloatingSlot* buttons, QWidget* list, int footerHeight) {
    if (!list) return;
    int need = 0;
    if (buttons && buttons->buttonCount() > 0) {
        // The slot stands 16 above the host's bottom edge; 8 more of air.
        need = buttons->sizeHint().height() + 16 + 8;
    }
    // A margin on the list itself would shorten its scroll area and leave a
    // bare strip of background under it.
    QWidget* target = list;
    if (auto* scroll = list->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly); scroll && scroll->widget()) {
        target = scroll->widget();
    }
    const QMargins m = target->contentsMargins();
    target->setContentsMargins(m.left(), m.top(), m.right(), qMax(0, need - footerHeight));
}
