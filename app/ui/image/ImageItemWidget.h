#pragma once

#include "utils/upload/FileItem.h"

#include <QWidget>
#include <functional>

class PictureView;
class QPushButton;
class RingSpinner;

// One picture cell of the bill-picture panel: the local picture while it
// uploads (with a busy mark), the network picture once it has a key, or
// the error word when its upload failed, with a retry when asking again may
// help; a close mark removes it, a click opens it.
class ImageItemWidget : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(const FileItemPtr&)>;

    ImageItemWidget(FileItemPtr item, Action onRemove, Action onTap, Action onRetry, int size, int corner,
                    bool desktop, QWidget* parent = nullptr);

    const FileItemPtr& item() const { return _item; }
    // The panel hands over the item's state; the cell redraws only when the
    // status changed.
    void refreshState(int status, double percent);
    int knownStatus() const { return _status; }
    int redraws() const { return _redraws; }
    bool isBusy() const;
    PictureView* picture() const { return _picture; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    enum class Showing { Nothing, Picture, Error };
    void _redraw();
    void _showPicture();

    FileItemPtr _item;
    Action _onRemove, _onTap, _onRetry;
    int _corner;
    int _status;
    int _redraws = 0;
    Showing _showing = Showing::Nothing;
    bool _pressed = false;
    PictureView* _picture;
    QWidget* _overlay;
    QPushButton* _close;
    QPushButton* _retry;
    RingSpinner* _spinner;
};
