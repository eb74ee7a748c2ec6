#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QList>
#include <QPair>
#include <functional>

class QWidget;

// What the navigation layer knows of a form, so that no way out of it (the
// back keys and button, the side bar, the window's close) throws away what
// was typed. Every page the navigation layer shows (pushed, laid over the
// window, or in a pane) is guarded by default: its editable fields (text
// fields, text areas, number boxes) are read just before the user's first
// press or key inside it (what its own loading filled in is not a change),
// and again when the user wants to leave; a field that came later counts as
// empty before. A page without an editable field, or one that opted out
// with leaveUnguarded() (a search box, a filter: nothing to lose), is no
// form.
//
// A form that knows better opts in with its own rule: guardLeaving() reads
// everything its widgets show (texts of its text fields and labels, ticks,
// choices) plus what the form adds of its own (an amount typed on a keypad,
// a chosen item that shows no text). A form whose widgets show more than a
// save keeps (explanations that open, choices that mean nothing without an
// amount) names exactly what a save keeps with guardLeavingValues(); one
// that keeps its own account of unsaved changes (edits collected until one
// save) opts in with guardLeavingWhile().
class FormLeaveGuard : public QObject {
    Q_OBJECT
public:
    enum class Rule { Widgets, Values, Own, EditableFields };

    FormLeaveGuard(QWidget* form, Rule rule, std::function<QString()> ownFields = {},
                   std::function<bool()> unsaved = {});

    // The user changed something since the first input (nothing before it).
    bool hasChanges() const;
    QWidget* form() const { return _form; }
    Rule rule() const { return _rule; }
    // Whether the page counts as a form now: one that opted in, or one
    // guarded by default that holds an editable field and did not opt out.
    bool isForm() const;

    // The guard of a page that counts as a form, or null.
    static const FormLeaveGuard* of(const QWidget* page);
    // The guard of a form inside the widget (at any depth, shown or covered)
    // that holds changes; null when none does.
    static const FormLeaveGuard* changedIn(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString _fields() const;
    // The page's editable fields now, outside parts that opted out or that
    // guard themselves.
    QList<QWidget*> _editableFields() const;

    QPointer<QWidget> _form;
    Rule _rule;
    std::function<QString()> _ownFields;
    std::function<bool()> _unsaved;
    // The first input was seen: what the fields held then is known.
    bool _seen = false;
    QString _before;
    // What each editable field held at the first input (EditableFields).
    QList<QPair<QPointer<QWidget>, QString>> _fieldsBefore;
};

// Guards a page the navigation layer shows, unless it opted in with a rule
// of its own or opted out.
void guardLeavingByDefault(QWidget* page);
// The widget (a page, or a part of one: a search bar) holds nothing to lose:
// its fields are never a reason to ask before leaving.
void leaveUnguarded(QWidget* widget);

// The form opts in; ownFields adds what its widgets do not show as text.
void guardLeaving(QWidget* form, std::function<QString()> ownFields = {});
// The form opts in with what a save of it keeps, as one text; its widgets
// are not read.
void guardLeavingValues(QWidget* form, std::function<QString()> savedValues);
// The form opts in with its own test: leaving asks while it answers true.
void guardLeavingWhile(QWidget* form, std::function<bool()> unsaved);
