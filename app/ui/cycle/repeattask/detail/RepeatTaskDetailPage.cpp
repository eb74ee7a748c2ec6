/*
 * Sets up the shared bills page for one recurring task and adds an empty hint, built once on the
 * first tail update and afterwards only shown or hidden.
 */
#include "ui/cycle/repeattask/detail/RepeatTaskDetailPage.h"

#include "generated/l10n.h"
#include "ui/base/drawing.h"

#include <QVBoxLayout>

// The base is built before _task, so packId is read before the task is moved away.
RepeatTaskDetailPage::RepeatTaskDetailPage(RepeatTask task, QWidget* parent)
    : PackBillsPageBase(task.packId.value_or(0), QStringLiteral("repeattask"), S::of().repeattask_bill_record2(),
                        parent),
      _task(std::move(task)) {
    setObjectName(QStringLiteral("repeatTaskDetailPage"));
    buildFrame(S::of().repeattask_list_title(), {}, false);
}

void RepeatTaskDetailPage::updateTail(QVBoxLayout* col, QWidget* content) {
    if (!_empty) {
        _empty = buildDefaultEmpty(content, QMargins(0, 32, 0, 32), S::of().repeattask_bill_list_empty());
        _empty->setObjectName(QStringLiteral("repeatTaskBillsEmpty"));
        col->addWidget(_empty);
    }
    _empty->setVisible(bills().bills.isEmpty());
}
