#pragma once

#include <QCoroTask>
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class CircularProgress;

// The refresh wrapper of a list. Phones pull the list down to refresh; this
// desktop build has no pull gesture (pages show a refresh button instead),
// so a refresh starts only through show(), which pages call to refresh with
// the spinner. The spinner stays until onRefresh's task completes.
class VLRefreshIndicator : public QWidget {
    Q_OBJECT
public:
    using OnRefresh = std::function<QCoro::Task<>()>;

    VLRefreshIndicator(QWidget* child, OnRefresh onRefresh, QWidget* parent = nullptr);

    // Starts a refresh unless one is running.
    void show();
    bool isRefreshing() const { return _refreshing; }
    CircularProgress* spinner() const { return _spinner; }

    // The spinner's colour: the secondary colour when the primary colour is
    // exactly opaque white, else none (the default colour).
    static std::optional<QColor> spinnerColor(const QColor& primary, const QColor& secondary);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<> _run();

    QWidget* _child;
    OnRefresh _onRefresh;
    CircularProgress* _spinner;
    bool _refreshing = false;
};
