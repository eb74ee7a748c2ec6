/*
 * Checks one form field and returns the message to show, if there is one.
 */
#include "utils/VNotifier.h"

namespace form_utils {

std::optional<QString> validateInput(const std::optional<QString>& text, const std::optional<QString>& emptyMsg,
                                     const QString& tooLongMsg, int maxLength) {
    if (emptyMsg && (!text || text->isEmpty())) return emptyMsg;
    const qsizetype len = text ? text->trimmed().size() : 0;  // UTF-16 code units
    if (len > 0) {
        if (len > maxLength) return tooLongMsg;
        return std::nullopt;
    }
    // Reached by blank text such as three spaces, which trims to length 0; without an
    // empty-message this returns nothing, so the field passes.
    return emptyMsg;
}

}  // namespace form_utils
