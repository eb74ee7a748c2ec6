#pragma once

#include "ui/base/BasePage.h"

#include <QWidget>
#include <functional>

class QLabel;
class QStackedWidget;

// The first page of the widget screen: the six widget kinds, one picture at
// a time with dots under it, and the button that moves on to the guide.
class WidgetSettingSubPagePreview : public QWidget {
    Q_OBJECT
public:
    explicit WidgetSettingSubPagePreview(std::function<void()> onAdd, QWidget* parent = nullptr);

    int currentIndex() const { return _current; }
    // The pager settled on another item.
    void onPageChanged(int index);
    // The width-to-height ratio of the picture box for a window of this size.
    static double boxRatio(const QSize& window);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _showItem();

    std::function<void()> _onAdd;
    int _current = 0;
    int _pressX = -1;
    QLabel* _name = nullptr;
    QLabel* _desc = nullptr;
    QStackedWidget* _pager = nullptr;
    QWidget* _dots = nullptr;
};

// The second page: how to add a widget by hand, in three illustrated steps.
class WidgetGuidePage : public QWidget {
    Q_OBJECT
public:
    explicit WidgetGuidePage(QWidget* parent = nullptr);
};

// The home-screen widget screen: the preview page over the guide page. The
// close button returns from the guide to the preview, and leaves from there.
class WidgetSettingPage : public BasePage {
    Q_OBJECT
public:
    explicit WidgetSettingPage(QWidget* parent = nullptr);

    int currentPage() const { return _page; }
    void jumpToPage(int page);
    void onClose();

private:
    int _page = 0;
    QStackedWidget* _pages = nullptr;
};
