/*
 * Shows the saved-refresh-later toast, then sends the given events through the shared EventBus; an
 * empty list leaves just the toast.
 */
#include "ui/common/accepted_answer.h"

#include "core/EventBus.h"
#include "generated/l10n.h"
#include "utils/functions.h"

namespace accepted_answer {

void announce(const QStringList& refreshEvents) {
    functions::toast(S::of().common_saved_refresh_later());
    EventBus& bus = EventBus::eventBus();
    for (const QString& event : refreshEvents) bus.sendEvent(event);
}

}  // namespace accepted_answer
