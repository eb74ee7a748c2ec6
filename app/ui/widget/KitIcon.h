#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>
#include <optional>

// The few line icons the kit draws itself (rounded strokes), so they follow
// any colour and size without picture files.
enum class KitIconKind {
    Refresh,
    Close,
    Clear,
    ArrowLeft,
    ArrowRight,
    Add,
    Check,        // one tick: chosen
    DoubleCheck,  // two ticks: everything chosen, finished
    Eye,          // look at
    List,         // a list of rows
    DragHandle,   // three short bars: drag to move
};

// Paints the icon into the rectangle.
void paintKitIcon(QPainter& p, KitIconKind kind, const QRectF& rect, const QColor& color);
// The icon as a QIcon (for buttons), drawn at the size in the colour.
QIcon kitIcon(KitIconKind kind, int size, const QColor& color);

// A widget showing one icon; without a colour it follows the palette's text.
class KitIconWidget : public QWidget {
    Q_OBJECT
public:
    KitIconWidget(KitIconKind kind, int size, std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);
    KitIconKind kind() const { return _kind; }
    void setColor(std::optional<QColor> color);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    KitIconKind _kind;
    std::optional<QColor> _color;
};
