/*
 * Builds the text field dialog, the loading sign and the option list, and opens each as an overlay
 * route over the given context. The first and the last lay out a DialogFrame and call showIn; the
 * loading dialog is pushed onto the OverlayHost directly, with a rectangle that fills the area.
 * Taps close the route first and run the caller's action afterwards, except where
 * keepDialogIfConfirm leaves the text field dialog open. BusySign ties a loading dialog to its own
 * lifetime and shows it again when something else closes it.
 */
#include "ui/common/velmora_dialog.h"

#include "ui/base/KitTexts.h"
#include "ui/base/OverlayHost.h"
#include "ui/common/DialogFrame.h"
#include "ui/common/VLDialogReact.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/TapArea.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QValidator>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* makeField(QWidget* parent, const std::optional<QString>& initialText, const std::optional<QString>& hint,
                     const TextFieldDialogOptions& o) {
    auto* field = new QLineEdit(initialText.value_or(QString()), parent);
    if (hint) field->setPlaceholderText(*hint);
    field->setAlignment(Qt::AlignCenter);
    // No content padding of its own: the dialog's column spaces it.
    field->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
    field->setMinimumHeight(32);
    if (o.validator) {
        // The field takes ownership, so the validator is deleted with it and must not be shared
        // with another field or reused for a second dialog.
        o.validator->setParent(field);
        field->setValidator(o.validator);
    }
    // A hint to the on-screen keyboard; it does not filter what a hardware keyboard types, which
    // is the validator's part.
    if (o.numericKeyboard) field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

}  // namespace

OverlayRoute* showTextFieldAlertDialog(QWidget* context, const QString& title, const std::optional<QString>& initialText,
                                       const std::optional<QString>& hint,
                                       std::function<void(const QString&)> onConfirm, TextFieldDialogOptions o) {
    auto* frame = new DialogFrame(DialogFrame::Sizing::Intrinsic, QMargins(24, 20, 24, 20));
    frame->setObjectName(QStringLiteral("textFieldDialog"));
    QWidget* box = frame->contentBox();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleLabel = new QLabel(title, box);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    theme().titleMedium.withWeight(QFont::Bold).withoutColor().applyTo(titleLabel);
    column->addWidget(titleLabel);
    column->addSpacing(16);

    if (o.message) {
        auto* message = new QLabel(*o.message, box);
        message->setObjectName(QStringLiteral("dialogMessage"));
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        theme().bodyMedium.withoutColor().applyTo(message);
        column->addWidget(message);
        column->addSpacing(8);
    }

    // A field supplied by the caller is used as it comes: initialText, hint, validator and
    // numericKeyboard go only into makeField. Either way the box becomes its parent, so the field
    // is deleted with the dialog.
    QLineEdit* field = o.textField ? o.textField : makeField(box, initialText, hint, o);
    field->setParent(box);
    field->setObjectName(QStringLiteral("dialogField"));
    column->addWidget(field);
    column->addSpacing(24);

    const QColor hintColor = theme().hintColor;
    QColor cancelBg = hintColor;
    cancelBg.setAlphaF(0.15);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto* cancel = _buildDialogButton(box, KitTexts::commonCancel(), cancelBg, hintColor, {});
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    QObject::connect(cancel, &QPushButton::clicked, cancel, closeThen(cancel, {}));
    auto* confirm = _buildDialogButton(box, KitTexts::commonConfirm(), o.confirmColor.value_or(theme().scheme.secondary),
                                       theme().scheme.onSecondary, {});
    confirm->setObjectName(QStringLiteral("dialogConfirm"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);

    // Shared by the confirm button and Enter in the field. With keepDialogIfConfirm the route
    // stays open and onConfirm runs again on each further press, so closing is up to the caller.
    auto submit = [confirm, field, keep = o.keepDialogIfConfirm, onConfirm = std::move(onConfirm)] {
        // Read before the route closes, so onConfirm gets the text without relying on the field
        // after that.
        const QString text = field->text();
        if (!keep) {
            if (auto* route = OverlayRoute::of(confirm)) route->close();
        }
        if (onConfirm) onConfirm(text);
    };
    QObject::connect(confirm, &QPushButton::clicked, confirm, submit);
    // QLineEdit emits returnPressed only when its validator, if it has one, accepts the text.
    QObject::connect(field, &QLineEdit::returnPressed, confirm, submit);

    auto* route = frame->showIn(context, true);
    if (route) field->setFocus();
    return route;
}

LoadingDialog::LoadingDialog(bool dismissible, std::function<void()> onDismiss, QWidget* parent, const QString& words)
    : QWidget(parent), _dismissible(dismissible), _onDismiss(std::move(onDismiss)) {
    setObjectName(QStringLiteral("loadingDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new DecoratedBox(buildCardBg({.bgColor = theme().cardColor}), this);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(new ActivityIndicator(box), 0, Qt::AlignCenter);
    // Without words the box is a fixed square; with words 100 px is just the minimum and the label
    // can widen it.
    if (words.isEmpty()) {
        box->setFixedSize(100, 100);
    } else {
        box->setMinimumSize(100, 100);
        inner->setContentsMargins(20, 20, 20, 16);
        inner->setSpacing(12);
        auto* label = new QLabel(words, box);
        label->setObjectName(QStringLiteral("loadingWords"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        theme().bodyMedium.withoutColor().applyTo(label);
        inner->addWidget(label, 0, Qt::AlignCenter);
    }
    layout->addWidget(box, 0, Qt::AlignCenter);
}

// An accepted press makes this widget the receiver of the release, and keeps the press from
// passing on to a parent widget.
void LoadingDialog::mousePressEvent(QMouseEvent* e) { e->accept(); }

void LoadingDialog::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (!_dismissible) return;
    if (auto* route = OverlayRoute::of(this)) route->close();
    if (_onDismiss) _onDismiss();
}

OverlayRoute* showLoadingDialog(QWidget* context, bool dismissible, std::function<void()> onDismiss,
                                const QString& words) {
    auto* host = OverlayHost::of(context);
    // Callers have to allow for null: without a host nothing is shown and onDismiss never runs.
    if (!host) {
        qWarning() << "loading dialog: no overlay host for this window";
        return nullptr;
    }
    auto* dialog = new LoadingDialog(dismissible, std::move(onDismiss), nullptr, words);
    // Covers the whole area, so a tap beside the box still reaches the dialog's own mouse
    // handlers, where dismissible decides what it does.
    auto fill = [](const QSize& area, QWidget*) { return QRect(QPoint(0, 0), area); };
    return host->push(OverlayRoute::Kind::Dialog, dialog, fill, false);
}

BusySign::BusySign(OverlayHost* host, QString words) : _host(host), _words(std::move(words)) { _show(); }

BusySign::~BusySign() {
    if (!_route) return;
    // Its end shows nothing again.
    QObject::disconnect(_route, nullptr, this, nullptr);
    _route->close();
}

// Runs once per route: each one shown gets its own connection, and its end leads back here for the
// next. The dialog is not dismissible, so taps do not end it.
void BusySign::_show() {
    if (!_host) return;
    _route = showLoadingDialog(_host, false, {}, _words);
    // No route means no connection, so the showing ends here and is not tried again.
    if (!_route) return;
    // Shown again on a later turn, never inside a loop that closes every
    // route of the window.
    connect(_route, &OverlayRoute::closed, this, [this] { _show(); }, Qt::QueuedConnection);
}

VLSimpleDialogTitle::VLSimpleDialogTitle(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("simpleDialogTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    setLabelPadding(label, QMargins(12, 16, 12, 16));
    TextStyle{std::nullopt, 15, QFont::Bold}.applyTo(label);
    column->addWidget(divideWidget(label));
}

// A tap runs onPressed and nothing else: the row does not close the dialog by itself.
// showSimpleOptionDialog and the cancel row replace the tap action with one that does.
VLSimpleDialogOption::VLSimpleDialogOption(const QString& text, std::function<void()> onPressed, bool withDivider,
                                           std::optional<QColor> textColor, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new TapArea();
    row->setObjectName(QStringLiteral("simpleDialogOption"));
    auto* rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(12, 12, 12, 12);
    auto* label = new QLabel(text, row);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    TextStyle{textColor.value_or(theme().scheme.secondary), 15}.applyTo(label);
    rowLayout->addWidget(label);
    row->setOnTap(std::move(onPressed));
    column->addWidget(withDivider ? divideWidget(row) : row);
}

VLSimpleDialogOptionCancel::VLSimpleDialogOptionCancel(QWidget* parent)
    : VLSimpleDialogOption(KitTexts::commonCancel(), {}, false, theme().bodySmall.color, parent) {
    if (auto* row = findChild<TapArea*>()) {
        row->setObjectName(QStringLiteral("simpleDialogCancel"));
        // The close action needs this widget to find its route, so it is set after the base has
        // built the row with an empty action.
        row->setOnTap(closeThen(this, {}));
    }
}

OverlayRoute* showSimpleOptionDialog(QWidget* context, const QString& title,
                                     const std::vector<SimpleDialogOption>& options) {
    auto* frame = new DialogFrame(DialogFrame::Sizing::Intrinsic, QMargins());
    frame->setObjectName(QStringLiteral("simpleDialog"));
    auto* column = new QVBoxLayout(frame->contentBox());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new VLSimpleDialogTitle(title));
    for (const auto& option : options) {
        auto* row = new VLSimpleDialogOption(option.text, {}, true, option.textColor);
        // The row must exist before closeThen can be given it, so the action is set afterwards.
        // findChild searches at every depth, so it finds the TapArea inside the divider's wrapping
        // too.
        if (auto* tap = row->findChild<TapArea*>()) tap->setOnTap(closeThen(row, option.onPressed));
        column->addWidget(row);
    }
    column->addWidget(new VLSimpleDialogOptionCancel());
    return frame->showIn(context, true);
}
