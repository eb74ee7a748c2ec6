#pragma once

#include "utils/app_platform.h"

#include <QObject>
#include <QPointer>
#include <memory>

#include <QAbstractScrollArea>

// What a list hands its scrolling to. The plain controller leaves the
// list's own wheel handling alone.
class ScrollController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Serves one scroll area at a time; a later attach replaces the earlier.
    virtual void attach(QAbstractScrollArea* area);
    QAbstractScrollArea* area() const { return _area; }

protected:
    QPointer<QAbstractScrollArea> _area;
};

// Turns every wheel step into a jump of 160 px toward where the wheel
// points, clamped to the list's ends.
class CompatScrollController : public ScrollController {
    Q_OBJECT
public:
    static constexpr int kStep = 160;
    using ScrollController::ScrollController;

    void attach(QAbstractScrollArea* area) override;

    // Windows gets a CompatScrollController; elsewhere none when onlyWindows
    // (the list keeps its default), else a plain controller.
    static std::unique_ptr<ScrollController> adaptive(bool onlyWindows = true,
                                                      AppPlatform platform = currentAppPlatform());

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Lets the card or sheet behind a scroll area show through it (the area's
// viewport and content would otherwise paint the application's window
// colour) and draws its scrollbars as thin handles in the look's hint
// colour. Call after setWidget().
void applyKitScrollLook(QAbstractScrollArea* area);

// Attaches the controller, when there is one, to the area.
void attachScrollController(ScrollController* controller, QAbstractScrollArea* area);

// Desktops show scrollbars on lists of either direction; phones do not.
namespace ScrollBehaviorAdaptive {
bool showsScrollbar(AppPlatform platform = currentAppPlatform());
// Sets the area's scrollbar policies by the platform.
void apply(QAbstractScrollArea* area, Qt::Orientation orientation, AppPlatform platform = currentAppPlatform());
}  // namespace ScrollBehaviorAdaptive
