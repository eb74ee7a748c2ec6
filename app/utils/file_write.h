#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <functional>

// Writing files so that a full or failing disk is never taken for success.
// Qt's files keep what is written in a buffer and meet a failed write only
// when the buffer is flushed, which a plain close() does without telling;
// QSaveFile (6.4) even renames the empty file over the old one when that
// flush fails and answers true. Every file the program writes ends through
// settle(), and every file it replaces is written through replace().
namespace file_write {

// Flushes what `file` holds back, checks that no write failed on the way and
// syncs the file to the disk; false on any failure. Undoes nothing: the
// caller removes what it made.
bool settle(QFileDevice& file);

// Replaces the file at `path` with `bytes`, readable by the owner only: a new
// file beside it is written and settled, and only then renamed over it. On
// any failure the old file stays as it was, the new one goes, and the answer
// is false. It reads nothing but its arguments, so it runs on any thread.
bool replace(const QString& path, QByteArrayView bytes);

// Puts a complete new file in place: given the rename, runs it or not and
// answers whether it ran and succeeded.
using Placing = std::function<bool(const std::function<bool()>& rename)>;

// As above, but the settled new file takes the old one's place through
// `placing`: a caller with several writers of one file decides there,
// around the rename alone, whether this file may still replace the one in
// place. Declined, the new file goes and the answer is false.
bool replace(const QString& path, QByteArrayView bytes, const Placing& placing);

}  // namespace file_write
