#pragma once

class FloatingSlot;
class QWidget;

// Keeps every row of a list clear of the floating buttons over it: the
// list ends above the band the buttons (and the 16 pixels under them) stand
// in, with a little air, so no row ever passes under a button, wherever the
// list is scrolled. Without buttons the band goes.
void keepListClearOfButtons(const FloatingSlot* buttons, QWidget* list);
