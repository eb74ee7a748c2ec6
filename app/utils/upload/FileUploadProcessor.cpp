#include "utils/upload/FileUploadProcessor.h"

#include "core/Clock.h"
#include "core/HostConfig.h"
#include "core/network/api/CommonAPI.h"
#include "generated/l10n.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

namespace {

// The token of the server's common area; nothing unless it answered 200.
QCoro::Task<std::optional<QString>> tokenFromServer(QString uid, int kind) {
    const APIResult result = co_await CommonAPI().getUploadToken(uid, kind);
    if (!result.isSuccess()) co_return std::nullopt;
    const QString* token = result.dataAs<QString>();
    if (!token || token->isEmpty()) co_return std::nullopt;
    co_return *token;
}

}  // namespace

FileUploadProcessor& imageUploadProcessor() { return FileUploadProcessor::instance(); }

FileUploadProcessor& FileUploadProcessor::instance() {
    static FileUploadProcessor processor;
    return processor;
}

FileUploadProcessor::FileUploadProcessor() { _listenForAccountChanges(); }

void FileUploadProcessor::_listenForAccountChanges() {
    if (!_accountHandler) _accountHandler = EventBus::makeHandler([this](const EventPayload&) {
        clearTokens();
        _withdrawDeparted();
    });
    EventBus::eventBus().removeListener(QStringLiteral("account.change"), _accountHandler);
    EventBus::eventBus().addListener(QStringLiteral("account.change"), _accountHandler);
}

void FileUploadProcessor::addCallback(const Callback& callback) {
    if (!callback || std::find(_callbacks.begin(), _callbacks.end(), callback) != _callbacks.end()) return;
    _callbacks.push_back(callback);
}

void FileUploadProcessor::removeCallback(const Callback& callback) {
    const auto it = std::find(_callbacks.begin(), _callbacks.end(), callback);
    if (it != _callbacks.end()) _callbacks.erase(it);
}

bool FileUploadProcessor::addUploadFiles(const std::vector<FileItemPtr>& items) {
    if (items.empty()) return false;
    // The pictures are the signed-in user's from now on, whoever is signed
    // in when their turn comes; a retried one stays its first owner's.
    const UploadOwner owner = UploadOwner::signedIn();
    for (const auto& item : items) {
        if (!item->owner) item->owner = owner;
        _queue.push_back(_factory ? _factory(item) : std::make_shared<QiniuFileUploader>(item));
    }
    unawaited(scheduleTask());
    return true;
}

void FileUploadProcessor::withdraw(const FileItemPtr& item) {
    if (!item) return;
    item->withdrawn = true;
    // A task that has the item checks the mark before it sends anything.
    if (item->status == FileItem::STATUS_UPLOADING) return;
    std::erase_if(_queue, [&item](const auto& uploader) { return uploader->item() == item; });
}

bool FileUploadProcessor::retry(const FileItemPtr& item) {
    if (!item || item->withdrawn || item->status != FileItem::STATUS_FAILED || !item->retryable) return false;
    if (item->owner && !item->owner->present()) return false;
    item->status = FileItem::STATUS_NONE;
    item->retryable = false;
    item->percent = 0;
    _notify(item);
    return addUploadFiles({item});
}

std::vector<std::shared_ptr<AbsFileUploader>> FileUploadProcessor::_waiting(const UploadOwner& owner,
                                                                            int& running) const {
    running = 0;
    std::vector<std::shared_ptr<AbsFileUploader>> waiting;
    for (const auto& uploader : _queue) {
        const FileItemPtr& item = uploader->item();
        if (item->status == FileItem::STATUS_UPLOADING && ++running >= kMaxRunning) break;
        if (item->status == FileItem::STATUS_NONE && !item->withdrawn && item->owner &&
            item->owner->session == owner.session)
            waiting.push_back(uploader);
    }
    return waiting;
}

void FileUploadProcessor::_withdrawDeparted() {
    std::vector<FileItemPtr> told;
    for (const auto& uploader : _queue) {
        const FileItemPtr& item = uploader->item();
        if (item->withdrawn || !item->owner || item->owner->present()) continue;
        item->withdrawn = true;
        // One being prepared or sent ends in its task, which checks the mark.
        if (item->status == FileItem::STATUS_UPLOADING) continue;
        item->status = FileItem::STATUS_FAILED;
        item->retryable = false;
        told.push_back(item);
    }
    std::erase_if(_queue, [](const auto& uploader) {
        return uploader->item()->withdrawn && uploader->item()->status != FileItem::STATUS_UPLOADING;
    });
    for (const auto& item : told) _notify(item);
}

QCoro::Task<> FileUploadProcessor::scheduleTask() {
    _withdrawDeparted();
    const UploadOwner owner = UploadOwner::signedIn();
    int running = 0;
    const std::vector<std::shared_ptr<AbsFileUploader>> collected = _waiting(owner, running);
    if (collected.empty()) co_return;
    const std::optional<QString> token = co_await getUploadToken(owner);
    // The owner left while the token came: their pictures are withdrawn,
    // and the token is handed to nobody else's.
    if (!owner.present()) {
        _withdrawDeparted();
        co_return;
    }
    if (!token) {
        _failWithoutToken(collected);
        co_return;
    }
    // While the token came, other tasks may have started, ended or been
    // withdrawn: what runs now decides what may start.
    const std::vector<std::shared_ptr<AbsFileUploader>> waiting = _waiting(owner, running);
    const int free = std::min<int>(int(waiting.size()), kMaxRunning - running);
    for (int i = 0; i < free; ++i) unawaited(runSingleTask(owner, *token, waiting[i]));
}

void FileUploadProcessor::_failWithoutToken(const std::vector<std::shared_ptr<AbsFileUploader>>& collected) {
    qDebug() << "upload: no upload token, the waiting pictures fail";
    bool failed = false;
    for (const auto& uploader : collected) {
        const FileItemPtr item = uploader->item();
        // Taken meanwhile by a scheduling that had its token, or withdrawn.
        if (item->status != FileItem::STATUS_NONE || item->withdrawn) continue;
        // Nothing was sent: the item keeps its picked file, and a retry
        // queues it again.
        _drop(uploader);
        item->status = FileItem::STATUS_FAILED;
        item->retryable = true;
        _notify(item);
        failed = true;
    }
    if (failed) functions::toast(S::of().upload_image_failed());
}

void FileUploadProcessor::_drop(const std::shared_ptr<AbsFileUploader>& uploader) {
    const auto it = std::find(_queue.begin(), _queue.end(), uploader);
    if (it != _queue.end()) _queue.erase(it);
}

QCoro::Task<> FileUploadProcessor::runSingleTask(UploadOwner owner, QString token,
                                                std::shared_ptr<AbsFileUploader> uploader) {
    const FileItemPtr item = uploader->item();
    // Another scheduling that waited for its token at the same time may have
    // collected this item too: the first task to get here takes it. The
    // token goes only with its own sign-in's pictures.
    if (item->status != FileItem::STATUS_NONE || item->withdrawn) co_return;
    if (!item->owner || item->owner->session != owner.session || !owner.present()) co_return;
    item->status = FileItem::STATUS_UPLOADING;
    QElapsedTimer timer;
    timer.start();

    std::optional<QString> tempFile;
    try {
        const ImageFileProcess process = getFileProcessor(item);
        tempFile = co_await process.preProcessFile(item);
    } catch (const std::exception& e) {
        qDebug() << "image pre-processing failed:" << e.what();
    }
    // Only the re-encoded picture ever leaves the machine: a file that is no
    // picture, or too large to decode, fails here without being sent; so
    // does a picture removed from its panel, or whose owner left, while it
    // was prepared.
    bool ok = false;
    if (tempFile && !item->withdrawn && owner.present()) {
        item->path = tempFile;
        try {
            ok = co_await uploader->startUpload(token, [this](const FileItemPtr& it, double fraction) {
                it->status = FileItem::STATUS_UPLOADING;
                it->percent = fraction;
                _notify(it);
            });
        } catch (const std::exception& e) {
            qDebug() << "upload failed:" << e.what();
        }
    }
    // The owner left during the transfer: the picture is withdrawn, its key
    // is given to no form.
    if (!owner.present()) {
        item->withdrawn = true;
        item->fileKey.reset();
        ok = false;
    }
    item->status = ok ? FileItem::STATUS_UPLOADED : FileItem::STATUS_FAILED;
    qDebug().noquote() << "upload result:" << ok << timer.elapsed() << "ms" << item->toString();
    _notify(item);
    // The cell only reads 错误: the reason is told as it happens, not left
    // for the save to find. A picture the user removed meanwhile needs none.
    if (!ok && !item->withdrawn) functions::toast(_failureWords(bool(tempFile), uploader->refused()));

    _drop(uploader);
    unawaited(scheduleTask());
    if (ok) _keepInCache(owner, item);
    _onTaskFinished(item, tempFile);
}

// The uploaded copy moves into the picture cache only while its owner's
// sign-in lasts (checked just before), and the key is noted for the erase of
// the owner's account: a bill that was never saved names it in no row.
void FileUploadProcessor::_keepInCache(const UploadOwner& owner, const FileItemPtr& item) {
    ImageFileSuccessInterceptor().onUploadSuccess(item);
    if (item->fileKey && !owner.userId.isEmpty()) _cachedKeys[owner.userId] << *item->fileKey;
}

QStringList FileUploadProcessor::takeCachedKeys(const QString& uid) {
    const auto it = _cachedKeys.find(uid);
    if (it == _cachedKeys.end()) return {};
    QStringList keys = std::move(it->second);
    _cachedKeys.erase(it);
    return keys;
}

QString FileUploadProcessor::_failureWords(bool prepared, bool refused) {
    const S s = S::of();
    if (!prepared) return s.upload_image_unreadable();
    return refused ? s.upload_image_refused() : s.upload_image_unreachable();
}

void FileUploadProcessor::_notify(const FileItemPtr& item) {
    const auto callbacks = _callbacks;  // a callback may unregister itself
    for (const auto& cb : callbacks)
        if (cb && *cb) (*cb)(item);
}

void FileUploadProcessor::_onTaskFinished(const FileItemPtr& item, const std::optional<QString>& tempFile) {
    // Only a file we made is deleted; a picked file stays where it is.
    if (tempFile) QFile::remove(*tempFile);
    item->path.reset();
}

QString FileUploadProcessor::tokenSuffix() {
    return QString::number(kUploadKind) + HostConfig::getLocationConfig().value_or(QString());
}

void FileUploadProcessor::clearTokens() {
    _tokens.clear();
    _tokenSession.reset();
}

QCoro::Task<std::optional<QString>> FileUploadProcessor::getUploadToken() {
    return getUploadToken(UploadOwner::signedIn());
}

QCoro::Task<std::optional<QString>> FileUploadProcessor::getUploadToken(UploadOwner owner) {
    if (_tokenSession == owner.session) {
        const auto kept = _tokens.find(tokenSuffix());
        if (kept != _tokens.end() && kept->second.fetchedSec + kTokenLifetimeSec >= Clock::nowSec())
            co_return kept->second.token;
    }
    std::optional<QString> token = co_await requestUploadToken(owner);
    // No second try for a sign-in that has ended.
    if (!token && owner.present()) token = co_await requestUploadToken(owner);
    co_return token;
}

// The answer is its asker's: the caller hands it only to the owner's
// pictures, and it is kept only while the owner's sign-in lasts.
QCoro::Task<std::optional<QString>> FileUploadProcessor::requestUploadToken(UploadOwner owner) {
    const QString suffix = tokenSuffix();
    std::optional<QString> token;
    if (_requester) {
        token = co_await _requester(owner.userId, kUploadKind);
    } else {
        token = co_await tokenFromServer(owner.userId, kUploadKind);
    }
    if (!token) co_return std::nullopt;
    if (owner.present()) {
        if (_tokenSession != owner.session) clearTokens();
        _tokenSession = owner.session;
        _tokens[suffix] = KeptToken{*token, Clock::nowSec()};
    }
    co_return token;
}

ImageFileProcess FileUploadProcessor::getFileProcessor(const FileItemPtr&) const { return ImageFileProcess(); }

void FileUploadProcessor::resetForTests() {
    _queue.clear();
    _callbacks.clear();
    _cachedKeys.clear();
    _factory = {};
    _requester = {};
    clearTokens();
    _listenForAccountChanges();
}
