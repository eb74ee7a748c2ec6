#pragma once

#include "ui/base/BasePage.h"

class QVBoxLayout;

// Two network choices for users abroad or on slow connections: the region
// (which bill-image host is used) and the route (which API host every
// request goes to). Both are stored by HostConfig; the screen keeps nothing.
class LabsPage : public BasePage {
    Q_OBJECT
public:
    explicit LabsPage(QWidget* parent = nullptr);

    // The name of the route in use: the first listed route whose address is
    // the current API host; empty when none is.
    static QString currentRouteName();

private:
    void _rebuild();
    void _showLocationSheet();
    void _showNetworkHost();

    QWidget* _content = nullptr;
    QVBoxLayout* _column = nullptr;
};
