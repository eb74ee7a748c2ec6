/*
 * Builds small display pieces: styled text tags, two-line header blocks, a frame that narrows its
 * content, and a slide-in animation for panels. The tags and blocks get their colours once, in the
 * constructor. The frame keeps calculating: its own resizes and windowSizeChanged() lead to the
 * same code, which asks widthFactor() for a share and places the content by hand.
 */
#include "ui/widget/badges.h"

#include "ui/base/drawing.h"
#include "ui/theme/ThemeManager.h"
#include "utils/DeviceUtils.h"
#include "utils/money/money_format.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

StatusBadgeWidget::StatusBadgeWidget(const QString& text, const QColor& color, QWidget* parent)
    : QLabel(badgeText(text), parent) {
    setObjectName(QStringLiteral("statusBadge"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    // The fixed policy stops a layout from stretching the coloured background beyond the text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-size: 12px; border-radius: 9px;"
                                 " padding: 1px 2px; }")
                      .arg(cssColor(color)));
}

// _full keeps the uncut text, because resizeEvent() overwrites the label's own text with the cut
// one. Cutting that again could not bring letters back when the badge widens.
OutlineBadgeWidget::OutlineBadgeWidget(const QString& text, QWidget* parent) : QLabel(text, parent), _full(text) {
    setObjectName(QStringLiteral("outlineBadge"));
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(10);
    setFont(f);
    setContentsMargins(3, 1, 3, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, kColor);
    setPalette(p);
}

void OutlineBadgeWidget::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    // The contents margins are already taken off here: a badge 60 wide, less 3 on either side,
    // leaves 54 for the text.
    const int room = contentsRect().width();
    setText(QFontMetrics(font()).elidedText(_full, Qt::ElideRight, room));
}

void OutlineBadgeWidget::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kColor, 0.5));
    // The inset of 0.5 keeps the whole thin line inside the widget; drawn on the very edge, its
    // outer half would be clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

VLLabelWidget::VLLabelWidget(const QString& text, int rightMargin, bool large, QWidget* parent)
    : QLabel(text, parent) {
    setObjectName(QStringLiteral("vlLabel"));
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QColor bg = theme().hintColor;
    // Only this copy becomes translucent; the text below takes the hint colour from the theme
    // unchanged.
    bg.setAlphaF(0.2);
    // The right margin belongs to the style sheet's box, so it widens the label but stays outside
    // the tinted background. A large label gets no font-size rule and keeps the size it would have
    // anyway.
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 2px; padding: 1px 4px;"
                                 " margin-right: %3px; %4 }")
                      .arg(cssColor(bg), cssColor(theme().hintColor))
                      .arg(rightMargin)
                      .arg(large ? QString() : QStringLiteral("font-size: 10px;")));
}

HeaderItemWidget::HeaderItemWidget(const QString& label, const QVariant& value, std::optional<TextStyle> valueStyle,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("headerItem"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* caption = new QLabel(label, this);
    caption->setObjectName(QStringLiteral("headerLabel"));
    caption->setTextFormat(Qt::PlainText);
    theme().bodySmall.applyTo(caption);
    // A null variant, or one that can't be converted to a string, gives an empty value line.
    auto* text = new QLabel(value.toString(), this);
    text->setObjectName(QStringLiteral("headerValue"));
    text->setTextFormat(Qt::PlainText);
    valueStyle.value_or(buildMoneyBoldText(theme().bodyLarge.color)).applyTo(text);
    column->addWidget(caption);
    column->addWidget(text);
}

// Puts the value above the name, the reverse of HeaderItemWidget, but uses the same object names,
// so a lookup by name finds the same roles in both.
HeaderMoneyItemWidget::HeaderMoneyItemWidget(double amount, const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("headerMoneyItem"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* money = new QLabel(date_utils::formatMoney(amount), this);
    money->setObjectName(QStringLiteral("headerValue"));
    money->setTextFormat(Qt::PlainText);
    buildMoneyBoldText(theme().bodyLarge.color).applyTo(money);
    auto* label = new QLabel(name, this);
    label->setObjectName(QStringLiteral("headerLabel"));
    label->setTextFormat(Qt::PlainText);
    buildHintTextStyle().applyTo(label);
    column->addWidget(money);
    column->addWidget(label);
}

CupertinoSegmentedControlItemWidget::CupertinoSegmentedControlItemWidget(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(12, 0, 12, 0);
}

WidthResponsiveFrame::WidthResponsiveFrame(const std::function<QWidget*(QWidget* parent)>& builder, QWidget* parent)
    : WindowSizeFollower(parent) {
    setObjectName(QStringLiteral("widthResponsiveFrame"));
    _content = builder ? builder(this) : nullptr;
    // Covers a builder that ignored the parent it was given: the frame must own the content, and
    // setGeometry() below works in the frame's coordinates. An empty builder leaves a null
    // content.
    if (_content) _content->setParent(this);
}

// The layout class comes from the window, but the orientation from the screen. A desktop layout on
// a landscape screen gets 0.4, and the same window on a portrait screen 0.6.
double WidthResponsiveFrame::widthFactor(const QSizeF& window, const QSizeF& screen) {
    const bool landscape = DeviceUtils::isLandscapeScreen(screen.toSize());
    switch (size_class::layoutFor(window)) {
        case size_class::Layout::Phone:
            return 1.0;
        case size_class::Layout::Tablet:
            return landscape ? 0.6 : 0.8;
        case size_class::Layout::Desktop:
            return landscape ? 0.4 : 0.6;
    }
    return 1.0;
}

void WidthResponsiveFrame::windowSizeChanged() {
    if (!_content) return;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, 1920 x 1080 is assumed, so that a factor can still be chosen.
    const QSizeF screenSize = screen ? QSizeF(screen->size()) : QSizeF(1920, 1080);
    const double factor = widthFactor(Responsive::windowSize(this), screenSize);
    // The factor is applied to the frame's own width: a frame 1000 wide with factor 0.6 gives a
    // content 600 wide at x = 200. The height is passed on in full.
    const int w = qRound(width() * factor);
    _content->setGeometry((width() - w) / 2, 0, w, height());
}

void WidthResponsiveFrame::resizeEvent(QResizeEvent* e) {
    WindowSizeFollower::resizeEvent(e);
    // The frame can change size while the window doesn't, for example when a neighbour in its
    // layout grows, so the content is placed again here.
    windowSizeChanged();
}

namespace AnimationUtils {
// Reads the panel's position and height at the time of the call, so the panel must already be laid
// out. A panel at y = 56 with height 200 starts at y = -144. The panel is the animation's parent,
// so the animation is deleted with it.
QPropertyAnimation* buildDropDownPanelAnim(QWidget* panel, int durationMs) {
    auto* anim = new QPropertyAnimation(panel, "pos", panel);
    const QPoint place = panel->pos();
    anim->setStartValue(place - QPoint(0, panel->height()));
    anim->setEndValue(place);
    anim->setDuration(durationMs);
    anim->setEasingCurve(QEasingCurve::InOutCubic);
    return anim;
}
}  // namespace AnimationUtils
