#pragma once

#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ActivityIndicator;

// A picture from a local file or from the network (through the shared
// picture cache), drawn to cover its box (cropped) or to fit inside it.
// While a download runs it shows a busy indicator; a picture that cannot be
// loaded shows the error text instead.
class PictureView : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Cover, Contain };
    enum class State { Empty, Loading, Loaded, Failed, Text };

    explicit PictureView(Fit fit, QWidget* parent = nullptr);

    // Decodes the file beside the UI thread; the box shows its background
    // (and the busy indicator) until the picture is ready. A file gone by
    // then (an upload's temporary copy, removed when its upload ended) shows
    // the picture at the address `fallback` gives instead, if it gives one.
    void showFile(const QString& path, std::function<QString()> fallback = {});
    void showAddress(const QString& address);
    void showText(const QString& text);

    // Decodes pictures at most this many logical pixels wide (times the
    // device pixel ratio); 0 decodes at full size.
    void setDecodeWidth(int width) { _decodeWidth = width; }
    // Without a decode width: decodes pictures at most this many device
    // pixels a side (a full view need not hold a photo's every pixel).
    void setDecodeLimit(int pixels) { _decodeLimit = pixels; }
    void setBackground(const QColor& color) { _background = color; }
    void setCornerRadius(qreal radius) { _radius = radius; }
    void setTextColor(const QColor& color) { _textColor = color; }
    // Drawn over a shown picture (a darkening behind texts laid on it).
    void setOverlay(const QColor& color) {
        _overlay = color;
        update();
    }
    // Small pictures (thumbnails, covers) load without the busy indicator.
    void setBusyShown(bool shown) { _busyShown = shown; }
    // Makes the text shown for a load error from the error's message.
    void setErrorText(std::function<QString(const QString& error)> make) { _errorText = std::move(make); }
    // Zoom of a fitted picture (1 = fitted), kept within 1 to 4.
    void setZoom(qreal zoom);
    qreal zoom() const { return _zoom; }

    State state() const { return _state; }
    QString text() const { return _text; }
    QString address() const { return _address; }
    const QImage& image() const { return _image; }

    // Whether the last drawing copied the picture drawn beside the UI thread
    // (tests).
    bool drewItsCopy() const { return _drewCopy; }

    // Decodes the bytes, at most decodeWidth device pixels wide (0: full),
    // on the calling thread.
    static QImage decode(const QByteArray& bytes, int decodeWidth);
    // The size a picture is decoded within for a decode width (0: any).
    static QSize decodeFit(int decodeWidth);

signals:
    void loaded();
    void failed(const QString& error);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend struct PictureViewAccess;
    // What a drawing of the picture depends on.
    struct Look {
        QSize pixels;
        qreal ratio = 1;
        Fit fit = Fit::Cover;
        qreal zoom = 1;
        qreal radius = 0;
        QColor background;
        QColor overlay;
        quint64 picture = 0;
        bool operator==(const Look&) const = default;
    };
    Look _look() const;
    void _forgetPicture();
    static void _paintPicture(QPainter& p, const QRectF& box, const QImage& image, const Look& look);
    static QCoro::Task<> _drawBeside(QPointer<PictureView> view, Look look, QImage image);
    void _setImage(const QImage& image);
    void _fail(const QString& error);
    void _startLoading();
    QSize _decodeFit() const;

    Fit _fit;
    State _state = State::Empty;
    QImage _image;
    QString _text;
    QString _address;
    QColor _background;
    QColor _textColor;
    QColor _overlay;
    bool _busyShown = true;
    qreal _radius = 0;
    qreal _zoom = 1;
    int _decodeWidth = 0;
    int _decodeLimit = 0;
    int _generation = 0;
    std::function<QString(const QString&)> _errorText;
    ActivityIndicator* _busy;
    // The picture drawn beside the UI thread for the look it was drawn in,
    // and the look of the drawing under way.
    quint64 _pictureNumber = 0;
    QImage _drawn;
    std::optional<Look> _drawnLook;
    std::optional<Look> _drawing;
    bool _drewCopy = false;
};
