#pragma once

#include "ui/base/BasePage.h"
#include "ui/image/ScaledPicture.h"
#include "utils/image/ImageBounds.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <functional>
#include <optional>

class RingSpinner;

// The crop view: the picture under a frame of a fixed aspect ratio. The
// picture is dragged under the frame and zoomed with the wheel, up to twice
// the size at which it first covers the frame.
class CropView : public QWidget {
    Q_OBJECT
public:
    CropView(QImage image, qreal aspectRatio, QWidget* parent = nullptr);

    // The picture, once decoded (null: it could not be read); until then
    // the frame shows over a busy mark.
    void setImage(QImage image);
    bool isLoading() const { return _loading; }

    // The frame's part of the picture, each side a fraction from 0 to 1;
    // empty when there is no picture.
    QRectF area() const;
    // The share of the picture's width the frame covers: sampling the file
    // at (output width / scale) makes the frame's part come out at about
    // the output width.
    qreal scale() const;
    void setZoom(qreal zoom);
    qreal zoom() const { return _zoom; }
    // Whether the last drawing showed the picture's copy made at its size
    // (tests).
    bool drewPictureAtItsSize() const { return _picture.drewItsCopy(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    QRectF _frame() const;
    QRectF _imageRect() const;
    void _clampOffset();
    const QImage& _shadeOutsideFrame();

    QImage _image;
    ScaledPicture _picture{this};
    // What darkens the view outside the frame and outlines it, made for the
    // frame it was made for (in device pixels).
    QImage _shade;
    QRect _shadeFrame;
    bool _loading = false;
    RingSpinner* _spinner = nullptr;
    qreal _aspect;
    qreal _zoom = 1;
    QPointF _offset;  // picture centre from the frame centre, in view pixels
    QPointF _last;
};

// Crops a local picture to the aspect ratio width ÷ height and hands back
// the cropped file (nothing when the user cancels). A file that cannot be
// shown closes the page with its reason (no picture, too large, damaged),
// handing back nothing as a cancel does; a crop that fails otherwise leaves
// the page open with a toast, so the user can try again or cancel.
class ImageCropPage : public BasePage {
    Q_OBJECT
public:
    using Result = std::function<void(std::optional<QString> croppedFile)>;

    ImageCropPage(QString path, int width, int height, Result onResult, QWidget* parent = nullptr);

    CropView* cropView() const { return _view; }

    // The largest sample of the file: width ÷ scale by height ÷ scale, each
    // rounded to the nearest whole pixel.
    static QSize sampleBounds(int width, int height, qreal scale);
    // Samples the file down within the bounds, crops the area (fractions of
    // the picture) out of it and writes the result to a new file in the
    // folder (by default the private cache folder); nothing on any failure,
    // and when the file could not be decoded, `why` tells the reason.
    // Runs on any thread when given its folder.
    static std::optional<QString> cropFile(const QString& path, const QRectF& area, const QSize& bounds,
                                           const QString& folder = {}, image_bounds::Verdict* why = nullptr);

    // Crops beside the UI thread; a save asked for while the picture is
    // still being decoded runs once it shows.
    void _onSaveImage();
    void _onCancel();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    friend struct ImageCropPageAccess;
    void _onPictureShown(image_bounds::Verdict verdict);
    void _onCropped(std::optional<QString> file, image_bounds::Verdict verdict);
    void _finish(std::optional<QString> file);
    void _leave();

    QString _path;
    int _width, _height;
    Result _onResult;
    bool _done = false;
    bool _cropping = false;
    bool _saveWhenShown = false;
    // Finished before it was placed: it leaves once it shows.
    bool _leaveWhenShown = false;
    CropView* _view;
};
