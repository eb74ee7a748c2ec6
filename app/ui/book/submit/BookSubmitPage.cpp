/*
 * Lets a user create a book or edit an existing one; a null book passed to the page means a new
 * one. The sheets for cover, type and first day write their choice into the page's fields through
 * small setters that also update the preview and labels, and buildBody turns those fields into the
 * request. Saving locks the form, waits for the server, stores the answer, updates the current
 * book, sends events and closes. A picture of the user's own passes through picker, crop page and
 * upload before it becomes the cover. Both coroutines can outlive the page, so they hold it by a
 * QPointer.
 */
#include "ui/book/submit/BookSubmitPage.h"

#include "account/AccountManager.h"
#include "bean/MonthBillList.h"
#include "book/BookManager.h"
#include "build_settings.h"
#include "core/EventBus.h"
#include "core/network/api/BookAPI.h"
#include "core/network/api/CommonAPI.h"
#include "core/platform/PlatformServices.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "ui/asset/submit/ChooseDateSheet.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/book/list/BookListPresenterImpl.h"
#include "ui/book/type/ChooseBookCoverSheet.h"
#include "ui/book/type/ChooseBookTypeSheet.h"
#include "ui/common/accepted_answer.h"
#include "ui/common/velmora_dialog.h"
#include "ui/home/month/MainHeaderWidget.h"
#include "ui/image/permission_helper.h"
#include "ui/imagecrop/ImageCropPage.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/FormColumn.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/image/ImageCache.h"
#include "utils/upload/FileUploader.h"
#include "ui/base/FormLeaveGuard.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace book_submit_detail {

// Removes the cropped picture however the upload flow ends.
class CroppedFileGuard {
public:
    explicit CroppedFileGuard(QString path) : _path(std::move(path)) {}
    ~CroppedFileGuard() {
        if (!_path.isEmpty()) QFile::remove(_path);
    }
    // A copy would delete the file while the first guard still needs it.
    CroppedFileGuard(const CroppedFileGuard&) = delete;
    CroppedFileGuard& operator=(const CroppedFileGuard&) = delete;

private:
    QString _path;
};

// The right side of a row: a text and an arrow.
QWidget* trailingText(QLabel** label, const char* name) {
    // The label is handed out as well as the box, since the page changes its text later while the
    // row only needs the box.
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    *label = plainLabel(QString(), box, name);
    row->addWidget(*label);
    row->addWidget(buildArrowIndicator(box));
    return box;
}

}  // namespace book_submit_detail

BookSubmitPage::BookSubmitPage(std::shared_ptr<Book> book, QWidget* parent) : BasePage(parent), _book(std::move(book)) {
    setObjectName(QStringLiteral("bookSubmitPage"));
    // The cover, the book type and the month's first day show no field text.
    guardLeaving(this, [this] {
        // Joined into one comparable text; a type that was not chosen, or has no number, counts as
        // -1.
        return QStringList{_cover.value_or(QString()), QString::number(_type ? _type->type.value_or(-1) : -1),
                           QString::number(_startDay)}
            .join(QLatin1Char(';'));
    });
    const S s = S::of();
    const auto& t = theme();
    // An edited book keeps even a missing cover, which is then sent as null; only a new book
    // starts with the default picture.
    if (_book) {
        _cover = _book->cover;
    } else {
        _cover = QString::fromUtf8(build_settings::kDefaultHeaderImage);
    }
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("bookSubmitScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AppBarOptions bar;
    bar.centerTitle = true;
    bar.scrollArea = scroll;
    page->addWidget(AppTheme::buildAppBar(this, _book ? s.title_book_edit() : s.title_book_new(), bar));
    page->addWidget(scroll, 1);

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("bookSubmitBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 24);
    column->setSpacing(0);

    auto* previewTap = new TapArea(body);
    previewTap->setObjectName(QStringLiteral("bookCoverPreview"));
    auto* previewBox = new QVBoxLayout(previewTap);
    previewBox->setContentsMargins(0, 0, 0, 0);
    _preview = new MainHeaderWidget(MonthBillList(), _cover, true, previewTap);
    // The preview ignores the mouse so that the tap reaches the area around it, which opens the
    // cover sheet.
    _preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    previewBox->addWidget(_preview);
    previewTap->setOnTap([this] { _openCoverSheet(); });
    // A preview, not the header itself: a bounded width keeps its height (it
    // holds the card's ratio) from pushing the fields out of sight.
    column->addWidget(form_column::centred(previewTap, kPreviewMaxWidth));
    column->addSpacing(16);

    auto* coverRow = new OptionItem(s.book_item_cover(), buildArrowIndicator(nullptr), s.book_item_cover_hint(),
                                    [this] { _openCoverSheet(); },
                                    buildCardBg({.bgColor = t.cardColor, .onlyTop = true}));
    coverRow->setObjectName(QStringLiteral("bookCoverRow"));
    column->addWidget(coverRow);

    // The type can be chosen only while the book is new. When editing there is no such row and no
    // label, which is why _setType tests the label before writing to it.
    if (!_book) {
        QWidget* trailing = book_submit_detail::trailingText(&_typeText, "bookTypeText");
        _typeText->setText(s.common_to_select());
        t.bodyMedium.withColor(t.hintColor).applyTo(_typeText);
        auto* typeRow = new OptionItem(s.str_type(), trailing, s.book_type_hint(), [this] { _openTypeSheet(); });
        typeRow->setObjectName(QStringLiteral("bookTypeRow"));
        column->addWidget(typeRow);
    }

    _name = new QLineEdit();
    _name->setObjectName(QStringLiteral("bookNameField"));
    OptionEditItemOptions nameOptions;
    nameOptions.lengthLimit = kNameMaxLength;
    nameOptions.hintText = s.common_click_to_input();
    nameOptions.onFieldSubmitted = [this](const QString&) { _name->clearFocus(); };
    auto* nameRow = new OptionEditItem(s.common_name(), _name, nameOptions);
    nameRow->setObjectName(QStringLiteral("bookNameRow"));
    column->addWidget(nameRow);
    if (_book) _name->setText(_book->name.value_or(QString()));

    QWidget* dayTrailing = book_submit_detail::trailingText(&_dayText, "bookStartDayText");
    t.bodyMedium.withColor(t.scheme.secondary).applyTo(_dayText);
    auto* dayRow = new OptionItem(s.book_range_title(), dayTrailing, s.book_range_hint(), [this] { _openDaySheet(); },
                                  buildCardBg({.bgColor = t.cardColor, .onlyBottom = true}));
    dayRow->setObjectName(QStringLiteral("bookStartDayRow"));
    column->addWidget(dayRow);
    // Fills the row with the field's starting value; for an existing book onStart replaces it with
    // the book's own day.
    _showStartDay();

    column->addStretch(1);
    scroll->setWidget(form_column::centred(body));
    // The bar sits in the page's layout beside the scroll area, not inside it, so the save button
    // stays in view while the fields scroll. buttonBar fills the pointer with the layout that
    // takes the button.
    QBoxLayout* buttons = nullptr;
    page->addWidget(form_column::buttonBar(this, &buttons, 16));
    _saveButton = new ProcessButton(s.common_save(), [this] { _onSave(); }, {}, this);
    _saveButton->setObjectName(QStringLiteral("bookSaveButton"));
    buttons->addWidget(_saveButton);
}

void BookSubmitPage::open(QWidget* from, std::shared_ptr<Book> book) { gotoPage(from, new BookSubmitPage(std::move(book))); }

void BookSubmitPage::onStart() {
    _preview->start();
    // A new book keeps the starting day. For an existing one the timer has the page as its
    // context, so the call is dropped if the page is destroyed first.
    if (!_book) return;
    // After the first frame, as the form's other late state.
    QTimer::singleShot(0, this, [this] {
        // A book without a config counts as starting on day 1. A config may also give a day below
        // 1, which _showStartDay and _rangeToSend treat as a rule without a day.
        _setStartDay(_book->config ? _book->config->startDay : 1);
    });
}

void BookSubmitPage::_showStartDay() {
    // A yearly rule has no day to show.
    const QString day = _startDay > 0 ? date_utils::twoDigits(_startDay) : QStringLiteral("--");
    _dayText->setText(day + S::of().date_prefix());
}

// Field and label change together here; setting _startDay alone would send a day that the row does
// not show.
void BookSubmitPage::_setStartDay(int day) {
    _startDay = day;
    _showStartDay();
}

// Null is allowed: it reaches the preview now and the request as null later.
void BookSubmitPage::_setCover(const std::optional<QString>& cover) {
    _cover = cover;
    _preview->cover(cover);
}

// The whole type is kept for its name, while buildBody sends only its number.
void BookSubmitPage::_setType(const BookType& type) {
    _type = type;
    if (!_typeText) return;
    const auto& t = theme();
    _typeText->setText(type.name.value_or(QString()));
    t.bodyMedium.withColor(t.scheme.secondary).applyTo(_typeText);
}

void BookSubmitPage::_openCoverSheet() {
    QPointer<BookSubmitPage> self(this);
    showSheet(
        this,
        [self](QWidget* parent) -> QWidget* {
            return new ChooseBookCoverSheet(
                [self](const QString& cover) {
                    if (!self) return;
                    // This closes whatever lies on top, so it has to run while the sheet is still
                    // the topmost one; anything opened earlier in this handler would be closed in
                    // its place.
                    if (OverlayHost* host = OverlayHost::of(self)) host->closeTop();
                    self->_setCover(cover);
                },
                [self] {
                    if (self) self->_startChooseImage();
                },
                parent);
        },
        {.isFullHeight = true});
}

void BookSubmitPage::_openTypeSheet() {
    // The name field gives up the focus first, so that typing does not go into it behind the
    // sheet.
    _name->clearFocus();
    QPointer<BookSubmitPage> self(this);
    showSheet(this, [self](QWidget* parent) -> QWidget* {
        return new ChooseBookTypeSheet(
            S::of().title_book_select_type(),
            [self](const BookType& type) {
                if (!self) return;
                if (OverlayHost* host = OverlayHost::of(self)) host->closeTop();
                self->_setType(type);
            },
            parent);
    });
}

void BookSubmitPage::_openDaySheet() {
    QPointer<BookSubmitPage> self(this);
    ChooseDateSheet::show(
        this, S::of().book_range_title(),
        [self](int day) {
            // The page is held weakly, so a day picked after it has gone is ignored.
            if (!self) return;
            if (OverlayHost* host = OverlayHost::of(self)) host->closeTop();
            self->_setStartDay(day);
        },
        _startDay, kMaxStartDay);
}

// Both the request and the later comparison and update in _save take the range from here, so they
// agree. Day 15 is turned into a rule by BookConfig; a day below 1 returns the book's stored rule
// text unchanged, or nothing for a new book.
std::optional<QString> BookSubmitPage::_rangeToSend() const {
    // A book on a yearly rule keeps it unless the user picks a day.
    if (_startDay < 1) return _book && _book->config ? _book->config->rangeValue : std::nullopt;
    return BookConfig::buildRangeValue(_startDay);
}

// A missing cover or range is sent as an explicit null, whereas an unchosen type is left out of
// the body altogether. The id is present only when editing, and the type only when creating.
Json BookSubmitPage::buildBody() const {
    Json body = Json::object();
    body["name"] = _name->text().trimmed().toStdString();
    body["cover"] = _cover ? Json(_cover->toStdString()) : Json();
    if (!_book && _type && _type->type) body["type"] = *_type->type;
    if (_book) body["bookid"] = _book->bookId;
    const std::optional<QString> range = _rangeToSend();
    body["range"] = range ? Json(range->toStdString()) : Json();
    return body;
}

// Checks what can be refused without the server, in order: a save already running, the sign-in,
// then the name. The name is trimmed here just as in buildBody, so the text that is checked is the
// text that is sent, and one made of spaces counts as empty.
void BookSubmitPage::_onSave() {
    if (_saving) return;
    if (!_signIn.checkSave()) return;
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        _name->setFocus();
        functions::toast(QStringLiteral("请输入账本名称"));
        return;
    }
    // The length counts UTF-16 units, so an emoji outside the basic plane takes two places.
    if (name.length() > kNameMaxLength) {
        _name->setFocus();
        functions::toast(QStringLiteral("名称不能超过20个字符"));
        return;
    }
    unawaited(_save());
}

// The flag is set before the first wait, so a second press during the request ends in _onSave. A
// failed request clears it and leaves the input in place for another try.
QCoro::Task<> BookSubmitPage::_save() {
    QPointer<BookSubmitPage> self(this);
    _saving = true;
    _saveButton->setLoading(true);
    // Body and range are read from the fields now, because after the wait the page may be gone, or
    // the user may have changed a field that was not sent.
    const Json body = buildBody();
    const std::optional<QString> rangeSent = _rangeToSend();
    // The caller's book; what the server saved is stored even when the form
    // has gone meanwhile.
    const std::shared_ptr<Book> edited = _book;
    // Claimed before the request leaves, so that a change of user during the wait is noticed by
    // the check after it. The request itself names the claim's user.
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await BookAPI().submit(claim.userId, body);
    if (!result.isSuccess()) {
        if (self) {
            _saving = false;
            _saveButton->setLoading(false);
        }
        co_return;
    }
    if (!answer_store::holds(claim)) {
        // The user who saved has left: nothing of theirs is written, and
        // whoever came next is told nothing. The form still closes.
        if (self) closeRoute(self);
        co_return;
    }
    // Null when the accepted answer carries no book; there is then nothing to mark or store, and
    // the next branch handles it like a failed write.
    const Book* answer = result.dataAs<Book>();
    // The server holds the book as saved: a book list that left before
    // neither writes its older copy back nor drops a new book it did not know.
    if (answer) record_store::markChanged(claim.userId, record_store::Kind::Books, {answer->bookId});
    if (!answer || !BookDao().insertOrReplace(*answer)) {
        // The server holds the book: another press would make a second one.
        // The form closes still locked and the book lists ask the server.
        qWarning() << "book form: the accepted book was not stored here";
        // The stamps go before the announcement, so a list that refreshes on hearing it already
        // finds them expired and fetches the saved book.
        BookListPresenterImpl::expireStamps();
        accepted_answer::announce({QStringLiteral("book_refresh_local")});
        if (self) closeRoute(self);
        co_return;
    }
    const Book saved = *answer;
    std::optional<QString> previousRange;
    if (edited) {
        // Read before the config is replaced below; afterwards the range sent would be compared
        // with itself and a change would go unnoticed. For a new book it stays empty.
        previousRange = edited->config ? edited->config->rangeValue : std::nullopt;
        // The caller's own object is changed in place, so others who share it see the edit. Name
        // and cover come from the server's answer, the range from what was sent.
        edited->name = saved.name;
        edited->cover = saved.cover;
        edited->config = BookConfig(rangeSent);
    }
    auto& bus = EventBus::eventBus();
    bus.sendEvent(QStringLiteral("book_refresh_local"), QVariantList{saved.visible});
    BookManager& manager = BookManager::bookManager();
    if (saved.bookId == manager.getCurrentBookId()) {
        // The manager is updated before the events go out, so a listener that asks it for the
        // current book gets the saved one. If the range sent equals the earlier one, only the
        // first event follows.
        manager.updateCurrentBook(saved);
        bus.sendEvent(QStringLiteral("book.submit"), saved);
        if (rangeSent != previousRange) bus.sendEvent(QStringLiteral("book.rangechanged"));
    }
    if (self) {
        _saving = false;
        closeRoute(self);
    }
}

// Overwrites the file in place, so that the upload, which reads the same path, gets the resized
// picture. A file already at full size is left alone, since encoding it as JPEG again would cost
// quality; one that cannot be read is left as it is too.
void BookSubmitPage::_fitCoverSize(const QString& croppedFile) {
    // The crop page samples a picture narrower than the frame's ratio below
    // the asked size; the cover is always stored at its full size.
    const QSize target(kCoverWidth, kCoverHeight);
    QImage image(croppedFile);
    if (image.isNull() || image.size() == target) return;
    image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!image.save(croppedFile, "JPG", 95)) qDebug() << "book form: the cropped cover could not be resized";
}

void BookSubmitPage::_startChooseImage() {
    // A platform may provide no picker; the user then gets the same notice as for a missing image
    // permission.
    IFileSelection* picker = Platform::fileSelection();
    if (!picker) {
        permission_helper::onNoImagePermission(this);
        return;
    }
    QPointer<BookSubmitPage> self(this);
    picker->pickFile(this, S::of().book_item_cover(),
                     {S::of().file_filter_pictures().arg(QStringLiteral("*.png *.jpg *.jpeg *.webp *.bmp *.gif"))},
                     [self](std::optional<QString> path) {
                         // No path, or an empty one, ends the flow with the cover unchanged.
                         if (self && path && !path->isEmpty()) self->_processImage(*path);
                     });
}

void BookSubmitPage::_processImage(const QString& path) {
    QPointer<BookSubmitPage> self(this);
    gotoPage(this, new ImageCropPage(path, kCoverWidth, kCoverHeight, [self](std::optional<QString> cropped) {
                 if (!cropped) return;
                 // The cropped file has to be deleted on this side. With the page alive the guard
                 // in _uploadCropped does so; without it nothing else would, so it is removed
                 // here.
                 if (!self) {
                     QFile::remove(*cropped);
                     return;
                 }
                 unawaited(self->_uploadCropped(*cropped));
             }));
}

QCoro::Task<> BookSubmitPage::_uploadCropped(QString croppedFile) {
    QPointer<BookSubmitPage> self(this);
    // The guard lives in the coroutine's frame, so the file lasts through resizing, upload and
    // caching and is removed on leaving, also when an exception is thrown.
    book_submit_detail::CroppedFileGuard guard(croppedFile);
    // Shown once the crop page has gone: sheets and dialogs lie above pages.
    auto dismissed = std::make_shared<bool>(false);
    QPointer<OverlayRoute> loading = showLoadingDialog(this, true, [dismissed] { *dismissed = true; });
    _fitCoverSize(croppedFile);
    try {
        const APIResult token = co_await CommonAPI().getUploadToken(AccountManager::userId(), 2);
        // A failed request or an empty token skips the upload; the cover stays and the dialog is
        // still closed below.
        const QString* value = token.isSuccess() ? token.dataAs<QString>() : nullptr;
        if (value && !value->isEmpty()) {
            QiniuFileUploader uploader(FileItem::local(croppedFile));
            const bool ok = co_await uploader.startUpload(*value, [](const FileItemPtr&, double fraction) {
                qDebug() << "cover upload:" << fraction;
            });
            // A finished upload is not enough: the cover's address is built from the file key, so
            // a missing key counts as a failure.
            if (!ok || !uploader.item()->fileKey) {
                qDebug() << "cover upload failed";
            } else {
                const QString address = Book::buildCoverImageUrl(*uploader.item()->fileKey);
                // Shown from the cache at once, without a download.
                LocalFileCacheManager().cacheImage(croppedFile, address);
                // Only the form changes here; the book gets the new cover when the user saves. If
                // the page has gone, the uploaded picture is cached but not used by a form.
                if (self) self->_setCover(address);
            }
        }
    } catch (const std::exception& e) {
        qDebug() << "cover upload:" << e.what();
    }
    // Reached after success, failure and a caught exception alike, so the dialog does not stay
    // behind. The shared flag prevents closing one that was already dismissed, and the QPointer
    // covers a route that no longer exists.
    if (loading && !*dismissed) loading->close();
}
