#pragma once

#include <QString>

// Card numbers on the clipboard: they stay there only for a while, since
// other programs can read the clipboard.
namespace card_clipboard {

// Puts the text on the clipboard and, after clearDelayMs(), empties the
// clipboard when it still holds that text (a later copy of the user's own
// is left alone).
void copy(const QString& text);

int clearDelayMs();
// Tests shorten the wait; below 0 restores the default of 60 s.
void setClearDelayMs(int ms);

}  // namespace card_clipboard
