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

}  // namespace

FormLeaveGuard::FormLeaveGuard(QWidget* form, std::function<QString()> ownFields, bool readWidgets,
                               std::function<bool()> unsaved)
    : QObject(form),
      _form(form),
      _ownFields(std::move(ownFields)),
      _unsaved(std::move(unsaved)),
      _readWidgets(readWidgets) {
    setObjectName(QStringLiteral("formLeaveGuard"));
    if (_unsaved) return;
    qApp->installEventFilter(this);
    // Again once the form has started: the last filter installed sees events
    // first, and one the form installs on its start (keys for its keypad)
    // may take the first key before this one saw it.
    QTimer::singleShot(0, this, [this] {
        if (!_before) qApp->installEventFilter(this);
    });
}

const FormLeaveGuard* FormLeaveGuard::of(const QWidget* page) {
    return page ? page->findChild<FormLeaveGuard*>(QStringLiteral("formLeaveGuard"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

const FormLeaveGuard* FormLeaveGuard::changedIn(const QWidget* widget) {
    if (!widget) return nullptr;
    for (const FormLeaveGuard* guard : widget->findChildren<FormLeaveGuard*>(QStringLiteral("formLeaveGuard")))
        if (guard->hasChanges()) return guard;
    return nullptr;
}

bool FormLeaveGuard::hasChanges() const {
    if (_unsaved) return _unsaved();
    return _before && *_before != _fields();
}

bool FormLeaveGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!_before && _form && isUserInput(event->type()) && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        if (target == _form || _form->isAncestorOf(target)) {
            _before = _fields();
            // Known from now on: the filter has done its part.
            qApp->removeEventFilter(this);
        }
    }
    return false;
}

QString FormLeaveGuard::_fields() const {
    QStringList values;
    if (_ownFields) values << _ownFields();
    if (_form && _readWidgets) {
        for (const QWidget* w : _form->findChildren<QWidget*>()) {
            if (const auto value = valueOf(w)) values << *value;
        }
    }
    return values.join(QChar(0x1F));
}

void guardLeaving(QWidget* form, std::function<QString()> ownFields) {
    if (form && !FormLeaveGuard::of(form)) new FormLeaveGuard(form, std::move(ownFields), true);
}

void guardLeavingValues(QWidget* form, std::function<QString()> savedValues) {
    if (form && savedValues && !FormLeaveGuard::of(form)) new FormLeaveGuard(form, std::move(savedValues), false);
}

void guardLeavingWhile(QWidget* form, std::function<bool()> unsaved) {
    if (form && unsaved && !FormLeaveGuard::of(form)) new FormLeaveGuard(form, {}, false, std::move(unsaved));
}
