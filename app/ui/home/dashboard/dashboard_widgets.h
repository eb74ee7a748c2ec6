#pragma once

#include "ui/widget/DecoratedBox.h"

#include <QChartView>
#include <memory>

class HomePageData;
class NotifierWatch;

namespace dashboard {

// A card of the desktop dashboard column that draws the shared home month
// and draws again whenever it changes (month loaded, bill added, edited or
// removed).
class HomeMonthCard : public DecoratedBox {
    Q_OBJECT
public:
    explicit HomeMonthCard(const BoxDecoration& decoration, QWidget* parent = nullptr);
    ~HomeMonthCard() override;

protected:
    const HomePageData& homeData() const { return *_data; }
    // Starts watching; subclasses call it last in their constructor.
    void watchHomeData();
    virtual void redraw() = 0;

private:
    std::shared_ptr<HomePageData> _data;
    std::unique_ptr<NotifierWatch> _watch;
};

// A box whose height follows its width at a fixed ratio (width : height),
// at least 60 and capped at maxHeight when that is above 0. What it shows
// goes into content(), which fills it: a layout on the box itself would
// answer the parent layout's height-for-width question in its place.
class RatioBox : public QWidget {
    Q_OBJECT
public:
    RatioBox(double ratio, int maxHeight = 0, QWidget* parent = nullptr);

    QWidget* content() const { return _content; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double _ratio;
    int _maxHeight;
    QWidget* _content;
};

// A chart view with a transparent background and no legend; with a ratio
// above 0 its height follows its width like a RatioBox.
class RatioChartView : public QChartView {
    Q_OBJECT
public:
    RatioChartView(double ratio, int maxHeight, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    double _ratio;
    int _maxHeight;
};

// The colour with its opacity scaled by the factor.
QColor withOpacity(QColor c, double opacity);

// Axis lines and labels: the colour of the large body text.
QColor axisColor();

}  // namespace dashboard
