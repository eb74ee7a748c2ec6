#pragma once

#include "ui/base/BasePage.h"

#include <QPointer>

class FloatingSlot;
class HomeBar;

// The bills pane of portrait tablets and of phone-wide windows in
// landscape: the month chooser with the calendar and statistics buttons in
// the bar, the phone month list under it and the add button.
class HomePageForTablet : public BasePage {
    Q_OBJECT
public:
    explicit HomePageForTablet(QWidget* parent = nullptr);

    QWidget* billList() const { return _billList; }
    FloatingSlot* floatingButtons() const { return _fabs; }
    // Shows the home month in the title again and decides on the add button.
    void refreshChrome();

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    HomeBar* _bar;
    QPointer<QWidget> _billList;
    FloatingSlot* _fabs;
};
