/*
 * Gathers a file, its source and optionally a book and a linked account, then uploads the file and
 * hands it in. Each choice is an optional member; its setter stores it and calls _rebuildOptions,
 * which recreates the rows from that state, and the rows after the first appear only once a file
 * is set. uploadFile checks the choices and starts _run, which waits in turn for an upload token,
 * the storage and the server. _uploading spans that whole run and blocks a second start. Sheets,
 * the file chooser and the run can outlive the page, so their callbacks hold a QPointer.
 */
#include "ui/import/ImportPage.h"

#include "account/AccountManager.h"
#include "bean/ImportPack.h"
#include "build_settings.h"
#include "core/UserApiConfigs.h"
#include "core/network/api/CommonAPI.h"
#include "core/network/api/ImportAPI.h"
#include "core/network/api_request_helper.h"
#include "core/platform/PlatformServices.h"
#include "database/AssetDao.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/common/SimpleOptionListSheet.h"
#include "ui/common/TipsSheets.h"
#include "ui/import/ImportList.h"
#include "ui/import/ImportPlatformListSheet.h"
#include "ui/import/ImportPreviewPage.h"
#include "ui/theme/ThemeManager.h"
#include "ui/webview/WebPages.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/upload/FileUploader.h"

#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

namespace import_page_detail {

// A row's value and its arrow: the hint colour while nothing is chosen, the
// secondary colour once something is.
QWidget* chosenValue(const QString& text, bool chosen, const char* name) {
    const QColor color = chosen ? theme().scheme.secondary : theme().hintColor;
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    QLabel* label = plainLabel(text, box, name);
    // The label takes all spare width, so its text is aligned right to sit next to the arrow.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    theme().bodyMedium.withColor(color).applyTo(label);
    row->addWidget(label, 1);
    row->addWidget(buildArrowIndicator(box, color));
    return box;
}

// The first (top) or last row of a group of rows on one card.
BoxDecoration cardEdge(bool top) { return buildCardBg({.bgColor = theme().cardColor, .onlyTop = top, .onlyBottom = !top}); }

// The parts are joined without adding a separator: "ic_import_repeat_how2.svg" gives the host
// followed directly by "app/ic_import_repeat_how2.svg".
QString resourceIcon(const char* name) {
    return QString::fromUtf8(build_settings::kPublicImageHost) + QStringLiteral("app/") + QString::fromLatin1(name);
}

}  // namespace import_page_detail

// Whether accounts are in use is read once here and holds for as long as the page lives.
ImportPage::ImportPage(QWidget* parent) : BasePage(parent), _accountsEnabled(UserApiConfigs::isAssetOpen()) {
    setObjectName(QStringLiteral("importPage"));
    const S s = S::of();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new VLAppBar(s.import_title(), {}, this));

    auto* scroll = asset_item::buildListScroll(this, QStringLiteral("importScroll"));
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("importRows"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 12, 12, 24);
    col->setSpacing(0);

    // The guide row has the rounded top and the records row the rounded bottom, so together they
    // look like one card.
    auto* guide = new OptionItem(s.import_guide_title(), buildArrowIndicator(nullptr), std::nullopt,
                                 [this] { _openGuide(); }, import_page_detail::cardEdge(true), content);
    guide->setObjectName(QStringLiteral("importGuideRow"));
    col->addWidget(guide);
    auto* records = new OptionItem(s.import_record_title(), buildArrowIndicator(nullptr), std::nullopt,
                                   [this] { _openRecords(); }, import_page_detail::cardEdge(false), content);
    records->setObjectName(QStringLiteral("importRecordsRow"));
    col->addWidget(records);

    auto* group = new OptionGroup(s.import_option_group(), nullptr, content);
    group->setObjectName(QStringLiteral("importOptionGroup"));
    col->addWidget(group);
    auto* options = new QWidget(content);
    options->setObjectName(QStringLiteral("importOptions"));
    // The changing rows have a layout of their own, so a rebuild can empty it without touching the
    // fixed rows, the hint or the button.
    _options = new QVBoxLayout(options);
    _options->setContentsMargins(0, 0, 0, 0);
    _options->setSpacing(0);
    col->addWidget(options);

    col->addSpacing(8);
    QLabel* hint = plainLabel(s.import_not_change_asset_hint(), content, "importAssetHint", true);
    theme().bodySmall.withColor(theme().scheme.secondary).applyTo(hint);
    setLabelPadding(hint, QMargins(4, 0, 4, 0));
    col->addWidget(hint);

    col->addSpacing(24);
    _startButton = new ProcessButton(QStringLiteral("开始导入"), [this] { uploadFile(); }, {}, content);
    _startButton->setObjectName(QStringLiteral("importStartButton"));
    col->addWidget(_startButton);
    col->addStretch(1);
    scroll->setWidget(content);
    page->addWidget(scroll, 1);
    // Has to come last: it uses both _options and _startButton.
    _rebuildOptions();
}

// For "/home/u/a.csv" the last slash is at 7, and the text from 8 on is "a.csv". A path without a
// slash is returned whole, and one ending in a slash gives an empty name.
QString ImportPage::fileNameOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// Source 66 gives sub-type 13 and source 102 gives 14. No source, a source without an id and all
// other ids give nothing, which hides the account row.
std::optional<qint64> ImportPage::linkedSubType(const std::optional<ImportPlatform>& platform) {
    if (!platform || !platform->id) return std::nullopt;
    if (*platform->id == kPlatformWithCard) return kCardSubType;
    if (*platform->id == kPlatformWithWallet) return kWalletSubType;
    return std::nullopt;
}

// Decides both whether the account row is shown and whether _run sends the account, so a hidden
// choice is not handed in.
bool ImportPage::_enableAssetEntry() const { return _accountsEnabled && linkedSubType(_platform).has_value(); }

// Throws the rows away and builds them again from the current choices. It also passes _uploading
// to the button, so callers must change that flag before calling.
void ImportPage::_rebuildOptions() {
    using import_page_detail::chosenValue;
    const S s = S::of();
    discardLayoutWidgets(_options);
    // -1 means not counted yet. The database is asked once per page, and a count that can't be had
    // becomes 0, which hides the book row.
    if (_bookCount < 0) _bookCount = BookDao().totalCount(AccountManager::userId(), -1).value_or(0);

    // Whichever row is last closes the group with round bottom corners.
    const bool withAccount = _file && _enableAssetEntry();
    // The order is file, source, book, account. With one book and source 66 while accounts are
    // enabled, the account row comes last; with a source that links no account it is the book row,
    // and with no book either, the source row.
    const bool withBook = _file && _bookCount >= 1;
    auto shapeOf = [](bool last) {
        return last ? std::optional<BoxDecoration>(import_page_detail::cardEdge(false)) : std::nullopt;
    };

    auto* fileRow = new OptionItem(s.import_by_excel(), buildArrowIndicator(nullptr), _file,
                                   [this] { chooseFile(); }, shapeOf(!_file));
    fileRow->setObjectName(QStringLiteral("importFileRow"));
    _options->addWidget(fileRow);
    // Without a file this is the only row. The button still has to be updated before leaving.
    if (!_file) {
        _startButton->setLoading(_uploading);
        return;
    }

    const QString notChosen = s.common_not_select();
    auto* source = new OptionItem(s.import_source(),
                                  chosenValue(_platform ? _platform->name.value_or(QString()) : notChosen,
                                              _platform.has_value(), "importSourceValue"),
                                  std::nullopt, [this] { _chooseSource(); }, shapeOf(!withBook && !withAccount));
    source->setObjectName(QStringLiteral("importSourceRow"));
    _options->addWidget(source);

    if (withBook) {
        auto* book = new OptionItem(
            s.import_book(),
            chosenValue(_book ? _book->name.value_or(QString()) : notChosen, _book.has_value(), "importBookValue"),
            std::nullopt, [this] { _chooseBook(); }, shapeOf(!withAccount));
        book->setObjectName(QStringLiteral("importBookRow"));
        _options->addWidget(book);
    }
    if (withAccount) {
        auto* account = new OptionItem(s.import_bind_account(),
                                       chosenValue(_account ? _account->name.value_or(QString()) : notChosen,
                                                   _account.has_value(), "importAccountValue"),
                                       s.import_bind_account_hint(), [this] { _loadBindAccount(); }, shapeOf(true));
        account->setObjectName(QStringLiteral("importAccountRow"));
        _options->addWidget(account);
    }
    _startButton->setLoading(_uploading);
}

void ImportPage::setFile(const QString& path) {
    qDebug().noquote() << "文件路径 " + path;
    // Only a regular file can be read to its end: a pipe or a device chosen
    // here (or a link to one) would block the one UI thread for good.
    if (!QFileInfo(path).isFile()) {
        functions::toast(S::of().import_file_not_regular());
        return;
    }
    _file = path;
    // The source belonged to the previous file. A linked account may stay set, but without a
    // source _enableAssetEntry is false, so it is neither shown nor sent, and the next setPlatform
    // clears it.
    _platform.reset();
    _rebuildOptions();
}

void ImportPage::setPlatform(const ImportPlatform& platform) {
    _platform = platform;
    // The account was picked from the sub-type of the old source: one of sub-type 13 chosen for
    // source 66 would not fit source 102. Choosing the same source again clears it as well.
    _account.reset();
    _rebuildOptions();
}

// The book depends on neither file nor source, so it survives a change of both and serves the next
// import too.
void ImportPage::setBook(const Book& book) {
    _book = book;
    _rebuildOptions();
}

void ImportPage::setAccount(const Asset& account) {
    _account = account;
    _rebuildOptions();
}

void ImportPage::_openGuide() {
    openWebPage(this, S::of().import_guide_title(),
                QString::fromUtf8(build_settings::kDocsHost) + QStringLiteral("other/import_guide2.html"));
}

void ImportPage::_openRecords() { gotoPage(this, new ImportList()); }

void ImportPage::chooseFile() {
    IFileSelection* picker = Platform::fileSelection();
    if (!picker) {
        functions::toast(QStringLiteral("文件选择失败"));
        return;
    }
    QPointer<ImportPage> self(this);
    picker->pickFile(this, S::of().import_by_excel(), {QStringLiteral("Excel/CSV (*.csv *.xlsx *.xls)")},
                     [self](std::optional<QString> path) {
                         // The answer can arrive after the page is gone. A missing or empty path
                         // leaves the current file and source as they are.
                         if (self && path && !path->isEmpty()) self->setFile(*path);
                     });
}

void ImportPage::_chooseSource() {
    QPointer<ImportPage> self(this);
    showSheet(this, [self](QWidget* parent) -> QWidget* {
        QPointer<QWidget> sheet(parent);
        return new ImportPlatformListSheet(
            S::of().import_source(),
            [self, sheet](const ImportPlatform& platform) {
                // The sheet and the page can go away independently, so each pointer is tested on
                // its own.
                if (sheet) closeRoute(sheet);
                if (self) self->setPlatform(platform);
            },
            parent);
    });
}

void ImportPage::_chooseBook() {
    QPointer<ImportPage> self(this);
    // The current book is passed along to be marked in the sheet; a constant stands for no choice.
    const qint64 marked = _book ? _book->bookId : ChooseBookSheet::kNoChosenBook;
    ChooseBookSheet::pick(
        this, -1, marked,
        [self](const Book& book) {
            if (self) self->setBook(book);
        },
        S::of().import_book());
}

// Lists the accounts from the local database that match the sub-type of the chosen source. Without
// a linkable source there is nothing to offer and no sheet opens.
void ImportPage::_loadBindAccount() {
    const std::optional<qint64> subType = linkedSubType(_platform);
    if (!subType) return;
    const QList<Asset> accounts = AssetDao().listBySType(AccountManager::userId(), *subType);
    QStringList names;
    // names and accounts share their index: the sheet gets the names, while the builder draws
    // accounts[index]. Every account therefore needs an entry, even one without a name.
    for (const Asset& a : accounts) names << a.name.value_or(QStringLiteral("Empty Book"));
    QPointer<ImportPage> self(this);
    showSheet(this, [self, accounts, names](QWidget* parent) -> QWidget* {
        QPointer<QWidget> sheet(parent);
        SimpleOptionListSheet::Options extra;
        extra.builder = [self, sheet, accounts](QWidget* rowParent, int index) -> QWidget* {
            return asset_item::buildAssetItem(rowParent, accounts[index], [self, sheet](const Asset& chosen) {
                if (sheet) closeRoute(sheet);
                if (self) self->setAccount(chosen);
            });
        };
        // The list's own callback is empty because each row built above brings its own tap
        // handler, which closes the sheet and sets the account.
        auto* list = new SimpleOptionListSheet(names, QStringLiteral("选择关联账户"), [](int, const QString&) {},
                                               extra, parent);
        list->setObjectName(QStringLiteral("importAccountSheet"));
        return list;
    });
}

void ImportPage::uploadFile() {
    if (_uploading) return;
    // Tested before the file, so starting on an untouched page asks for the source. The file test
    // below keeps the dereference of _file valid.
    if (!_platform) {
        functions::toast(QStringLiteral("请选择导入来源"));
        return;
    }
    if (!_file) return;
    // Set before the task starts, so that another tap returns at the first line.
    _uploading = true;
    _startButton->setLoading(true);
    unawaited(_run(QPointer<ImportPage>(this), AccountManager::userId(), *_file));
}

// Static with copied arguments, so the frame stays valid when the page is destroyed. After each
// wait the page is tested before it is used; once it is gone, the run ends at the next test.
QCoro::Task<> ImportPage::_run(QPointer<ImportPage> self, QString uid, QString path) {
    const APIResult token = co_await CommonAPI().getUploadToken(uid, kUploadKind);
    if (!self) co_return;
    // A failed request, an answer that is not text and an empty token all end in the same failure
    // path.
    const QString* tokenText = token.isSuccess() ? token.dataAs<QString>() : nullptr;
    if (!tokenText || tokenText->isEmpty()) {
        self->_onImportFailed();
        co_return;
    }

    QiniuFileUploader uploader(FileItem::local(path), kKeyPrefix);
    const bool stored = co_await uploader.startUpload(*tokenText, [](const FileItemPtr&, double fraction) {
        qDebug() << "import upload:" << fraction;
    });
    if (!self) co_return;
    // Both are required: success of the upload, and the key, which is dereferenced for the hand-in
    // below.
    if (!stored || !uploader.item()->fileKey) {
        self->_onImportFailed();
        co_return;
    }
    // Said only once the storage holds the file under its key: a progress
    // report of 100 % can still end in a refused upload.
    functions::toast(QStringLiteral("上传成功，正在处理中..."));

    // Choices that were not made become numbers in the request: -1 for the book and the account, 0
    // for the source.
    const qint64 bookId = self->_book ? self->_book->bookId : -1;
    const qint64 platformId = self->_platform ? self->_platform->id.value_or(0) : 0;
    // A stored account counts only while the source allows one. With source 66 and accounts
    // enabled its id is sent, otherwise -1.
    const qint64 assetId = self->_account && self->_enableAssetEntry() ? self->_account->assetId : -1;
    QPointer<ImportPage> page = self;
    // Error 8001 opens the sheet about repeated imports by way of this callback.
    OnRequestError onError = buildOnRequestErrorWithExtraMsg(8001, [page](const QString&) {
        if (page) page->_showRepeatTips();
    });
    // An exception from the hand-in ends like a failed upload: a message, the flag cleared and the
    // rows rebuilt, so the user can start again.
    try {
        const APIResult result = co_await ImportAPI().submit(uid, bookId, *uploader.item()->fileKey, fileNameOf(path),
                                                             platformId, assetId, std::move(onError));
        if (!self) co_return;
        // Cleared before the rebuild below, which hands the flag to the button.
        self->_uploading = false;
        // There is no message here for an unsuccessful result; errors are left to the handler
        // given to submit.
        if (result.isSuccess()) {
            if (const auto* pack = result.dataAs<ImportPack>()) self->_onSubmitted(*pack);
        }
        self->_rebuildOptions();
    } catch (const std::exception& e) {
        qDebug() << "import submit:" << e.what();
        // The message needs no page, so it comes before the pointer test and appears even if the
        // user has left.
        functions::toast(S::of().import_upload_failed());
        if (!self) co_return;
        self->_uploading = false;
        self->_rebuildOptions();
    }
}

// Clears the file and its source, so that coming back from the preview shows just the file row;
// the book is kept. The rows themselves are redrawn by _run right after this call.
void ImportPage::_onSubmitted(const ImportPack& pack) {
    _file.reset();
    _platform.reset();
    gotoPage(this, new ImportPreviewPage(pack));
}

// Shared end for a failed token request and a failed upload. It works on members, so _run tests
// the page before calling it.
void ImportPage::_onImportFailed() {
    functions::toast(S::of().import_upload_failed());
    _uploading = false;
    _rebuildOptions();
}

void ImportPage::_showRepeatTips() {
    // Dropping the file removes the rows below it, so the rejected file can't be handed in again
    // without being picked anew.
    _file.reset();
    _rebuildOptions();
    const S s = S::of();
    std::vector<TileItem> items{
        {s.import_upload_repeat_alert(), s.import_upload_repeat_alert_msg(),
         import_page_detail::resourceIcon("ic_import_repeat_alert2.svg")},
        {s.import_upload_repeat_how(), s.import_upload_repeat_how_msg(),
         import_page_detail::resourceIcon("ic_import_repeat_how2.svg")},
    };
    showSheet(this, [items](QWidget* parent) -> QWidget* {
        QPointer<QWidget> sheet(parent);
        BaseTipsListSheet::Options o;
        o.confirmText = S::of().common_i_see();
        // The argument is ignored: closing goes through the guarded pointer to the sheet's parent
        // widget.
        o.onConfirm = [sheet](BaseTipsListSheet*) {
            if (sheet) closeRoute(sheet);
        };
        auto* tips = new TileTipsListSheet(S::of().import_failed(), items, o, parent);
        tips->setObjectName(QStringLiteral("importRepeatSheet"));
        return tips;
    });
}
