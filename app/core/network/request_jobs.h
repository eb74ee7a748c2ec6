#pragma once

#include <QThreadPool>

// Large request bodies written and answers read beside the UI thread (pure
// work on bytes), one at a time: they come seldom, and each holds megabytes
// while it is made. The text of thousands of unsent bills that a request
// carries is written here too.
namespace request_jobs {

// The pool of those jobs; it ends with the application (worker_jobs).
QThreadPool& pool();

}  // namespace request_jobs
