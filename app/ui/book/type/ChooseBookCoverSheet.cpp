/*
 * Offers book covers as a grid and hands the tapped one to a callback. The list comes from a JSON
 * array in the key-value table, or from the server when that array is empty or too old; a fetched
 * list is written back and its time recorded. The list keeps the texts as the server sent them,
 * and they become full addresses only when the cells are built. A tap ends in the choose callback
 * or, by way of a tips sheet, in the upload callback.
 */
#include "ui/book/type/ChooseBookCoverSheet.h"

#include "bean/KeyValue.h"
#include "build_settings.h"
#include "core/ApiConfigs.h"
#include "core/json.h"
#include "core/network/api/BookAPI.h"
#include "database/KVDao.h"
#include "generated/l10n.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/book/widget/BookGridWidget.h"
#include "ui/image/PictureView.h"
#include "ui/image/UploadImageTipsSheet.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/TapArea.h"
#include "utils/functions.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>
#include <QPainter>
#include <QRegularExpression>

namespace book_cover_detail {

constexpr int kCoverGap = 8;

// The two parts are joined as they stand, so the host constant has to end with the separating
// slash.
QString uploadSampleAddress() {
    return QString::fromUtf8(build_settings::kPublicImageHost) + QStringLiteral("cover/upload_sample.jpg");
}

// One cell: a picture (cover or upload sample) or the plain-cover card,
// with an optional centred text over it.
class CoverCell : public TapArea {
public:
    enum class Kind { Picture, Plain, Upload };

    // Only the picture kinds get a PictureView and keep the address; for a plain cell _picture
    // stays null, which resizeEvent relies on. Loading does not start here, because the cell has
    // no final width yet.
    CoverCell(Kind kind, const QString& address, QWidget* parent = nullptr) : TapArea(parent), _kind(kind) {
        setCursor(Qt::PointingHandCursor);
        if (kind != Kind::Plain) {
            _picture = new PictureView(PictureView::Fit::Cover, this);
            _picture->setCornerRadius(8);
            _picture->setBusyShown(false);
            _picture->setErrorText([](const QString&) { return QString(); });
            // The picture fills the whole cell, so without this it would take the clicks meant for
            // the cell's tap handler.
            _picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            if (kind == Kind::Upload) {
                // Black at 153 of 255, which is 60 percent, keeps the white text readable over the
                // sample.
                _picture->setOverlay(QColor(0, 0, 0, 153));
                // Dark also before the sample picture arrives, under its white text.
                _picture->setBackground(QColor(0x45, 0x45, 0x45));
            }
            _address = address;
        }
        // A picture cell keeps an empty text, which makes cellWithText skip the label; its
        // accessible name is set where the grid is filled.
        if (kind != Kind::Picture) {
            _text = kind == Kind::Plain ? S::of().book_cover_empty() : S::of().upload_image();
            setAccessibleName(_text);
        }
    }

    PictureView* picture() const { return _picture; }
    QString text() const { return _text; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        TapArea::resizeEvent(e);
        if (!_picture || width() <= 0) return;
        _picture->setGeometry(rect());
        // Decoded at the cell's width, never at the picture's full size.
        _picture->setDecodeWidth(width());
        // The first resize with a real width starts the load. Later resizes change only geometry
        // and decode width, as the address is already the wanted one.
        if (_picture->address() != _address) _picture->showAddress(_address);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& t = theme();
        if (_kind == Kind::Plain) {
            BoxDecoration card = buildCardBg({.bgColor = t.cardColor});
            card.border = BorderSide{.color = t.dividerColor, .width = 2};
            // Drawn one pixel inside each edge: a cell of 100 by 40 gets a card of 98 by 38.
            card.paint(p, QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

private:
    Kind _kind;
    QString _address;
    QString _text;
    PictureView* _picture = nullptr;
};

// The text of a plain or upload cell, above the picture.
QWidget* cellWithText(CoverCell* cell, bool onPicture) {
    // Returns the same cell in either case, so callers can add the result to the grid directly.
    // The label becomes a child of the cell and is deleted with it.
    if (cell->text().isEmpty()) return cell;
    auto* label = new QLabel(cell->text(), cell);
    label->setObjectName(QStringLiteral("coverCellText"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto& t = theme();
    t.bodyMedium.withWeight(QFont::Bold).withColor(onPicture ? QColor(Qt::white) : t.scheme.onSurface).applyTo(label);
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    // Label and picture are siblings in the cell, and the picture is not in the layout; stacking
    // order alone keeps the text visible.
    label->raise();
    return cell;
}

}  // namespace book_cover_detail

// The grid is created without a parent here and is handed out through rowsView. An empty onUpload
// is allowed and leaves out the upload cell.
ChooseBookCoverSheet::ChooseBookCoverSheet(std::function<void(const QString&)> onChoose,
                                           std::function<void()> onUpload, QWidget* parent)
    : AbsListSheet<QString>({}, std::nullopt, parent), _onChoose(std::move(onChoose)), _onUpload(std::move(onUpload)) {
    setObjectName(QStringLiteral("chooseBookCoverSheet"));
    _grid = new BookGridWidget(book_cover_detail::kCoverGap);
    _grid->setObjectName(QStringLiteral("bookCoverGrid"));
    _grid->setContentsMargins(12, 12, 12, 12);
}

std::optional<QString> ChooseBookCoverSheet::coverAddress(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (text.startsWith(QLatin1String("https://"))) return text;
    if (scheme.match(text).hasMatch()) return std::nullopt;
    if (text.isEmpty()) return std::nullopt;
    return ApiConfigs::getCoverImageHost() + text;
}

// A missing row, a null value or JSON that is not an array all give an empty list, which
// needRefresh treats as a reason to fetch. Array items that are not strings are skipped.
QCoro::Task<std::optional<ChooseBookCoverSheet::List>> ChooseBookCoverSheet::loadFromDB() {
    List covers;
    const auto row = KVDao().findById(Json(kStoreKey));
    if (!row || !row->value) co_return covers;
    const Json list = jsonutil::parseOrDiscard(*row->value);
    if (!list.is_array()) co_return covers;
    for (const Json& item : list)
        if (item.is_string()) covers.push_back(QString::fromStdString(item.get<std::string>()));
    co_return covers;
}

QCoro::Task<bool> ChooseBookCoverSheet::needRefresh(std::optional<List> local) {
    // An empty list is fetched again whatever time was recorded, so a server answer without covers
    // does not block the next attempt.
    if (!local || local->empty()) co_return true;
    co_return functions::isExpired(QString::fromLatin1(kRefreshKey), kRefreshIntervalMs);
}

QCoro::Task<std::optional<ChooseBookCoverSheet::List>> ChooseBookCoverSheet::loadFromAPI() {
    const APIResult result = co_await BookAPI().coverList();
    // Leaving here on failure keeps both the stored list and the recorded refresh time as they
    // were.
    if (!result.isSuccess()) co_return std::nullopt;
    const auto* answer = result.dataAs<std::vector<QString>>();
    List covers = answer ? *answer : List();
    Json stored = Json::array();
    for (const QString& c : covers) stored.push_back(c.toStdString());
    KeyValue row;
    row.key = QString::fromLatin1(kStoreKey);
    row.value = jsonutil::dumpQ(stored);
    // A failed write is only logged; the fetched covers are still returned for display.
    if (!KVDao().insertOrReplace(row)) qDebug() << "book covers: the fetched list was not stored";
    functions::recordExpire(QString::fromLatin1(kRefreshKey));
    co_return covers;
}

// The cells are built together in showRowsInView, so there is no widget per item.
QWidget* ChooseBookCoverSheet::buildItem(const QString&, int) { return nullptr; }

QWidget* ChooseBookCoverSheet::rowsView() { return _grid; }

// Builds the cells in the order upload, plain, covers. With an upload handler and three usable
// covers that makes five cells, so three rows of two columns. An empty list yields no cells at
// all, not even the plain one.
void ChooseBookCoverSheet::showRowsInView() {
    using book_cover_detail::CoverCell;
    QList<QWidget*> cells;
    const List& covers = shownList();
    if (!covers.empty()) {
        if (_onUpload) {
            auto* upload = new CoverCell(CoverCell::Kind::Upload, book_cover_detail::uploadSampleAddress());
            upload->setObjectName(QStringLiteral("coverUploadCell"));
            upload->setOnTap([this] { _startUpload(); });
            cells << book_cover_detail::cellWithText(upload, true);
        }
        auto* plain = new CoverCell(CoverCell::Kind::Plain, QString());
        plain->setObjectName(QStringLiteral("coverPlainCell"));
        plain->setOnTap([this] {
            // The handler may close and delete this sheet, and _onChoose with it; the local copy
            // stays alive until the call returns.
            const auto callback = _onChoose;
            if (callback) callback(QStringLiteral("-"));
        });
        cells << book_cover_detail::cellWithText(plain, false);
        for (const QString& text : covers) {
            const std::optional<QString> address = coverAddress(text);
            if (!address) continue;
            auto* cell = new CoverCell(CoverCell::Kind::Picture, *address);
            cell->setObjectName(QStringLiteral("coverCell"));
            cell->setAccessibleName(*address);
            // The resolved address is captured by value, so the caller receives the full address
            // and not the server's short name.
            const QString chosen = *address;
            cell->setOnTap([this, chosen] {
                const auto callback = _onChoose;
                if (callback) callback(chosen);
            });
            cells << cell;
        }
    }
    _grid->setTiles(cells, 2, kCellRatio);
}

void ChooseBookCoverSheet::_startUpload() {
    // The tips sheet's callback runs later, when this sheet may already be gone; the guarded
    // pointer then reads null and no upload starts.
    QPointer<ChooseBookCoverSheet> self(this);
    showSheet(this, [self](QWidget* parent) -> QWidget* {
        return new UploadImageTipsSheet(
            [self] {
                if (!self) return;
                // The cover sheet goes too; the form's own flow runs after.
                const auto upload = self->_onUpload;
                // The handler was copied beforehand because closing the route may delete this
                // sheet together with _onUpload.
                closeRoute(self);
                if (upload) upload();
            },
            parent);
    });
}
