#pragma once

#include "bean/MonthBillList.h"
#include "ui/base/BasePage.h"

#include <QPixmap>
#include <optional>

class QLabel;
class PictureView;

// The picture card at the top of the phone month list: the month's balance,
// the book chip and the income and spending strip over the book's cover.
// In preview mode (the book form) only the picture shows.
class MainHeaderWidget : public BasePage {
    Q_OBJECT
public:
    MainHeaderWidget(const MonthBillList& monthList, std::optional<QString> cover = std::nullopt, bool preview = false,
                     QWidget* parent = nullptr);

    // The book form's pick of another cover.
    void cover(const std::optional<QString>& address);
    // The address the card shows now (after the login rule).
    QString chosenCover() const;
    bool showsPicture() const;
    // The view that draws the cover picture over the card's tint.
    PictureView* coverView() const { return _picture; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

    static constexpr double kRatio = 2.4785714285714286;

protected:
    EventMap initEventBus() override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _rebuild();
    void _showCover();

    MonthBillList _list;
    std::optional<QString> _cover;
    bool _preview;
    QWidget* _content = nullptr;
    PictureView* _picture = nullptr;
    int _coverDecodeWidth = 0;  // the card width the cover was decoded for
};
