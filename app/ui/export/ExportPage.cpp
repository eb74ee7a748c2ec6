/*
 * Lets a signed-in user narrow an export by book, date, bill types and account, then fetches the
 * bills and writes them to a CSV file. A placeholder shows until _setup builds the real rows after
 * a short delay. Each chooser comes back through a setter that stores the value and calls
 * _refresh, which redraws the screen from the members. startExport passes a snapshot of the
 * filters to the coroutine _run, which collects rows page by page for _finishRun, and that writes
 * them through saveData. Once _filePath is set, the result card replaces the start button.
 */
#include "ui/export/ExportPage.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "build_settings.h"
#include "core/Clock.h"
#include "core/platform/PlatformServices.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/export/ExportBillTypeSheet.h"
#include "ui/export/ExportRoutes.h"
#include "ui/export/export_factory.h"
#include "ui/export/export_file_name.h"
#include "ui/search/DateFilterPanel.h"
#include "ui/theme/ThemeManager.h"
#include "ui/webview/WebPages.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/functions.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace export_page_detail {

// A row's chosen value and its arrow: hint colour while nothing is chosen,
// the secondary colour once something is.
class ValueTrailing : public QWidget {
public:
    // No arrow is built here. It appears with the first set(), which _refresh makes at the end of
    // _setup.
    ValueTrailing(const char* name, QWidget* parent = nullptr) : QWidget(parent) {
        _row = new QHBoxLayout(this);
        _row->setContentsMargins(0, 0, 0, 0);
        _row->setSpacing(2);
        _label = new QLabel(this);
        _label->setObjectName(QString::fromLatin1(name));
        _label->setTextFormat(Qt::PlainText);
        _label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _row->addWidget(_label, 1);
    }

    // The arrow takes its colour when it is built, so a change of state replaces it. Deleting the
    // old widget also takes it out of the layout, and on the first call the pointer is null, which
    // delete accepts. The tooltip carries the full text for a value too long for the row.
    void set(const QString& text, bool chosen) {
        const QColor color = chosen ? theme().scheme.secondary : theme().hintColor;
        _label->setText(text);
        _label->setToolTip(text);
        theme().bodyMedium.withColor(color).applyTo(_label);
        delete _arrow;
        _arrow = buildArrowIndicator(this, color);
        _row->addWidget(_arrow);
    }

private:
    QHBoxLayout* _row;
    QLabel* _label;
    QWidget* _arrow = nullptr;
};

// A tappable card with all corners rounded.
class CardTap : public TapArea {
public:
    using TapArea::TapArea;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        buildCardBg().paint(p, QRectF(rect()));
    }
};

// Must be called before the first set(): until then the value label is the only child the search
// can meet. _refresh later goes the other way, from the label to its parent.
QLabel* valueLabelOf(QWidget* trailing) { return trailing->findChild<QLabel*>(); }

// Host and page name are joined with no separator, so the host constant has to bring its own
// trailing slash.
QString guideUrl() { return QString::fromUtf8(build_settings::kDocsHost) + QStringLiteral("export_guide_ios.html"); }

}  // namespace export_page_detail

// A user who isn't signed in gets no page at all, so the code behind it can count on a user id
// when it opens.
void ExportPage::open(QWidget* context) {
    if (!AccountManager::checkLogin(S::of().export_not_login_tips())) return;
    gotoPage(context, new ExportPage());
}

ExportPage::ExportPage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("exportPage"));
    _book = BookManager::bookManager().currentBook();
    _stack = new QStackedLayout(this);
    auto* placeholder = new LazyLoadEmptyPage(S::of().export_title(), false, std::nullopt, this);
    placeholder->setObjectName(QStringLiteral("exportPlaceholder"));
    _stack->addWidget(placeholder);
}

// The timer has the page as its context object, so it doesn't fire once the page is destroyed. The
// isEnded() test covers the time in between, when the page has ended but the object still exists.
void ExportPage::onStart() {
    QPointer<ExportPage> self(this);
    QTimer::singleShot(kSetupDelayMs, this, [self] {
        if (self && !self->isEnded()) self->_setup();
    });
}

void ExportPage::_setup() {
    const std::optional<int> books = BookDao().totalCount(AccountManager::userId(), -1);
    // Has to be known before _buildContent, which decides from it whether to build the book row
    // and which row closes the first group. A failed count is treated like a single book.
    _severalBooks = books.value_or(0) > 1;
    auto* loaded = new QWidget(this);
    loaded->setObjectName(QStringLiteral("exportContent"));
    auto* col = new QVBoxLayout(loaded);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new VLAppBar(S::of().export_title(), {}, loaded));
    auto* scroll = new QScrollArea(loaded);
    scroll->setObjectName(QStringLiteral("exportScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_buildContent());
    col->addWidget(scroll, 1);
    _stack->addWidget(loaded);
    _stack->setCurrentWidget(loaded);
    // Set before _refresh, which returns at once while this is false. Values stored by a setter
    // before this point are therefore kept silently and first shown by the call below.
    _loaded = true;
    _refresh();
}

// Builds the rows with empty values and keeps pointers to the widgets that change later; _refresh
// fills them in. The returned widget has no parent yet, and the scroll area in _setup takes
// ownership of it.
QWidget* ExportPage::_buildContent() {
    using export_page_detail::ValueTrailing;
    const S s = S::of();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("exportRows"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 0, 12, 24);
    col->setSpacing(0);

    col->addWidget(new OptionGroup(s.export_group_common(), nullptr, content));
    auto* arrow = buildArrowIndicator(nullptr);
    // The last row of the group carries the rounded bottom. With one book that is the guide row;
    // with two or more the book row follows and takes the shape instead.
    const std::optional<BoxDecoration> guideShape =
        _severalBooks ? std::nullopt : std::optional<BoxDecoration>(buildOptionBgBottom());
    auto* guide = new OptionItem(s.export_guide_title(), arrow, s.export_guide_hint(), [this] { _openGuide(); },
                                 guideShape, content);
    guide->setObjectName(QStringLiteral("exportGuideRow"));
    _guideRow = guide;
    col->addWidget(guide);

    // With a single book there is no choice to make, so neither the row nor its value label is
    // built, and _refresh has to test _bookValue before using it. The export still uses the
    // current book taken in the constructor.
    if (_severalBooks) {
        auto* value = new ValueTrailing("exportBookValue");
        _bookValue = export_page_detail::valueLabelOf(value);
        _bookRow = new OptionItem(s.export_book(), value, std::nullopt, [this] { _chooseBook(); },
                                  buildOptionBgBottom(), content);
        _bookRow->setObjectName(QStringLiteral("exportBookRow"));
        col->addWidget(_bookRow);
    }

    auto* vipTitle = new QLabel(s.export_group_vip());
    vipTitle->setTextFormat(Qt::PlainText);
    theme().bodyLarge.withWeight(QFont::Bold).applyTo(vipTitle);
    col->addWidget(new OptionGroup(vipTitle, nullptr, content));

    auto* date = new ValueTrailing("exportDateValue");
    _dateValue = export_page_detail::valueLabelOf(date);
    auto* dateRow =
        new OptionItem(s.export_date_range(), date, std::nullopt, [this] { _chooseDate(); }, std::nullopt, content);
    dateRow->setObjectName(QStringLiteral("exportDateRow"));
    col->addWidget(dateRow);

    auto* types = new ValueTrailing("exportTypesValue");
    _typesValue = export_page_detail::valueLabelOf(types);
    auto* typesRow =
        new OptionItem(s.export_bill_type(), types, std::nullopt, [this] { _chooseTypes(); }, std::nullopt, content);
    typesRow->setObjectName(QStringLiteral("exportTypesRow"));
    col->addWidget(typesRow);

    auto* account = new ValueTrailing("exportAccountValue");
    _accountValue = export_page_detail::valueLabelOf(account);
    ListTileWithLongTrailing::Options ao;
    ao.subtitle = s.export_account_hint();
    ao.onTap = [this] { _chooseAccount(); };
    ao.shape = buildRoundCorner({.onlyBottom = true});
    ao.trailingWidgets = {account};
    _accountRow = new ListTileWithLongTrailing(s.export_account(), ao, content);
    _accountRow->setObjectName(QStringLiteral("exportAccountRow"));
    col->addWidget(_accountRow);

    // The written file and the encoding help, once there is a file.
    _resultBox = new QWidget(content);
    // Built up front and shown or hidden by _refresh, so its labels always exist when a finished
    // export fills them.
    _resultBox->setObjectName(QStringLiteral("exportResultBox"));
    auto* resultCol = new QVBoxLayout(_resultBox);
    resultCol->setContentsMargins(0, 12, 0, 0);
    resultCol->setSpacing(8);
    auto* resultRow = new export_page_detail::CardTap(_resultBox);
    resultRow->setObjectName(QStringLiteral("exportResultRow"));
    resultRow->setOnTap([this] { startShareFile(); });
    auto* resultInner = new QHBoxLayout(resultRow);
    resultInner->setContentsMargins(16, 12, 16, 12);
    resultInner->setSpacing(8);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    _resultTitle = new QLabel(resultRow);
    _resultTitle->setObjectName(QStringLiteral("exportResultTitle"));
    _resultTitle->setTextFormat(Qt::PlainText);
    theme().bodyLarge.withWeight(QFont::Bold).applyTo(_resultTitle);
    _resultPath = new QLabel(resultRow);
    _resultPath->setObjectName(QStringLiteral("exportResultPath"));
    _resultPath->setTextFormat(Qt::PlainText);
    _resultPath->setWordWrap(true);
    theme().bodySmall.applyTo(_resultPath);
    texts->addWidget(_resultTitle);
    texts->addWidget(_resultPath);
    resultInner->addLayout(texts, 1);
    auto* view = new QLabel(s.export_file_view(), resultRow);
    view->setObjectName(QStringLiteral("exportResultView"));
    view->setTextFormat(Qt::PlainText);
    theme().bodyMedium.withColor(theme().scheme.secondary).withWeight(QFont::Bold).applyTo(view);
    resultInner->addWidget(view);
    resultCol->addWidget(resultRow);

    // Leads to the same guide page as the row at the top, offered here because garbled text is
    // noticed only after the file has been opened.
    auto* link = new TapArea(_resultBox);
    link->setObjectName(QStringLiteral("exportMistranslateLink"));
    auto* linkRow = new QHBoxLayout(link);
    linkRow->setContentsMargins(0, 0, 4, 0);
    linkRow->addStretch(1);
    auto* linkText = new QLabel(s.export_file_mistranslate(), link);
    linkText->setTextFormat(Qt::PlainText);
    buildHintTextStyle(std::nullopt, 12).applyTo(linkText);
    QFont f = linkText->font();
    f.setUnderline(true);
    linkText->setFont(f);
    linkRow->addWidget(linkText);
    link->setOnTap([this] { _openGuide(); });
    resultCol->addWidget(link);
    col->addWidget(_resultBox);

    col->addSpacing(24);
    // Takes its loading state from _exporting through _refresh, and is hidden for good once a file
    // is written.
    _startButton = new ProcessButton(s.export_start(), [this] { startExport(); }, {}, content);
    _startButton->setObjectName(QStringLiteral("exportStartButton"));
    col->addWidget(_startButton);
    col->addStretch(1);
    return content;
}

// Derives everything visible from the members, so a setter only has to store its value and call
// this. It can be repeated at any time, and does nothing before _setup has built the widgets.
void ExportPage::_refresh() {
    if (!_loaded) return;
    const S s = S::of();
    // The members hold plain labels, while text and colour are set together with the arrow by the
    // ValueTrailing around them. The cast finds it, as each label was created with that widget as
    // its parent.
    auto setValue = [](QLabel* label, const QString& text, bool chosen) {
        if (auto* trailing = dynamic_cast<export_page_detail::ValueTrailing*>(label->parentWidget()))
            trailing->set(text, chosen);
    };
    if (_bookValue) setValue(_bookValue, _book ? _book->name.value_or(QString()) : s.common_to_select(), _book.has_value());

    // Three cases: no filter gives the prompt to select; a filter with a range gives both dates
    // joined by a tilde; one without a range, or one that isLast2Year() accepts, gives its title.
    // The range case dereferences start and end, so hasRange() must be tested first.
    QString dateText = s.common_to_select();
    if (_dateFilter) {
        if (_dateFilter->hasRange() && !_dateFilter->isLast2Year())
            dateText = date_utils::format2Date(*_dateFilter->start) + QStringLiteral(" ~ ") +
                       date_utils::format2Date(*_dateFilter->end);
        else
            dateText = DateFilter::getTitle(*_dateFilter);
    }
    setValue(_dateValue, dateText, _dateFilter.has_value());

    QString typesText = s.common_to_select();
    if (_typesFilter) {
        if (_typesFilter->isAll()) {
            typesText = s.all();
        } else {
            // Walking the sheet's options puts the names in the sheet's order, whatever order they
            // were tapped in.
            QStringList names;
            for (int type : ExportBillTypeSheet::options())
                if (_typesFilter->contains(type)) names << Bill::getBillTitle(type, false);
            typesText = names.join(QLatin1Char(','));
        }
    }
    setValue(_typesValue, typesText, _typesFilter.has_value());

    // front() relies on a filter that isn't \"all\" holding at least one asset; setAccount adds
    // one before it stores the filter. An account without a name shows as empty text.
    QString accountText = s.common_to_select();
    if (_accountsFilter)
        accountText = _accountsFilter->isAll() ? s.all() : _accountsFilter->assets.front().name.value_or(QString());
    setValue(_accountValue, accountText, _accountsFilter.has_value());

    // The result card and the start button exclude each other, both following _filePath.
    _resultBox->setVisible(_filePath.has_value());
    _startButton->setVisible(!_filePath);
    _startButton->setLoading(_exporting);
    if (_filePath) {
        _resultTitle->setText(s.export_result() + QStringLiteral("(") + QString::number(_exportedCount) +
                              s.common_tiao() + QStringLiteral(")"));
        const QString path = QDir::toNativeSeparators(*_filePath);
        _resultPath->setText(DeviceUtils::isPCDevice() ? s.export_file_path() + QStringLiteral(": ") + path : path);
    }
}

void ExportPage::setBook(const Book& book) {
    _book = book;
    _refresh();
}

void ExportPage::setDateFilter(const DateFilter& filter) {
    _dateFilter = filter;
    _refresh();
}

// An empty optional is a valid answer: it is what the sheet returns when confirmed without a
// choice. The row then shows the prompt again and startExport adds no type filter.
void ExportPage::setTypesFilter(const std::optional<TypesFilter>& filter) {
    _typesFilter = filter;
    _refresh();
}

// Starts from a new filter each time, so a second choice replaces the first instead of adding to
// it.
void ExportPage::setAccount(const Asset& account) {
    AssetsFilter filter(true);
    filter.add(account);
    _accountsFilter = filter;
    _refresh();
}

void ExportPage::_openGuide() { openWebPage(this, S::of().export_guide_title(), export_page_detail::guideUrl()); }

void ExportPage::_chooseBook() {
    QPointer<ExportPage> self(this);
    ExportRoutes::instance().chooseBook(this, S::of().export_book(), _book ? _book->bookId : 0, [self](const Book& b) {
        if (self) self->setBook(b);
    });
}

// The callback guards the page and the sheet separately, because either may be gone when it runs.
// The current filter is copied, so the panel doesn't depend on the page's member staying alive.
void ExportPage::_chooseDate() {
    QPointer<ExportPage> self(this);
    const std::optional<DateFilter> current = _dateFilter;
    showSheet(this, [self, current](QWidget* sheet) -> QWidget* {
        QPointer<QWidget> context(sheet);
        auto* panel = new DateFilterPanel(
            current,
            [self, context](const DateFilter& chosen) {
                if (self) self->setDateFilter(chosen);
                if (context) closeRoute(context);
            },
            false, sheet);
        panel->setObjectName(QStringLiteral("exportDatePanel"));
        panel->setShown(true);
        return panel;
    });
}

// The type sheet doesn't close itself, so the callback has to close the route after storing the
// answer.
void ExportPage::_chooseTypes() {
    QPointer<ExportPage> self(this);
    const std::optional<TypesFilter> current = _typesFilter;
    showSheet(this, [self, current](QWidget* sheet) -> QWidget* {
        QPointer<QWidget> context(sheet);
        return new ExportBillTypeSheet(
            S::of().export_bill_type(), current,
            [self, context](std::optional<TypesFilter> chosen) {
                if (self) self->setTypesFilter(chosen);
                if (context) closeRoute(context);
            },
            sheet);
    });
}

void ExportPage::_chooseAccount() {
    QPointer<ExportPage> self(this);
    // The callback is created before show() returns the route it must close. Both sides share this
    // holder: it is empty at first, gets the route by the assignment below, and is read when the
    // callback runs. The QPointer inside turns null if the route has been destroyed by then.
    auto sheet = std::make_shared<QPointer<OverlayRoute>>();
    ChooseAssetSheetWidget::Options options;
    options.title = S::of().export_account();
    options.assetStatus = -1;
    *sheet = ChooseAssetSheetWidget::show(
        this,
        [self, sheet](std::optional<Asset> asset) {
            if (*sheet) (*sheet)->close();
            // No asset means nothing was chosen: the sheet closes and the earlier account stays.
            if (self && asset) self->setAccount(*asset);
        },
        options);
}

void ExportPage::startExport() {
    // A written file ends the screen's exporting: it shows that file from then on.
    if (_exporting || _filePath) return;
    // The stamp is set in _finishRun, and only when bills arrived. A run that found nothing can be
    // repeated at once, while one that fetched bills but failed afterwards has to wait out the
    // interval.
    const qint64 now = Clock::nowMs();
    if (_lastExportStamp > 0 && now - _lastExportStamp < kMinRunIntervalMs) {
        functions::toast(QStringLiteral("操作太频繁，请稍后重试"));
        return;
    }
    // Set before the coroutine starts, so a second tap during the fetch returns at the guard
    // above. Each way out of _run that still has a live page must clear it, or the button would
    // keep loading.
    _exporting = true;
    _refresh();
    // The pointers refer to the page's own members, so they are used only for the snapshot below,
    // which is taken before _run is entered. The coroutine gets that result and never these
    // pointers. With no filter chosen the list is empty.
    std::vector<const BaseFilter*> filters;
    if (_dateFilter) filters.push_back(&*_dateFilter);
    if (_typesFilter) filters.push_back(&*_typesFilter);
    if (_accountsFilter) filters.push_back(&*_accountsFilter);
    unawaited(_run(QPointer<ExportPage>(this), AccountManager::userId(), _book ? _book->bookId : -1,
                   export_fetch::snapshot(filters)));
}

// Takes its parameters by value, since they must outlive the call across the suspension; the page
// is reached only through the guarded pointer. The uid is the one that started the run, so a
// change of account during the fetch can be noticed.
QCoro::Task<> ExportPage::_run(QPointer<ExportPage> self, QString uid, qint64 bookId,
                               std::vector<export_fetch::FilterText> filters) {
    // A closed screen asks for no further pages, and neither does a user
    // who left: the bills are that user's alone.
    auto wanted = [self, uid] { return self && !self->isEnded() && AccountManager::isSignedIn(uid); };
    // Each page becomes the file's rows as it arrives: a book of a hundred
    // thousand bills is held as its rows, never as a list of its bills.
    auto rows = std::make_shared<CsvRows>();
    // The rows are shared between this callback, which is moved into the fetch, and the code after
    // the wait, which still needs them.
    auto take = [rows](const std::vector<Bill>& bills) {
        for (const Bill& bill : bills) rows->add(bill);
    };
    const export_fetch::Outcome outcome =
        co_await export_fetch::fetchAllPages(uid, bookId, std::move(filters), std::move(wanted), std::move(take));
    // The page may have been destroyed during the wait, so this comes before any access through
    // self.
    if (!self || self->isEnded()) co_return;
    // The sign-in is checked again because the user may have left after the last page was asked
    // for, in which case the outcome isn't marked as abandoned.
    if (outcome.abandoned || !AccountManager::isSignedIn(uid)) {
        // Nothing is written, nor told to whoever is signed in now.
        self->_exporting = false;
        self->_refresh();
        co_return;
    }
    self->_finishRun(outcome, *rows);
}

// Turns the outcome into one message or a file, then ends the run. Failure is tested before the
// count, so a fetch that broke off after 200 bills is reported as failed and saves nothing, and
// one that broke off at 0 isn't mistaken for an empty result.
void ExportPage::_finishRun(const export_fetch::Outcome& outcome, const CsvRows& rows) {
    const S s = S::of();
    bool written = false;
    if (outcome.bills > 0) _lastExportStamp = Clock::nowMs();
    if (outcome.failed) {
        // Part of the book is missing: a file of it would pass for the whole.
        // Without a network that is what the user can mend, so it is named.
        functions::toast(outcome.unreachable ? s.export_failed_network() : s.export_failed());
    } else if (outcome.bills == 0) {
        functions::toast(s.common_no_data());
    } else if (saveData(rows)) {
        written = true;
    } else {
        functions::toast(s.export_failed());
    }
    // Cleared on every path through this method. The _refresh at the end then shows the result
    // card if saveData set _filePath, or brings the start button back for another try.
    _exporting = false;
    _exportedCount = int(outcome.bills);
    if (written && DeviceUtils::isPCDevice()) functions::toast(s.export_finished());
    _refresh();
}

// Returns the path written, and also stores it in _filePath, which is what switches the screen to
// its result state. On failure _filePath is left untouched and the result is empty.
std::optional<QString> ExportPage::saveData(const CsvRows& rows) {
    const std::optional<QString> folder = DeviceUtils::getFileSaveDirectory();
    // Read once, so all attempts build their name from the same second and differ only in what
    // freshExportPath finds free.
    const qint64 now = Clock::nowSec();
    // A name taken between choosing it and creating it (a file, a link) sends
    // the export on to the next free one.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::optional<QString> path = export_file::freshExportPath(folder, now);
        if (!path) {
            qDebug() << "export: no folder for the file";
            return std::nullopt;
        }
        const std::unique_ptr<CsvExporter> exporter = ExportFactory::getExporter(*path);
        // Success needs both the exporter's word and a file that is really there.
        if (exporter->exportRows(rows) && QFileInfo::exists(*path)) {
            _filePath = path;
            return path;
        }
        // Only a taken name is worth another attempt. Any other failure would meet the same folder
        // again, so the loop ends early; kNameAttempts bounds the retries.
        if (!exporter->nameWasTaken()) break;
    }
    qDebug() << "export: writing the file failed";
    return std::nullopt;
}

// Tries the file first and its folder only if that launch fails, as the second call is skipped
// after a success. The message with the path appears when there is no launcher or both launches
// fail.
void ExportPage::startShareFile() {
    if (!_filePath) return;
    // The file, else its folder; a desktop without either opener still
    // learns where the file is.
    auto* opener = Platform::urlLauncher();
    if (opener && (opener->launch(QUrl::fromLocalFile(*_filePath)) ||
                   opener->launch(QUrl::fromLocalFile(QFileInfo(*_filePath).absolutePath()))))
        return;
    functions::toast(S::of().export_file_saved_at() + QDir::toNativeSeparators(*_filePath), 5000);
}
