#pragma once

#include "ui/theme/TextStyle.h"
#include "responsive/Responsive.h"

#include <QColor>
#include <QLabel>
#include <QVariant>
#include <functional>
#include <optional>

class QAbstractAnimation;
class QPropertyAnimation;

// A pill (corners 24) in the colour holding the text, white, size 12, with
// one blank added before and after it.
class StatusBadgeWidget : public QLabel {
    Q_OBJECT
public:
    StatusBadgeWidget(const QString& text, const QColor& color, QWidget* parent = nullptr);
    static QString badgeText(const QString& text) { return QStringLiteral(" ") + text + QStringLiteral(" "); }
};

// One line cut with an ellipsis, size 10, orange with a 0.5 px outline of
// the same colour, corners 2.
class OutlineBadgeWidget : public QLabel {
    Q_OBJECT
public:
    static inline const QColor kColor = QColor::fromRgba(0xFFF4673C);
    explicit OutlineBadgeWidget(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QString _full;
};

// A small tag: the text in the hint colour (size 10 unless large) on the
// hint colour at 20 %, corners 2.
class VLLabelWidget : public QLabel {
    Q_OBJECT
public:
    VLLabelWidget(const QString& text, int rightMargin = 0, bool large = false, QWidget* parent = nullptr);
};

// A caption in the small body style over a value (bold money style unless
// styled).
class HeaderItemWidget : public QWidget {
    Q_OBJECT
public:
    HeaderItemWidget(const QString& label, const QVariant& value, std::optional<TextStyle> valueStyle = std::nullopt,
                     QWidget* parent = nullptr);
};

// An amount (formatted with the money defaults, bold money style) over its
// name in the hint style.
class HeaderMoneyItemWidget : public QWidget {
    Q_OBJECT
public:
    HeaderMoneyItemWidget(double amount, const QString& name, QWidget* parent = nullptr);
};

// The label of one segment of a segmented control: 12 px either side.
class CupertinoSegmentedControlItemWidget : public QLabel {
    Q_OBJECT
public:
    explicit CupertinoSegmentedControlItemWidget(const QString& text, QWidget* parent = nullptr);
};

// Limits a content to a share of the window's width: all of it on the phone
// layout, 80 % (60 % in landscape) on tablets, 60 % (40 %) on desktops; the
// content is built once.
class WidthResponsiveFrame : public WindowSizeFollower {
    Q_OBJECT
public:
    WidthResponsiveFrame(const std::function<QWidget*(QWidget* parent)>& builder, QWidget* parent = nullptr);
    // The share of the width for a window size.
    static double widthFactor(const QSizeF& window, const QSizeF& screen);
    QWidget* content() const { return _content; }

protected:
    void windowSizeChanged() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* _content;
};

namespace AnimationUtils {
// Slides the panel from one panel height above its place down to its place
// (ease in-out); the caller starts it.
QPropertyAnimation* buildDropDownPanelAnim(QWidget* panel, int durationMs = 300);
}  // namespace AnimationUtils
