#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class OverlayRoute;
class QGridLayout;

// The days 1 to maxDay as a grid of numbers, seven to a row; a tap reports
// the day. The day equal to selectedDay is marked (none when it is absent,
// -1 or above maxDay). It never closes itself: the caller closes it in
// onSelected.
class ChooseDateSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 7;

    ChooseDateSheet(QString title, std::function<void(int day)> onSelected, std::optional<int> selectedDay,
                    int maxDay, QWidget* parent = nullptr);

    // Opens the picker as a sheet (a dialog on desktop widths).
    static OverlayRoute* show(QWidget* context, const QString& title, std::function<void(int day)> onSelected,
                              std::optional<int> selectedDay, int maxDay);

    // Width-to-height ratio of a cell in the window's layout class.
    static double cellRatio(const QWidget* context);
    QGridLayout* grid() const { return _grid; }

private:
    QGridLayout* _grid;
};
