#pragma once

class QBoxLayout;
class QWidget;

// Forms on wide windows: their rows stand in one centred column of bounded
// width, so a title and its input stay close together instead of at the two
// edges of the window; narrower windows give the column their whole width.
// The form's main buttons stand in a bar under the scrolling rows, in the
// same column, so saving never needs a scroll however long the form is.
namespace form_column {

constexpr int kMaxWidth = 720;

// The widget to put in the form's scroll area: the form centred in a column
// at most maxWidth wide. It takes all the width it is given.
QWidget* centred(QWidget* form, int maxWidth = kMaxWidth);

// The bar for under the scroll area; add the buttons to its layout (a row).
// Its content lines up with the column of centred() when sidePadding is the
// form's own side margin.
QWidget* buttonBar(QWidget* parent, QBoxLayout** row, int sidePadding = 12, int maxWidth = kMaxWidth);

}  // namespace form_column
