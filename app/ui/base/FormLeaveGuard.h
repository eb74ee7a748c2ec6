#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// What the navigation layer knows of a form, so that no way out of it (the
// back keys and button, the side bar, the window's close) throws away what
// was typed: a form opts in once it is built, with guardLeaving(). Its
// fields are read as they show (texts of its text fields and labels, ticks,
// choices) plus what the form adds of its own (an amount typed on a keypad,
// a chosen item that shows no text), first just before the user's first
// press or key inside it (what its own loading filled in is not a change),
// and again when the user wants to leave.
//
// A form whose widgets show more than a save keeps (explanations that open,
// choices that mean nothing without an amount) names exactly what a save
// keeps with guardLeavingValues(); one that keeps its own account of unsaved
// changes (edits collected until one save) opts in with guardLeavingWhile().
class FormLeaveGuard : public QObject {
    Q_OBJECT
public:
    FormLeaveGuard(QWidget* form, std::function<QString()> ownFields, bool readWidgets,
                   std::function<bool()> unsaved = {});

    // The user changed something since the first input (nothing before it).
    bool hasChanges() const;
    QWidget* form() const { return _form; }

    // The guard of the form, or null for a page that did not opt in.
    static const FormLeaveGuard* of(const QWidget* page);
    // The guard of a form inside the widget (at any depth, shown or covered)
    // that holds changes; null when none does.
    static const FormLeaveGuard* changedIn(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString _fields() const;

    QPointer<QWidget> _form;
    std::function<QString()> _ownFields;
    std::function<bool()> _unsaved;
    bool _readWidgets;
    std::optional<QString> _before;
};

// The form opts in; ownFields adds what its widgets do not show as text.
void guardLeaving(QWidget* form, std::function<QString()> ownFields = {});
// The form opts in with what a save of it keeps, as one text; its widgets
// are not read.
void guardLeavingValues(QWidget* form, std::function<QString()> savedValues);
// The form opts in with its own test: leaving asks while it answers true.
void guardLeavingWhile(QWidget* form, std::function<bool()> unsaved);
