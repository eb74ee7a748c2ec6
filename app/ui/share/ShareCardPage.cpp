/*
 * Offers a year card at the turn of the year, shows it and turns it into a PNG for saving or
 * sharing. The entry widget opens the page, whose first load waits one turn of the event loop,
 * computes the figures once and reveals the action buttons. Switching totals or theme only changes
 * the page's state and builds a new card widget from the kept figures. Save and share both go
 * through the same capture step, which grabs the current card and reports its own failures, while
 * a busy flag keeps a second image from starting.
 */
#include "ui/share/ShareCardPage.h"

#include "core/Clock.h"
#include "core/platform/PlatformServices.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/common/SheetTitleWidget.h"
#include "ui/theme/AppTheme.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"
#include "utils/file_write.h"
#include "utils/functions.h"
#include "utils/log_event_handler.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Bounded so a folder full of old cards cannot keep the loop going.
constexpr int kShareCardMaxNameTries = 1000;
constexpr int kShareCardMaxWidth = 400;

void shareCardChooseDirectory(QWidget* parent, ShareCardServices::OnDirectory done) {
    // A non-modal dialog: no nested event loop on the UI thread.
    auto* dialog = new QFileDialog(parent, S::of().common_save());
    // The dialog outlives this call, so it must free itself once it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    // Choosing a folder and cancelling arrive as different signals, so both are connected, and a
    // cancel is passed on as an empty optional. The caller relies on an answer in either case to
    // clear its waiting flag.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done](const QString& dir) { done(dir); });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [done] { done(std::nullopt); });
    dialog->open();
}

void shareCardLogEvent(const char* type, const QString& theme) {
    Json params = Json::object();
    params["type"] = type;
    params["theme"] = theme.toStdString();
    unawaited(log_event_handler::logEvent(QStringLiteral("ShareYearCard"), params));
}

// "Velmora_2025_1735603200.png" -> "Velmora_2025_1735603200 (2).png".
QString shareCardNumberedName(const QString& name, int n) {
    if (n <= 1) return name;
    // Drops the four characters of ".png" so that the number lands before the extension; the name
    // must therefore end in ".png". The first try keeps the plain name and numbering starts at 2.
    const QString stem = name.chopped(4);
    return stem + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").png");
}

}  // namespace

ShareCardServices& ShareCardServices::instance() {
    // One mutable instance for the whole process: replacing its function changes the folder
    // chooser for every page that saves afterwards.
    static ShareCardServices services = defaults();
    return services;
}

ShareCardServices ShareCardServices::defaults() { return {shareCardChooseDirectory}; }

// ---- entry ----

ShareCardEntryWidget::ShareCardEntryWidget(ShareCardParams params, const DateFilter& date, QWidget* parent)
    : QWidget(parent), _params(std::move(params)), _offered(isOffered(date, Clock::now())) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    if (!_offered) {
        // An entry that is not offered stays in its parent's layout with no height, and its button
        // pointer stays null. The decision is taken once, at construction, and does not follow the
        // clock.
        setFixedHeight(0);
        return;
    }
    QPointer<ShareCardEntryWidget> self(this);
    auto* button = new VLSecondaryButton(S::of().share_card_year_entry(), [self] {
        if (self) gotoPage(self, new ShareCardPage(self->_params));
    }, {}, this);
    button->setObjectName(QStringLiteral("shareCardEntryButton"));
    _button = button;
    col->addWidget(button);
}

// The card's year and the season are checked separately. On 28 December 2025 the filter year 2025
// is offered and 2026 is not; on 5 January 2026 both are; on 27 December no year is. Filters that
// are not in year mode are refused whatever the date.
bool ShareCardEntryWidget::isOffered(const DateFilter& date, const QDateTime& now) {
    const QDate today = now.date();
    if (!date.isYearMode() || date.year > today.year()) return false;
    return today.month() == 1 || (today.month() == 12 && today.day() >= 28);
}

// ---- page ----

ShareCardPage::ShareCardPage(ShareCardParams params, QWidget* parent)
    : BasePage(parent), _params(std::move(params)), _theme(YearCardTheme::getTheme(0)) {
    setObjectName(QStringLiteral("shareCardPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    AppBarOptions bar;
    _barSpinner = new ActivityIndicator(this, 16);
    _barSpinner->setObjectName(QStringLiteral("shareCardBusy"));
    _barSpinner->hide();
    bar.titleWidget = _barSpinner;
    bar.centerTitle = true;
    bar.withDivider = false;
    col->addWidget(AppTheme::buildAppBar(this, QString(), bar));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("shareCardScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _cardHolder = new QWidget(scroll);
    auto* holder = new QVBoxLayout(_cardHolder);
    holder->setContentsMargins(16, 16, 16, 16);
    _loadingSpinner = new ActivityIndicator(_cardHolder, 28);
    _loadingSpinner->setObjectName(QStringLiteral("shareCardLoading"));
    holder->addStretch(1);
    holder->addWidget(_loadingSpinner, 0, Qt::AlignCenter);
    auto* cardRow = new QHBoxLayout();
    cardRow->addStretch(1);
    _cardBox = new QVBoxLayout();
    // The card's column gets 100 of 102 stretch parts, so it takes nearly the full row on a narrow
    // window, while the card's own maximum width keeps it centred on a wide one.
    cardRow->addLayout(_cardBox, 100);
    cardRow->addStretch(1);
    holder->addLayout(cardRow);
    holder->addStretch(1);
    scroll->setWidget(_cardHolder);
    col->addWidget(scroll, 1);

    _actions = new QWidget(this);
    _actions->setObjectName(QStringLiteral("shareCardActions"));
    auto* row = new QHBoxLayout(_actions);
    row->setContentsMargins(12, 8, 12, 12);
    row->setSpacing(12);
    const S s = S::of();
    const struct {
        QString text;
        const char* name;
        void (ShareCardPage::*action)();
    } buttons[] = {{s.share_card_data(), "shareCardData", &ShareCardPage::_toggleData},
                   {s.common_theme(), "shareCardTheme", &ShareCardPage::_toggleStyle},
                   {s.common_share(), "shareCardShare", &ShareCardPage::_onShare},
                   {s.common_save(), "shareCardSave", &ShareCardPage::_onSave}};
    row->addStretch(1);
    for (const auto& b : buttons) {
        ActionItem item;
        item.text = b.text;
        QPointer<ShareCardPage> self(this);
        // Copied out of the loop's entry, because the table is local to the constructor and the
        // button runs the action long after it is gone.
        auto action = b.action;
        item.onPressed = [self, action] {
            if (self) (self.data()->*action)();
        };
        auto* button = new ListSheetActionButton(item, _actions);
        button->setObjectName(QString::fromLatin1(b.name));
        row->addWidget(button);
    }
    row->addStretch(1);
    // Hidden until the figures are loaded, since there is no card to act on before that.
    _actions->hide();
    col->addWidget(_actions);
}

void ShareCardPage::onStart() {
    // The bar and the spinner show first; the figures follow.
    QPointer<ShareCardPage> self(this);
    // With the page as context object the timer is dropped if the page is destroyed before it
    // fires.
    QTimer::singleShot(0, this, [self] {
        if (self) self->_load();
    });
}

void ShareCardPage::_load() {
    YearCardConfig figures = YearCardConfig::fromTimeRangeStat(_params.year, _params.statistics);
    figures.loadInstallments(_params.books);
    // The mode is the page's own state, so a choice made before loading finished is carried into
    // the figures.
    figures.dataMode = _dataMode;
    _figures = figures;
    _loadingSpinner->hide();
    _actions->show();
    _rebuildCard();
}

void ShareCardPage::_rebuildCard() {
    // A toggle that comes before loading changes only the page's state; the first build then picks
    // it up.
    if (!_figures) return;
    if (_card) {
        // The old card is deleted only when control returns to the event loop. Hiding it first
        // takes it out of the layout at once, so the two cards do not share the column meanwhile.
        _card->hide();
        _card->deleteLater();
    }
    _figures->dataMode = _dataMode;
    _card = new YearCardWidget(*_figures, _theme, _cardHolder);
    _card->setMaximumWidth(kShareCardMaxWidth);
    _cardBox->addWidget(_card, 0, Qt::AlignHCenter);
    _card->show();
}

void ShareCardPage::_setBusy(bool busy) {
    _busy = busy;
    _barSpinner->setVisible(busy);
}

void ShareCardPage::_toggleData() {
    _dataMode = _dataMode == YearCardConfig::DATA_MODE_WITH_TOTALS ? YearCardConfig::DATA_MODE_WITHOUT_TOTALS
                                                                   : YearCardConfig::DATA_MODE_WITH_TOTALS;
    _rebuildCard();
}

void ShareCardPage::_toggleStyle() {
    // The index just grows; getTheme wraps it round to the first theme.
    ++_themeIndex;
    _theme = YearCardTheme::getTheme(_themeIndex);
    _rebuildCard();
}

QString ShareCardPage::imageFileName(const QDateTime& now) {
    return S::of().app_name() + QLatin1Char('_') + QString::number(now.date().year()) + QLatin1Char('_') +
           QString::number(now.toSecsSinceEpoch()) + QStringLiteral(".png");
}

std::optional<QString> ShareCardPage::_capturePNG(const QString& directory) {
    if (!_card) return std::nullopt;
    // The name is taken once, so the numbered tries all share one timestamp and differ only in
    // their suffix.
    const QString name = imageFileName(Clock::now());
    const QDir dir(directory);
    // The file is made here, never opened over an existing one.
    for (int n = 1; n <= kShareCardMaxNameTries; ++n) {
        const QString path = dir.filePath(shareCardNumberedName(name, n));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            // A name already taken leads to the next number. Any other failure, such as a folder
            // without write access, would repeat for every name, so the loop ends there and the
            // failure toast follows.
            if (file.exists()) continue;
            qWarning() << "year card: the image file could not be made:" << file.errorString();
            break;
        }
        const QPixmap image = _card->grab();
        const bool written = !image.isNull() && image.save(&file, "PNG") && file_write::settle(file);
        file.close();
        if (written) return path;
        // The file was created by this call, so removing it after a failed write leaves no partial
        // image and touches nobody else's file.
        file.remove();
        break;
    }
    functions::toast(S::of().share_card_image_failed());
    return std::nullopt;
}

void ShareCardPage::_onSave() {
    // The choosing flag covers the time the folder dialog is open, when the page is not yet busy;
    // without it a second press would open a second dialog.
    if (_busy || _choosing || !_card) return;
    ShareCardServices::OnDirectory done = [self = QPointer<ShareCardPage>(this)](std::optional<QString> directory) {
        if (!self) return;
        self->_choosing = false;
        if (directory && !directory->isEmpty()) self->_saveInto(*directory);
    };
    const auto& choose = ShareCardServices::instance().chooseDirectory;
    if (!choose) return;
    // Set before the call, because a replaced chooser may answer at once. Set afterwards, it would
    // overwrite the reset made by the answer and block saving for good.
    _choosing = true;
    choose(this, std::move(done));
}

void ShareCardPage::_saveInto(const QString& directory) {
    // Checked again because the folder arrives later than the button press and a share may have
    // begun in between.
    if (_busy) return;
    _setBusy(true);
    const std::optional<QString> path = _capturePNG(directory);
    // The attempt is logged whether or not an image was written. Only success is announced here,
    // as a failed capture has already shown its toast.
    shareCardLogEvent("save", _theme.name);
    if (path) functions::toast(S::of().share_card_save_success_pc());
    _setBusy(false);
}

void ShareCardPage::_onShare() {
    if (_busy || !_card) return;
    // A private folder of its own: only this user can read the image, and
    // it goes when the share call returns.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("velmora-share-XXXXXX")));
    // The owner's execute right is what allows entering the folder; without it the image could not
    // be created inside.
    if (!dir.isValid() || !QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                 QFileDevice::ExeOwner)) {
        functions::toast(S::of().common_share_failed());
        return;
    }
    _setBusy(true);
    const std::optional<QString> path = _capturePNG(dir.path());
    shareCardLogEvent("share", _theme.name);
    // Without a path the capture has already told the user, so only a missing share service or a
    // refused share is reported here.
    if (path) {
        ISharing* sharing = Platform::sharing();
        if (!sharing || !sharing->shareFile(*path, S::of().common_share())) {
            functions::toast(S::of().common_share_failed());
        }
    }
    _setBusy(false);
}
