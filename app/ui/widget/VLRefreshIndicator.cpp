/*
 * Wraps one child widget in a margin-free layout and shows a spinner over it while a
 * caller-supplied coroutine runs. show() refuses when a refresh is running or no task was given.
 * Otherwise it starts _run(), which keeps the busy flag and the spinner in step around the await.
 */
#include "ui/widget/VLRefreshIndicator.h"

#include "ui/theme/ThemeManager.h"
#include "ui/widget/CircularProgress.h"
#include "utils/crash/unawaited.h"

#include <QVBoxLayout>

VLRefreshIndicator::VLRefreshIndicator(QWidget* child, OnRefresh onRefresh, QWidget* parent)
    : QWidget(parent), _child(child), _onRefresh(std::move(onRefresh)) {
    setObjectName(QStringLiteral("refreshIndicator"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (_child) layout->addWidget(_child);
    const ThemeData& t = ThemeManager::instance().current();
    _spinner = new CircularProgress(28, 2.5, spinnerColor(t.primaryColor, t.scheme.secondary), this);
    _spinner->setObjectName(QStringLiteral("refreshIndicatorSpinner"));
    _spinner->hide();
}

std::optional<QColor> VLRefreshIndicator::spinnerColor(const QColor& primary, const QColor& secondary) {
    if (primary.rgba() == 0xFFFFFFFF) return secondary;
    return std::nullopt;
}

void VLRefreshIndicator::show() {
    if (_refreshing || !_onRefresh) return;
    unawaited(_run());
}

QCoro::Task<> VLRefreshIndicator::_run() {
    // The widget can be destroyed while the task is awaited; the guarded pointer is null then, and
    // _run() ends without touching a member.
    QPointer<VLRefreshIndicator> self(this);
    _refreshing = true;
    _spinner->show();
    _spinner->raise();
    co_await _onRefresh();
    if (!self) co_return;
    _refreshing = false;
    _spinner->hide();
}

void VLRefreshIndicator::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The spinner isn't in the layout, so it is centred by hand: in a width of 400, a spinner 28
    // wide gets x = 186.
    _spinner->move((width() - _spinner->width()) / 2, 16);
}
