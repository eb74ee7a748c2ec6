#include "ui/common/AbsListSheet.h"

#include "ui/base/OverlayHost.h"
#include "ui/base/drawing.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/CompatScrollController.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/NetworkNotice.h"
#include "ui/widget/kit_widgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

AbsListSheetBase::AbsListSheetBase(ListSheetConfig config, bool needLoad, QWidget* parent)
    : BasePage(parent), _config(std::move(config)), _needLoad(needLoad) {
    setObjectName(QStringLiteral("listSheet"));
    auto* stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    _buildListArea();
    if (_config.emptyHint) {
        _emptyBlock = new EmptyListHintWidget(std::nullopt, _config.emptyHint, this);
        stack->addWidget(_emptyBlock, 0, 0, Qt::AlignCenter);
    }
    if (_needLoad) {
        _spinner = new ActivityIndicator(this, 32);
        _spinner->setObjectName(QStringLiteral("listSheetSpinner"));
        stack->addWidget(_spinner, 0, 0, Qt::AlignCenter);
    }
}

AbsListSheetBase::~AbsListSheetBase() = default;

bool AbsListSheetBase::isOnScreen() const {
    if (!isStarted() || isEnded()) return false;
    const OverlayRoute* route = OverlayRoute::of(this);
    return !route || !route->isClosed();
}

void AbsListSheetBase::_buildListArea() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("listArea"));
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _areaLayout = column;
    auto* scroll = new SheetScrollArea(_config.shrinkWrap, area);
    _scroll = scroll;
    _scroll->setObjectName(QStringLiteral("listSheetList"));
    _controller = CompatScrollController::adaptive();
    attachScrollController(_controller.get(), _scroll);
    _rows = new QWidget();
    _rows->setObjectName(QStringLiteral("listSheetRows"));
    _rowsLayout = new QVBoxLayout(_rows);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(0);
    _rowsLayout->addStretch(1);
    scroll->setContent(_rows);
    if (_config.tellsWhenOffline) {
        _notice = new NetworkNotice([this] { scheduleRetry(); }, area);
        _notice->hide();
        column->addWidget(_notice);
    }
    column->addWidget(_scroll, 1);
    static_cast<QGridLayout*>(layout())->addWidget(area, 0, 0);
}

QWidget* AbsListSheetBase::buildTitle(const QString& title, const std::optional<QString>& subtitle) {
    // The title row is drawn over a 0.5 px divider along its bottom.
    return new DividedBox(new SheetTitleWidget(title, subtitle, buildActions()));
}

void AbsListSheetBase::showEvent(QShowEvent* e) {
    BasePage::showEvent(e);
    if (!isStarted()) {
        // The title row comes from the subclass, so it is made here rather
        // than in the constructor.
        if (_config.title) {
            if (QWidget* title = buildTitle(*_config.title, _config.subtitle)) {
                title->setObjectName(QStringLiteral("listSheetTitle"));
                _areaLayout->insertWidget(0, title);
            }
        }
        start();
        redraw();
    }
}

void AbsListSheetBase::onStart() {
    // First drawn with its spinner, then loaded.
    if (_needLoad) QTimer::singleShot(0, this, [this] { scheduleLoad(); });
}

void AbsListSheetBase::setFetchFailed(bool failed) {
    if (_notice) _notice->setVisible(failed);
}

void AbsListSheetBase::redraw() {
    QWidget* view = rowsView();
    // The rows view stays; the stretch at the end stays.
    const int keep = view && _rowsLayout->indexOf(view) == 0 ? 1 : 0;
    while (_rowsLayout->count() > keep + 1) {
        QLayoutItem* item = _rowsLayout->takeAt(keep);
        if (QWidget* row = item->widget()) {
            // A row may be the one whose tap led here: detach it now, free it
            // once its event is over.
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
        delete item;
    }
    const int count = shownCount();
    const bool empty = count == 0;
    int index = 0;
    if (view) {
        if (_rowsLayout->indexOf(view) != 0) _rowsLayout->insertWidget(0, view);
        showRowsInView();
        index = 1;
    } else {
        for (; index < count; ++index) {
            QWidget* row = buildItemAt(index);
            if (row) _rowsLayout->insertWidget(index, row);
        }
    }
    if (empty && !_loading) {
        if (QWidget* placeholder = buildEmptyPlaceHolder()) {
            placeholder->setObjectName(placeholder->objectName().isEmpty() ? QStringLiteral("listPlaceholder")
                                                                          : placeholder->objectName());
            _rowsLayout->insertWidget(index, placeholder);
        }
    }
    if (_emptyBlock) _emptyBlock->setVisible(empty);
    if (_spinner) _spinner->setVisible(_needLoad && _loading);
    _scroll->updateGeometry();
    updateGeometry();
    _fitRoute();
}

void AbsListSheetBase::_fitRoute() {
    // The sheet was placed before its rows existed; a shrink-wrapped list
    // changes its height with every load.
    auto fit = [self = QPointer<AbsListSheetBase>(this)] {
        if (!self) return;
        auto* route = OverlayRoute::of(self);
        if (!route || route->isClosed()) return;
        // Size hints are cached per layout item, and new rows measure their
        // final fonts only once polished: polish them and settle the pending
        // layout requests before measuring the sheet again.
        self->ensurePolished();
        for (QWidget* w = self->_scroll; w && w != route; w = w->parentWidget()) {
            w->updateGeometry();
            if (w->layout()) w->layout()->invalidate();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        route->relayout();
        if (auto* sheetScroll = qobject_cast<SheetScrollArea*>(self->_scroll)) sheetScroll->settleScrollBars();
    };
    fit();
    QTimer::singleShot(0, this, fit);
}
