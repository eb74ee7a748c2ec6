#pragma once

#include <QListView>
#include <optional>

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
//
// The keyboard reaches the rows of a list whose taps are heard: the list is
// a tab stop, the arrows (and Home, End, Page Up and Down) move the current
// row over the rows a tap reaches, and Enter or Space on it is a tap. The
// delegate frames the current row while the list has the focus (the option's
// State_HasFocus); the application's focus frame leaves the list alone.
class KitListView : public QListView {
    Q_OBJECT
public:
    explicit KitListView(QWidget* parent = nullptr);

    void setFitToContent(bool fit);
    bool fitsToContent() const { return _fit; }
    // The top of the row in the list's content (0 = the first row's top).
    int rowTop(int row) const;

    // Where the last tap landed, in the viewport (a row may hold a tick box);
    // none when the keyboard tapped the row.
    std::optional<QPoint> tapPoint() const { return _tapPoint; }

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
    void keyPressEvent(QKeyEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    // The nearest row a tap reaches from row on, stepping by step; invalid
    // when there is none.
    QModelIndex _tappableFrom(int row, int step) const;
    // Shows the row whole: a fitted list asks the page that scrolls it.
    void _reveal(const QModelIndex& index);

    bool _fit = false;
    int _fitHeight = 0;
    QPersistentModelIndex _pressed;
    std::optional<QPoint> _tapPoint;
};
