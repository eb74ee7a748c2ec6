#pragma once

#include "utils/image/ImageBounds.h"

#include <QString>

namespace picture_words {

// Why a picked file cannot be used, in the user's words: no picture, too
// large, or damaged. Empty for a picture that can.
QString refusal(image_bounds::Verdict verdict);

}  // namespace picture_words
