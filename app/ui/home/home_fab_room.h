#pragma once

class FloatingSlot;
class QWidget;

// Keeps a list's last row clear of the floating buttons over it: the list's
// own footer leaves footerHeight pixels; what the buttons (and the 16 pixels
// under them) need beyond that, with a little air, becomes a bottom margin of
// the list widget. Without buttons the margin goes.
void keepListClearOfButtons(const FloatingSlot* buttons, QWidget* list, int footerHeight);
