#pragma once

#include "bean/RepeatTask.h"
#include "ui/cycle/pack_bills_kit.h"

#include <QPointer>

// The bills one recurring task has made; no task fields, no task actions.
class RepeatTaskDetailPage : public PackBillsPageBase {
    Q_OBJECT
public:
    explicit RepeatTaskDetailPage(RepeatTask task, QWidget* parent = nullptr);

    const RepeatTask& task() const { return _task; }
    // The empty hint below the list (shown without bills).
    QWidget* emptyHint() const { return _empty; }

protected:
    void updateTail(QVBoxLayout* col, QWidget* content) override;

private:
    RepeatTask _task;
    QPointer<QWidget> _empty;
};
