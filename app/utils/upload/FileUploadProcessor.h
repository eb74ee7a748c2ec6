#pragma once

#include "core/EventBus.h"
#include "utils/upload/FileItem.h"
#include "utils/upload/FileUploader.h"
#include "utils/upload/ImageFileProcess.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Asks the server for an upload token: (user id or "", upload kind) ->
// the token, or nothing unless the server answered with code 200.
using UploadTokenRequester = std::function<QCoro::Task<std::optional<QString>>(QString uid, int kind)>;

// The one upload queue of bill pictures. It runs at most 6 uploads at a
// time, in the order the items were added, and tells every registered
// callback (one per open picture panel) about progress and results. Uploads
// outlive the panel that started them; a picture removed from its panel
// before its transfer began is never sent. When no upload token can be had,
// the waiting items fail and may be retried.
//
// Each picture belongs to the user who queued it, in that sign-in: it is
// sent only with a token asked for that sign-in, and when the sign-in ends
// (sign-out, another sign-in, the account's deletion) it is withdrawn: not
// sent, and not kept in the picture cache if its transfer was under way.
//
// The upload token is kept in memory only, per sign-in and location, for an
// hour; it is dropped when the account changes.
class FileUploadProcessor {
public:
    static constexpr int kMaxRunning = 6;
    static constexpr int kUploadKind = 1;  // bill pictures
    static constexpr qint64 kTokenLifetimeSec = 3600;

    using Callback = std::shared_ptr<const std::function<void(const FileItemPtr&)>>;
    using UploaderFactory = std::function<std::shared_ptr<AbsFileUploader>(const FileItemPtr&)>;

    static FileUploadProcessor& instance();

    // A null callback, or one already registered, is ignored.
    void addCallback(const Callback& callback);
    void removeCallback(const Callback& callback);
    // False for an empty list; otherwise queues the items and starts
    // scheduling without waiting for it.
    bool addUploadFiles(const std::vector<FileItemPtr>& items);
    // The item left its panel: a waiting item leaves the queue, one being
    // prepared stops before anything is sent.
    void withdraw(const FileItemPtr& item);
    // Queues again an item that failed for want of a token while its
    // owner's sign-in lasts; false for any other item.
    bool retry(const FileItemPtr& item);

    // Starts the signed-in user's waiting items while fewer than 6 upload.
    QCoro::Task<> scheduleTask();
    // Carries one item of the owner to its end with the owner's token.
    QCoro::Task<> runSingleTask(UploadOwner owner, QString token, std::shared_ptr<AbsFileUploader> uploader);
    // The owner's kept token while younger than an hour, else a new one (two
    // tries); by default for the signed-in user.
    QCoro::Task<std::optional<QString>> getUploadToken();
    QCoro::Task<std::optional<QString>> getUploadToken(UploadOwner owner);
    QCoro::Task<std::optional<QString>> requestUploadToken(UploadOwner owner);
    ImageFileProcess getFileProcessor(const FileItemPtr& item) const;

    // "1" followed by the location mark.
    static QString tokenSuffix();
    // Forgets every kept token (account changes).
    void clearTokens();
    // The keys of the user's pictures this run put into the picture cache,
    // forgotten here: their account is erased, and a picture whose bill was
    // never saved is named by no row.
    QStringList takeCachedKeys(const QString& uid);

    // Where tokens come from (tests); by default the server's common area.
    void setTokenRequester(UploadTokenRequester requester) { _requester = std::move(requester); }
    void setUploaderFactory(UploaderFactory factory) { _factory = std::move(factory); }
    int queueSize() const { return int(_queue.size()); }
    // Tests: an empty queue, no callbacks, no tokens, the default uploader.
    void resetForTests();

private:
    FileUploadProcessor();
    void _notify(const FileItemPtr& item);
    // The waiting items met before the sixth running one, in queue order;
    // `running` counts the running ones met.
    std::vector<std::shared_ptr<AbsFileUploader>> _waiting(const UploadOwner& owner, int& running) const;
    // Withdraws the items whose owner's sign-in has ended.
    void _withdrawDeparted();
    void _keepInCache(const UploadOwner& owner, const FileItemPtr& item);
    void _failWithoutToken(const std::vector<std::shared_ptr<AbsFileUploader>>& collected);
    void _drop(const std::shared_ptr<AbsFileUploader>& uploader);
    void _onTaskFinished(const FileItemPtr& item, const std::optional<QString>& tempFile);
    // Why an upload failed, in the user's words: the picture could not be
    // prepared, the storage service refused it, or it was not reached.
    static QString _failureWords(bool prepared, bool refused);
    void _listenForAccountChanges();

    struct KeptToken {
        QString token;
        qint64 fetchedSec = 0;
    };

    std::vector<std::shared_ptr<AbsFileUploader>> _queue;
    std::vector<Callback> _callbacks;
    UploadTokenRequester _requester;
    UploaderFactory _factory;
    std::optional<quint64> _tokenSession;
    std::map<QString, KeptToken> _tokens;  // by suffix, for _tokenSession
    std::map<QString, QStringList> _cachedKeys;  // by user
    EventHandler _accountHandler;
};

// The process-wide queue of bill pictures.
FileUploadProcessor& imageUploadProcessor();
