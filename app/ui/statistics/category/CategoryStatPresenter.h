#pragma once

#include "bean/Bill.h"
#include "bean/Category.h"
#include "bean/filter/DateFilter.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <optional>

// The category statistics page as its presenter sees it.
class CategoryStatView {
public:
    virtual ~CategoryStatView() = default;
    // The bills to show (none: keep what is shown); `final` says that no
    // further delivery follows for this load.
    virtual void onGetData(const std::optional<QList<Bill>>& bills, bool final) = 0;
};

// Loads the bills of a category (with its sub-categories) in a period: the
// database at once, then the server's list when the period's stamp is
// older than a day, nothing is stored, or the caller forces it. Signed out
// the database alone answers. A server answer that arrives after a load of
// another period started is stored but not shown.
class CategoryStatPresenterImpl : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRefreshIntervalMs = 86'400'000;

    explicit CategoryStatPresenterImpl(CategoryStatView* view, QObject* parent = nullptr);

    QCoro::Task<> refresh(DateFilter filter, Category category, bool force);

    // "refresh_cate_<id>_time_<period>".
    static QString _buildRefreshKey(const DateFilter& filter, qint64 categoryId);

private:
    CategoryStatView* _view;
    QString _latest;
};
