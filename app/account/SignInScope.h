#pragma once

#include <QString>
#include <QtGlobal>

// One sign-in of this device, or one stretch signed out between two: what a
// form or a screen was opened in. A form's book, accounts, categories and
// pictures are its sign-in's; they are saved only while that sign-in lasts,
// never into the next one (another user, nobody, or the same user signed in
// again: the form's choices were read for the sign-in that ended).
class SignInScope {
public:
    // The sign-in in force now.
    SignInScope();

    // Whether the sign-in in force now is still this one.
    bool lasts() const;
    // Whether the change from this sign-in to the one in force now ended
    // it: every change but a sign-in from the signed-out state, whose
    // screens stay (the login returns to the screen that opened it). A
    // change from one user straight to another (or to the same one again)
    // ends the first sign-in as a sign-out does.
    bool endedSince() const;
    // True while the sign-in lasts; otherwise tells the user that nothing
    // was saved, and false.
    bool checkSave() const;
    // What a form says when it refuses to save into another sign-in.
    static QString refusal();

private:
    quint64 _session;
    bool _signedIn;
};
