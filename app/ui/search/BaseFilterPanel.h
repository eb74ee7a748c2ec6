#pragma once

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QParallelAnimationGroup;
class QVBoxLayout;

// A drop-down filter panel: a card in the card colour, square on top and
// rounded at the bottom, with a soft shadow, holding the panel's content.
// Animated panels slide down from one panel height above their place and
// fade in while shown, and slide back and fade out while hidden (250 ms);
// without animation a panel simply shows or hides.
//
// The panel sits at the top of its parent, full width, at the height its
// content asks for; the parent places it (placeAtTop) on every resize.
class BaseFilterPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 250;

    BaseFilterPanel(bool animated, QWidget* parent = nullptr);

    bool isShown() const { return _shown; }
    // Opens or closes the panel (animated when the panel is).
    void setShown(bool shown);
    // Full width of the parent, at the content's height.
    void placeAtTop();

protected:
    // Builds the panel's content once; called by the derived constructor
    // through setContent.
    void setContent(QWidget* content);
    void paintEvent(QPaintEvent* e) override;

private:
    bool _animated;
    bool _shown = false;
    QVBoxLayout* _layout;
    QGraphicsOpacityEffect* _opacity = nullptr;
    QPointer<QParallelAnimationGroup> _running;
};
