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
// The upload token is kept in memory only, per user and location, for an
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
    // Queues again an item that failed for want of a token; false for any
    // other item.
    bool retry(const FileItemPtr& item);

    // Starts waiting items while fewer than 6 upload.
    QCoro::Task<> scheduleTask();
    // Carries one item to its end.
    QCoro::Task<> runSingleTask(QString token, std::shared_ptr<AbsFileUploader> uploader);
    // The kept token while younger than an hour, else a new one (two tries).
    QCoro::Task<std::optional<QString>> getUploadToken();
    QCoro::Task<std::optional<QString>> requestUploadToken();
    ImageFileProcess getFileProcessor(const FileItemPtr& item) const;

    // "1" followed by the location mark.
    static QString tokenSuffix();
    // Forgets every kept token (account changes).
    void clearTokens();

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
    std::vector<std::shared_ptr<AbsFileUploader>> _waiting(int& running) const;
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
    QString _tokenUser;
    std::map<QString, KeptToken> _tokens;  // by suffix, for _tokenUser
    EventHandler _accountHandler;
};

// The process-wide queue of bill pictures.
FileUploadProcessor& imageUploadProcessor();
