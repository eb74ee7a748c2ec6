#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// The control that had the keyboard when a page or sheet opened over it,
// kept so that the keyboard goes back there when the page or sheet closes.
// The screen underneath may build that control anew (the home rebuilds its
// floating buttons when a bill is saved, a form its rows when a sheet's
// choice changes them), before the keyboard comes back or just after: then
// the keyboard goes to its successor, the one shown control with the same
// object name in the same place (the nearest screen or sheet that held the
// opener, else its window). Controls that are rebuilt keep their names for
// this.
class FocusReturn {
public:
    FocusReturn() = default;
    // What has the keyboard now (nothing when no widget has it).
    static FocusReturn fromFocus();
    explicit FocusReturn(QWidget* opener);

    // Where the keyboard goes back to: the opener while it is shown and
    // usable, else its successor; null when there is neither, or when the
    // name is shared by several shown controls of the place.
    QWidget* target() const;
    // Gives the keyboard to the target and keeps it on the target's
    // successor should the screen rebuild the target while the keyboard is
    // still on it; false when there is no target.
    bool restore() const;

private:
    friend class FocusFollower;
    // The nearest place still shown, if any; with nearestOnly, the nearest
    // place that still exists when it is shown.
    QWidget* _shownPlace(bool nearestOnly = false) const;
    // The one usable control of the opener's name in that place, other than
    // the opener.
    QWidget* _successor() const;

    QPointer<QWidget> _opener;
    QString _name;
    // Where a successor is looked for: the screens and sheets that held the
    // opener, nearest first, then its window.
    QList<QPointer<QWidget>> _places;
};

// Puts the typing focus away (on a phone, the keyboard goes down) before a
// sheet or a picker opens, or on a tap beside the fields: a text field that
// has the focus loses it. A row or a button that has it keeps it, so the
// sheet it opened gives the keyboard back to it.
void dropTypingFocus();
