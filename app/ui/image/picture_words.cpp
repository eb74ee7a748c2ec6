/*
 * Turns a verdict into a translated message, looked up anew on each call.
 */
#include "ui/image/picture_words.h"

#include "generated/l10n.h"

namespace picture_words {

QString refusal(image_bounds::Verdict verdict) {
    switch (verdict) {
    case image_bounds::Verdict::Ok:
        return {};
    case image_bounds::Verdict::NotAPicture:
        return S::of().bill_image_not_picture();
    case image_bounds::Verdict::TooLarge:
        return S::of().bill_image_too_large();
    case image_bounds::Verdict::Damaged:
        return S::of().image_damaged();
    }
    // Reached only by a value outside the listed ones; the crop page then shows its general
    // failure text.
    return {};
}

}  // namespace picture_words
