#pragma once

#include "responsive/Responsive.h"

#include <QPointer>

// The bills section of the right pane: the desktop home on desktop-wide
// windows and on tablet-wide ones in landscape, the tablet home on
// tablet-wide windows in portrait and on phone-wide ones in landscape, and
// nothing on a phone-wide window in portrait (the root shows the phone home
// there). The layout follows every resize.
class MainRightSide : public WindowSizeFollower {
    Q_OBJECT
public:
    enum class Kind { None, Desktop, Tablet };

    explicit MainRightSide(QWidget* parent = nullptr);

    static Kind kindFor(const QSizeF& windowSize);
    Kind kind() const { return _kind; }
    QWidget* current() const { return _current; }

protected:
    void windowSizeChanged() override;

private:
    Kind _kind = Kind::None;
    bool _chosen = false;
    QPointer<QWidget> _current;
};
