#include "ui/base/FormLeaveGuard.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::Wheel: return true;
    default: return false;
    }
}

// One widget's value as the user sees it, or nothing for a widget that
// holds none.
std::optional<QString> valueOf(const QWidget* w) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    if (auto* text = qobject_cast<const QTextEdit*>(w)) return text->toPlainText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return plain->toPlainText();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return spin->text();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) return QString::number(combo->currentIndex());
    if (auto* slider = qobject_cast<const QAbstractSlider*>(w)) return QString::number(slider->value());
    if (auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable())
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    return std::nullopt;
}

// Text fields, text areas and number boxes the user can type into. Labels,
// ticks and choices are no fields of their own: on a page that did not say
// what it keeps they change as it loads and as the user looks around.
bool isEditableField(const QWidget* w) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return !spin->isReadOnly();
    return false;
}

const char* const kUnguardedProperty = "velmoraLeaveUnguarded";
const QString kGuardName = QStringLiteral("formLeaveGuard");

bool optedOut(const QWidget* w) { return w->property(kUnguardedProperty).toBool(); }

// The guard object of the widget, whatever its rule.
FormLeaveGuard* guardObjectOf(const QWidget* w) {
    return w ? w->findChild<FormLeaveGuard*>(kGuardName, Qt::FindDirectChildrenOnly) : nullptr;
}

void collectEditable(const QWidget* parent, QList<QWidget*>& out) {
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || optedOut(w)) continue;
        // A part that guards itself by its own rule answers for its fields.
        if (const FormLeaveGuard* own = guardObjectOf(w); own && own->rule() != FormLeaveGuard::Rule::EditableFields)
            continue;
        if (isEditableField(w)) {
            out << w;
            continue;
        }
        collectEditable(w, out);
    }
}

}  // namespace

FormLeaveGuard::FormLeaveGuard(QWidget* form, Rule rule, std::function<QString()> ownFields,
                               std::function<bool()> unsaved)
    : QObject(form), _form(form), _rule(rule), _ownFields(std::move(ownFields)), _unsaved(std::move(unsaved)) {
    setObjectName(kGuardName);
    if (_rule == Rule::Own) return;
    qApp->installEventFilter(this);
    // Again once the form has started: the last filter installed sees events
    // first, and one the form installs on its start (keys for its keypad)
    // may take the first key before this one saw it.
    QTimer::singleShot(0, this, [this] {
        if (!_seen) qApp->installEventFilter(this);
    });
}

const FormLeaveGuard* FormLeaveGuard::of(const QWidget* page) {
    const FormLeaveGuard* guard = guardObjectOf(page);
    return guard && guard->isForm() ? guard : nullptr;
}

const FormLeaveGuard* FormLeaveGuard::changedIn(const QWidget* widget) {
    if (!widget) return nullptr;
    for (const FormLeaveGuard* guard : widget->findChildren<FormLeaveGuard*>(kGuardName))
        if (guard->hasChanges()) return guard;
    return nullptr;
}

bool FormLeaveGuard::isForm() const {
    if (_rule != Rule::EditableFields) return true;
    return _form && !optedOut(_form) && !_editableFields().isEmpty();
}

bool FormLeaveGuard::hasChanges() const {
    switch (_rule) {
    case Rule::Own: return _unsaved();
    case Rule::Widgets:
    case Rule::Values: return _seen && _before != _fields();
    case Rule::EditableFields: break;
    }
    if (!_seen || !_form || optedOut(_form)) return false;
    for (QWidget* field : _editableFields()) {
        QString before;
        for (const auto& [known, value] : _fieldsBefore)
            if (known == field) before = value;
        if (valueOf(field).value_or(QString()) != before) return true;
    }
    return false;
}

bool FormLeaveGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!_seen && _form && isUserInput(event->type()) && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        if (target == _form || _form->isAncestorOf(target)) {
            _seen = true;
            if (_rule == Rule::EditableFields) {
                for (QWidget* field : _editableFields())
                    _fieldsBefore.append({field, valueOf(field).value_or(QString())});
            } else {
                _before = _fields();
            }
            // Known from now on: the filter has done its part.
            qApp->removeEventFilter(this);
        }
    }
    return false;
}

QString FormLeaveGuard::_fields() const {
    QStringList values;
    if (_ownFields) values << _ownFields();
    if (_form && _rule == Rule::Widgets) {
        for (const QWidget* w : _form->findChildren<QWidget*>()) {
            if (const auto value = valueOf(w)) values << *value;
        }
    }
    return values.join(QChar(0x1F));
}

QList<QWidget*> FormLeaveGuard::_editableFields() const {
    QList<QWidget*> fields;
    if (_form) collectEditable(_form, fields);
    return fields;
}

namespace {

// A form's own rule replaces the default guard; the first own rule stays.
bool mayOptIn(QWidget* form) {
    FormLeaveGuard* existing = guardObjectOf(form);
    if (!existing) return true;
    if (existing->rule() != FormLeaveGuard::Rule::EditableFields) return false;
    existing->setObjectName(QString());
    existing->deleteLater();
    return true;
}

}  // namespace

void guardLeavingByDefault(QWidget* page) {
    if (page && !optedOut(page) && !guardObjectOf(page)) new FormLeaveGuard(page, FormLeaveGuard::Rule::EditableFields);
}

void leaveUnguarded(QWidget* widget) {
    if (widget) widget->setProperty(kUnguardedProperty, true);
}

void guardLeaving(QWidget* form, std::function<QString()> ownFields) {
    if (form && mayOptIn(form)) new FormLeaveGuard(form, FormLeaveGuard::Rule::Widgets, std::move(ownFields));
}

void guardLeavingValues(QWidget* form, std::function<QString()> savedValues) {
    if (form && savedValues && mayOptIn(form))
        new FormLeaveGuard(form, FormLeaveGuard::Rule::Values, std::move(savedValues));
}

void guardLeavingWhile(QWidget* form, std::function<bool()> unsaved) {
    if (form && unsaved && mayOptIn(form)) new FormLeaveGuard(form, FormLeaveGuard::Rule::Own, {}, std::move(unsaved));
}
