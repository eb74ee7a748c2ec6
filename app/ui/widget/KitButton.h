#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <optional>

class QHBoxLayout;
class QLabel;

// A painted button with a content row: a rounded fill, an optional outline
// and the content laid out in its middle. The app's buttons are made from it.
class KitButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KitButton(QWidget* parent = nullptr);

    struct Look {
        std::optional<QColor> fill;  // none: no fill
        QColor foreground;
        qreal radius = 4;  // < 0: a stadium (half the height)
        std::optional<QColor> border;
        QSize minimumSize{0, 0};
        QMargins padding{16, 6, 16, 6};
    };
    void setLook(const Look& look);
    const Look& look() const { return _look; }

    QHBoxLayout* contentLayout() const { return _content; }
    // A label in the foreground colour, added to the content row.
    QLabel* addLabel(const QString& text, std::optional<qreal> pixelSize = std::nullopt, std::optional<int> weight = std::nullopt);
    // The corner radius painted for the current height.
    qreal paintedRadius() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    Look _look;
    QHBoxLayout* _content;
};
