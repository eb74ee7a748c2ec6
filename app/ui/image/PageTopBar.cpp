/*
 * Lays out a bar with buttons at both ends and a title placed by hand. The buttons sit in two
 * nested layouts pushed apart by a stretch, while resizeEvent positions the title label, which
 * belongs to no layout. Buttons and title share the foreground colour given at construction.
 */
#include "ui/image/PageTopBar.h"

#include "ui/theme/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

PageTopBar::PageTopBar(std::optional<QColor> background, QColor foreground, QWidget* parent)
    : QWidget(parent), _background(std::move(background)), _foreground(std::move(foreground)) {
    setObjectName(QStringLiteral("pageTopBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    _leading = new QHBoxLayout();
    _actions = new QHBoxLayout();
    row->addLayout(_leading);
    row->addStretch(1);
    row->addLayout(_actions);
    // The title is centred on the bar, not between the side controls.
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("pageTitle"));
    _title->setAlignment(Qt::AlignCenter);
    // The label spans the middle of the bar, so clicks on it are let through to the bar.
    _title->setAttribute(Qt::WA_TransparentForMouseEvents);
    TextStyle{_foreground, 17, QFont::Medium, {}}.applyTo(_title);
}

void PageTopBar::setTitle(const QString& title) { _title->setText(title); }
QString PageTopBar::title() const { return _title->text(); }

QPushButton* PageTopBar::_button(const QString& text, const QString& objectName, std::function<void()> onTap) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(objectName);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; padding: 6px 10px;"
                                    " font-size: 15px; }")
                         .arg(cssColor(_foreground)));
    // The button is also the connection's context, so the callback goes when the button does. An
    // empty callback makes the click do nothing.
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    return b;
}

QPushButton* PageTopBar::addLeading(const QString& text, const QString& objectName, std::function<void()> onTap) {
    auto* b = _button(text, objectName, std::move(onTap));
    _leading->addWidget(b);
    return b;
}

QPushButton* PageTopBar::addAction(const QString& text, const QString& objectName, std::function<void()> onTap,
                                   const QString& tooltip) {
    auto* b = _button(text, objectName, std::move(onTap));
    if (!tooltip.isEmpty()) b->setToolTip(tooltip);
    // Actions appear from left to right in the order they are added.
    _actions->addWidget(b);
    return b;
}

void PageTopBar::paintEvent(QPaintEvent*) {
    // Without a colour nothing is painted, and whatever the parent draws shows through.
    if (!_background) return;
    QPainter p(this);
    p.fillRect(rect(), *_background);
}

void PageTopBar::resizeEvent(QResizeEvent*) {
    const int side = 96;
    // Equal margins keep the title centred whatever buttons there are: a bar 400 wide gives it 208
    // starting at 96. Below 192 the width is held at 0 rather than going negative.
    _title->setGeometry(side, 0, qMax(0, width() - 2 * side), height());
    // Keeps the label beneath the buttons, so one reaching past the margin stays on top.
    _title->lower();
}
