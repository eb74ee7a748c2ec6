#pragma once

class BasePage;
class QWidget;

// Opens the page over the dialog or sheet that shows the context (closing
// the page leads back to it); a context outside any overlay uses gotoPage.
void showPageAbove(QWidget* context, BasePage* page);
