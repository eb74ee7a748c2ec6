#pragma once

#include <QString>
#include <QWidget>

class PictureView;
class QSvgRenderer;

// A network picture in a box of the given size, cropped to fill it. An
// address ending in ".svg" (exactly so: the test is case-sensitive) is drawn
// as a vector picture, any other through the cached picture view.
class NetworkImageWrapper : public QWidget {
    Q_OBJECT
public:
    NetworkImageWrapper(const QString& address, qreal width, qreal height, QWidget* parent = nullptr);

    static bool isSvgAddress(const QString& address) { return address.endsWith(QLatin1String(".svg")); }
    bool isSvg() const { return _svg != nullptr; }
    PictureView* picture() const { return _picture; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    friend struct NetworkImageWrapperAccess;
    PictureView* _picture = nullptr;
    QSvgRenderer* _svg = nullptr;
};
