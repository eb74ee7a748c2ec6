#pragma once

#include "ui/base/BasePage.h"
#include "ui/home/home_buttons.h"

#include <QPointer>
#include <memory>

class QVBoxLayout;

// The bills pane of portrait tablets and of phone-wide windows in
// landscape: the month chooser with the calendar and statistics buttons in
// the bar, the phone month list under it and the add button.
class HomePageForTablet : public BasePage {
    Q_OBJECT
public:
    explicit HomePageForTablet(QWidget* parent = nullptr);

    QWidget* bar() const { return _bar; }
    QWidget* billList() const { return _billList; }
    FloatingSlot* floatingButtons() const { return _fabs; }
    // Shows the home month in the title again and decides on the add button.
    void refreshChrome();

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    QVBoxLayout* _layout;
    QPointer<QWidget> _bar;
    QPointer<QWidget> _billList;
    FloatingSlot* _fabs;
    std::unique_ptr<NotifierWatch> _monthWatch;
};
