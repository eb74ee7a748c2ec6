#pragma once

#include "bean/Bill.h"
#include "bean/RepeatTask.h"
#include "core/sync/answer_store.h"

#include <QCoroTask>
#include <QList>
#include <optional>

// What the recurring task form does with an accepted save, pause/resume or
// delete. The server has already run the change, so its answer is stored and
// announced whatever became of the form that asked (left, closed).
namespace repeattask_answer {

// Stores the task (when there is one) and the bills of the run it made as
// one write, for the claim taken before the request left (answer_store);
// false, with nothing stored, when that failed or the user left.
bool store(const answer_store::Claim& claim, const std::optional<RepeatTask>& task, const QList<Bill>& bills);

// After an accepted save (the server's task, when it named one): stores it with the run's bills and tells
// the lists. When nothing could be stored here the user is told the change
// shows after the next refresh, the task list asks the server next time and
// the run's bills are asked for again. A save without a task in its answer
// is told the same way. Nothing at all once the user it was asked for left.
void apply(const answer_store::Claim& claim, const std::optional<RepeatTask>& task, const QList<Bill>& bills,
           bool refreshWidget);

// After an accepted pause or resume: the state asked for goes onto the task
// as the ledger holds it, with the run's bills, and the lists are told as
// after a save. Nothing once the user it was asked for left.
void applyStatus(const answer_store::Claim& claim, qint64 taskId, qint64 status, const QList<Bill>& bills);

// After an accepted delete: the task's row leaves (its bills stay), only
// while the user it was asked for is signed in.
void applyDelete(const answer_store::Claim& claim, qint64 taskId);

// Asks the server for the first page of the run bills of a task's pack and
// stores them; the lists reload when they came.
QCoro::Task<> refetchRunBills(qint64 packId);

}  // namespace repeattask_answer
