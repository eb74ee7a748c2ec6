#pragma once

#include "responsive/size_class.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

// Chooses between layouts by the size of the window that holds it, at every
// resize, so resizing a desktop window switches layouts live. The static
// members answer the size-class questions for any widget's window.
class Responsive : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the three views.
    Responsive(QWidget* phone, QWidget* tablet, QWidget* desktop, QWidget* parent = nullptr);

    static QSizeF windowSize(const QWidget* context);
    static bool isMobile(const QWidget* context) { return size_class::isMobile(windowSize(context)); }
    static bool isTablet(const QWidget* context) { return size_class::isTablet(windowSize(context)); }
    static bool isDesktop(const QWidget* context) { return size_class::isDesktop(windowSize(context)); }
    static bool isSmallTablet(const QWidget* context) { return size_class::isSmallTablet(windowSize(context)); }
    static bool isSmallPhone(const QWidget* context) { return size_class::isSmallPhone(windowSize(context)); }
    static double getItemSlideRatio(const QWidget* context) { return size_class::itemSlideRatio(windowSize(context)); }
    static double getAssetItemSlideRatio(const QWidget* context, bool hiddenAccount) {
        return size_class::assetItemSlideRatio(windowSize(context), hiddenAccount);
    }
    // The first positive ratio seen, kept for the process.
    static double devicePixelRatio(const QWidget* context);
    static void resetForTests() { _pixelRatio = -1.0; }

    QWidget* currentView() const;

protected:
    bool event(QEvent* e) override;

private:
    void _choose();

    QStackedLayout* _stack;
    QWidget* _phone;
    QWidget* _tablet;
    QWidget* _desktop;
    static inline double _pixelRatio = -1.0;
};

// Two layouts: small windows (width below 500) and large ones.
class ResponsiveSimple : public QWidget {
    Q_OBJECT
public:
    ResponsiveSimple(QWidget* small, QWidget* large, QWidget* parent = nullptr);
    QWidget* currentView() const;

protected:
    bool event(QEvent* e) override;
    // Called after each choice with the view shown.
    virtual void viewChosen(QWidget*) {}

private:
    void _choose();

    QStackedLayout* _stack;
    QWidget* _small;
    QWidget* _large;
};

// Blank space that ends a list so its last row scrolls clear of floating
// buttons: 64 high on phones; on larger windows 150 when tall, else 64.
class ResponsiveListFooter : public ResponsiveSimple {
    Q_OBJECT
public:
    explicit ResponsiveListFooter(bool tallOnLargeScreens, QWidget* parent = nullptr);

protected:
    void viewChosen(QWidget* view) override;
};
