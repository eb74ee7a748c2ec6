#pragma once

class FloatingSlot;
class QWidget;

// Keeps a list's last row clear of the floating buttons over it: the list's
// own footer leaves footerHeight pixels; what the buttons (and the 16 pixels
// under them) need beyond that, with a little air, becomes bottom room of
// what the list scrolls, so the list still reaches the window's bottom edge
// and only its end scrolls clear. A list without a scroll area of its own
// gets the room as its bottom margin. Without buttons the room goes.
void keepListClearOfButtons(const FloatingSlot* buttons, QWidget* list, int footerHeight);
