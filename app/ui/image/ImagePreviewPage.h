#pragma once

#include "ui/base/BasePage.h"
#include "utils/upload/FileItem.h"

#include <QCoroTask>
#include <QPoint>
#include <vector>

class PageTopBar;
class PictureView;
class QStackedWidget;

// Full-window preview of a bill's pictures on black, one page per picture:
// the title tells which picture of how many, paging (arrow keys or a sideways
// drag) moves between them, the wheel zooms from 1 to 4 and a click closes
// the preview. Pictures of a saved bill may be saved to the downloads folder.
class ImagePreviewPage : public BasePage {
    Q_OBJECT
public:
    ImagePreviewPage(std::vector<FileItemPtr> items, int initialIndex, bool saveAllowed, QWidget* parent = nullptr);

    int currentIndex() const { return _index; }
    void setCurrentIndex(int index);
    QString title() const;
    PictureView* pictureAt(int index) const;

    // The address a picture is shown and saved from: its own address, else
    // the full-size address of its key.
    static QString addressOf(const FileItem& item);
    // Writes the picture at the address (from the cache, downloading it when
    // absent) into the downloads folder as "VL" + seconds + ".jpg"; the
    // saved path, or nothing when any step failed.
    static QCoro::Task<std::optional<QString>> savePicture(QString address);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void _saveImage();
    void _refreshTitle();

    std::vector<FileItemPtr> _items;
    int _index = 0;
    PageTopBar* _bar;
    QStackedWidget* _pages;
    QPoint _pressAt;
    bool _pressed = false;
};
