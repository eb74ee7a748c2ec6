#pragma once

#include <QListView>

class QLayout;

// Takes every widget out of the layout and frees it once the current event
// is over (a widget may be the one whose tap led here).
void discardLayoutWidgets(QLayout* layout);

// The one list view of the application: rows come from a model and are
// painted by a delegate, so a list of thousands of rows holds no widget per
// row and repaints only what is exposed.
//
// A list that sits inside a page's own scroll area (under cards, above a
// footer) fits its content: it is as tall as all its rows and leaves the
// scrolling, wheel included, to the page. A standalone list scrolls itself.
// A tap on a row emits rowTapped; the list has no selection of its own.
class KitListView : public QListView {
    Q_OBJECT
public:
    explicit KitListView(QWidget* parent = nullptr);

    void setFitToContent(bool fit);
    bool fitsToContent() const { return _fit; }
    // The top of the row in the list's content (0 = the first row's top).
    int rowTop(int row) const;

    // Where the last tap landed, in the viewport (a row may hold a tick box).
    QPoint tapPoint() const { return _tapPoint; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void rowTapped(const QModelIndex& index);

protected:
    void updateGeometries() override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool _fit = false;
    int _fitHeight = 0;
    QPersistentModelIndex _pressed;
    QPoint _tapPoint;
};
