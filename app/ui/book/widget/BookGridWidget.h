#pragma once

#include <QList>
#include <QWidget>

// Tiles in a grid of equal cells at a width-to-height ratio, gap pixels
// apart; as tall as its rows.
class BookGridWidget : public QWidget {
    Q_OBJECT
public:
    explicit BookGridWidget(int gap, QWidget* parent = nullptr);
    void setTiles(const QList<QWidget*>& tiles, int columns, double ratio);
    int columns() const { return _columns; }
    double ratio() const { return _ratio; }
    const QList<QWidget*>& tiles() const { return _tiles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void _place();
    QList<QWidget*> _tiles;
    int _columns = 1;
    double _ratio = 2;
    int _gap;
};
