#pragma once

#include "ledger_fixture.h"
#include "ui/search/SearchContract.h"

#include <deque>

// Records every server search and answers from a script (failure when the
// script is empty), each answer after its own delay.
class FakeSearchRemote : public SearchRemote {
public:
    struct Call {
        qint64 mt;
        QString keyword;
        DateFilter date;
        std::optional<MoneyFilter> money;
        std::optional<TypesFilter> types;
    };
    struct Answer {
        APIResult result;
        int delayMs = 0;
    };

    QCoro::Task<APIResult> search(QString, qint64 mt, QString keyword, DateFilter date,
                                  std::optional<MoneyFilter> money, std::optional<TypesFilter> types,
                                  std::optional<BookFilter>) override {
        calls.push_back({mt, keyword, date, money, types});
        Answer a{APIResult::failure(), 0};
        if (!script.empty()) {
            a = script.front();
            script.pop_front();
        }
        co_await delayMs(a.delayMs);
        ++answered;
        co_return a.result;
    }
    // Every search asked has had its answer.
    bool allAnswered() const { return answered == int(calls.size()); }

    std::vector<Call> calls;
    std::deque<Answer> script;
    int answered = 0;
};
