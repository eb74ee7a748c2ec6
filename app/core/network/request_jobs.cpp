/*
 * The pool is made on the first call, and later calls return the same one.
 */
#include "core/network/request_jobs.h"

#include "utils/worker_jobs.h"

namespace request_jobs {

QThreadPool& pool() {
    static QThreadPool& pool = worker_jobs::makePool(QStringLiteral("requests"), 1);
    return pool;
}

}  // namespace request_jobs
