/*
 * Builds filled and tinted push buttons on top of KitButton: the constructors fill a Look, apply
 * it, and then add a label, an icon or a supplied child. The tinted and common buttons connect a
 * callback straight to the click signal, and only when it is set. ProcessButton routes clicks
 * through _onClicked() instead, so that its busy flag can drop them.
 */
#include "ui/widget/buttons.h"

#include "ui/theme/ThemeManager.h"
#include "ui/widget/CircularProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>

namespace {

QColor alpha(QColor c, qreal a) {
    c.setAlphaF(a);
    return c;
}

}  // namespace

ProcessButton::ProcessButton(const QString& text, std::function<void()> onPressed, ProcessButtonOptions o,
                             QWidget* parent)
    : KitButton(parent), _onPressed(std::move(onPressed)) {
    setObjectName(QStringLiteral("processButton"));
    const QColor bg = o.bgColor.value_or(theme().scheme.secondary);
    const QColor fg = o.textColor.value_or(theme().scheme.onSecondary);
    Look look;
    look.fill = bg;
    look.foreground = fg;
    // Zero or a negative value falls back to the default radius, so square corners can't be
    // requested through this option.
    look.radius = o.roundCorner > 0 ? o.roundCorner : kDefaultRadius;
    // Both flags are needed for the stretching form with a height of at least 36; with either one
    // off, KitButton's own sizing stays in force.
    if (o.withElevation && o.fullWidth) look.minimumSize = QSize(0, 36);
    setLook(look);
    if (o.withElevation && o.fullWidth) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Label and spinner share one place; exactly one shows.
    auto* stackHost = new QWidget(this);
    // Mouse events go straight to the button instead of to the label or spinner lying on it.
    stackHost->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* stack = new QStackedLayout(stackHost);
    // The default mode shows only the current page, which is the label's. The spinner's page would
    // then stay hidden, and setLoading(true) would leave the button blank.
    stack->setStackingMode(QStackedLayout::StackAll);
    _labelBox = new QWidget(stackHost);
    _labelBox->setObjectName(QStringLiteral("processLabel"));
    auto* row = new QHBoxLayout(_labelBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (o.icon) {
        // The button takes ownership of the icon. As part of the label box it also disappears
        // while loading.
        o.icon->setParent(_labelBox);
        row->addWidget(o.icon);
    }
    auto* label = new QLabel(text, _labelBox);
    label->setObjectName(QStringLiteral("processText"));
    label->setTextFormat(Qt::PlainText);
    // Inside a button a label draws in the button-text role; the style sets
    // every text role.
    TextStyle{.color = fg}.applyTo(label);
    row->addWidget(label);
    stack->addWidget(_labelBox);
    auto* spinnerBox = new QWidget(stackHost);
    auto* spinnerRow = new QHBoxLayout(spinnerBox);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    // Without a text colour the spinner is white, while the label uses the scheme's on-secondary
    // colour.
    _spinner = new CircularProgress(20, 2, o.textColor.value_or(Qt::white), spinnerBox);
    spinnerRow->addWidget(_spinner, 0, Qt::AlignCenter);
    stack->addWidget(spinnerBox);
    contentLayout()->addWidget(stackHost, 0, Qt::AlignCenter);
    // Must come after both the label box and the spinner exist, since setLoading() uses them
    // unchecked.
    setLoading(o.loading);
    connect(this, &QAbstractButton::clicked, this, &ProcessButton::_onClicked);
}

// Leaves the button enabled, so it keeps its normal look while busy; _onClicked() is what ignores
// the presses.
void ProcessButton::setLoading(bool loading) {
    _loading = loading;
    _labelBox->setVisible(!loading);
    _spinner->setVisible(loading);
}

void ProcessButton::_onClicked() {
    if (_loading) return;
    if (_onPressed) _onPressed();
}

AbsVLColoredButton::AbsVLColoredButton(const QColor& color, const QString& text, std::function<void()> onPressed,
                                       Options o, QWidget* parent)
    : KitButton(parent) {
    Look look;
    look.fill = alpha(color, 0.15);
    look.foreground = color;
    look.radius = o.isRounded ? -1 : 4;
    if (o.withBorder) look.border = alpha(color, 0.4);
    if (o.small) {
        look.minimumSize = QSize(56, 28);
        look.padding = QMargins(8, 4, 8, 4);
    }
    setLook(look);
    // A child wins over the text, which is then not used at all, and the button becomes its owner.
    if (o.child) {
        o.child->setParent(this);
        contentLayout()->addWidget(o.child, 0, Qt::AlignCenter);
    } else {
        addLabel(text, o.small ? theme().bodySmall.size : std::nullopt);
    }
    if (onPressed) connect(this, &QAbstractButton::clicked, this, std::move(onPressed));
}

VLSecondaryButton::VLSecondaryButton(const QString& text, std::function<void()> onPressed, Options options,
                                     QWidget* parent)
    : AbsVLColoredButton(theme().scheme.secondary, text, std::move(onPressed), options, parent) {
    setObjectName(QStringLiteral("secondaryButton"));
}

VLSecondaryButton* VLSecondaryButton::small(std::function<void()> onPressed, QWidget* icon, QWidget* parent) {
    // The text is empty, so the icon should not be null: the base class would then add a label
    // with nothing in it.
    return new VLSecondaryButton(QString(), std::move(onPressed), {.small = true, .child = icon}, parent);
}

VLAlertButton::VLAlertButton(const QString& text, std::function<void()> onPressed, Options options, QWidget* parent)
    : AbsVLColoredButton(theme().scheme.error, text, std::move(onPressed), options, parent) {
    setObjectName(QStringLiteral("alertButton"));
}

VLAlertButton* VLAlertButton::small(const QString& text, std::function<void()> onPressed, bool isRounded,
                                    bool withBorder, QWidget* parent) {
    // Designated initialisers must follow the order in which Options declares its fields, so
    // reordering that struct breaks this call. Naming them also keeps the two flags from being
    // swapped, as the parameters come in the opposite order.
    return new VLAlertButton(text, std::move(onPressed),
                             {.small = true, .withBorder = withBorder, .isRounded = isRounded}, parent);
}

VLButtonCommon::VLButtonCommon(const QString& text, QWidget* icon, std::function<void()> onPressed, QWidget* parent)
    : KitButton(parent) {
    setObjectName(QStringLiteral("commonButton"));
    Look look;
    look.fill = theme().scheme.secondary;
    look.foreground = theme().scheme.onSecondary;
    look.radius = 8;
    setLook(look);
    if (icon) {
        icon->setParent(this);
        contentLayout()->addWidget(icon, 0, Qt::AlignCenter);
        // The gap is added only together with an icon; otherwise it would push a lone label off
        // centre.
        contentLayout()->addSpacing(4);
    }
    addLabel(text);
    if (onPressed) connect(this, &QAbstractButton::clicked, this, std::move(onPressed));
}
