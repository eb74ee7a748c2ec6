/*
 * Builds the month card in layers: paintEvent draws the ground, the picture view lies over it, and
 * _rebuild puts the texts and the book chip on top. The constructor, cover() and the book event
 * run through _rebuild, which calls _showCover to hide, show or load the picture; a resize calls
 * _showCover alone. Ground, picture and text colours each ask showsPicture() when they are made,
 * so no flag is stored. The month's figures are copied in at construction and stay as they were
 * then.
 */
#include "ui/home/month/MainHeaderWidget.h"

#include "account/AccountManager.h"
#include "bean/Book.h"
#include "book/BookManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/month/month_logic.h"
#include "ui/image/PictureView.h"
#include "ui/theme/FontConfigs.h"
#include "ui/home/month/month_rows.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

MainHeaderWidget::MainHeaderWidget(const MonthBillList& monthList, std::optional<QString> cover, bool preview,
                                   QWidget* parent)
    : BasePage(parent), _list(monthList), _cover(std::move(cover)), _preview(preview) {
    setObjectName(QStringLiteral("mainHeader"));
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    auto* outer = new QVBoxLayout(this);
    // These 12 pixels are the gap above the card. heightForWidth, paintEvent and the picture's
    // geometry count the same 12, so they have to change together.
    outer->setContentsMargins(0, 12, 0, 0);
    _picture = new PictureView(PictureView::Fit::Cover, this);
    _picture->setObjectName(QStringLiteral("headerCover"));
    _picture->setCornerRadius(12);
    _picture->setBusyShown(false);
    // A cover that cannot be loaded leaves the tint, with no error text.
    _picture->setErrorText([](const QString&) { return QString(); });
    _picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    _rebuild();
}

// The gap plus the card at its ratio, cut to whole pixels: 360 wide gives 360 / 2.4786 = 145.2, so
// 145 + 12 = 157.
int MainHeaderWidget::heightForWidth(int w) const { return 12 + int(w / kRatio); }

void MainHeaderWidget::resizeEvent(QResizeEvent* e) {
    BasePage::resizeEvent(e);
    // Hold the card's ratio also inside layouts that ignore height-for-width.
    const int h = heightForWidth(width());
    // setFixedHeight also sets the minimum, so the minimum tells which height was fixed last.
    // Without this test the resize it causes would fix the height again for nothing.
    if (minimumHeight() != h) setFixedHeight(h);
    _picture->setGeometry(0, 12, width(), qMax(0, height() - 12));
    _showCover();
}

QSize MainHeaderWidget::sizeHint() const { return {360, heightForWidth(360)}; }

void MainHeaderWidget::cover(const std::optional<QString>& address) {
    _cover = address;
    _rebuild();
}

// Worked out on each call from the login state, the card's own cover and the current book; the
// picture view takes up a changed result at the next _showCover.
QString MainHeaderWidget::chosenCover() const {
    return home_month::headerCover(AccountManager::isLogin(), _cover, BookManager::bookManager().currentBook());
}

bool MainHeaderWidget::showsPicture() const { return home_month::showsPicture(chosenCover()); }

BasePage::EventMap MainHeaderWidget::initEventBus() {
    return {{QStringLiteral("book.submit"), [this](const EventPayload& p) {
                 // The pointer form of any_cast gives null for a payload of another type instead
                 // of throwing, so such an event is ignored.
                 const Book* b = std::any_cast<Book>(&p);
                 if (b && b->bookId == BookManager::bookManager().getCurrentBookId()) _rebuild();
             }}};
}

void MainHeaderWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0, 12, 0, 0);
    const auto& t = themeProvider().current();
    if (!showsPicture()) {
        buildCardBg({.bgColor = t.cardColor, .cornerSize = 12}).paint(p, card);
        return;
    }
    // Until the cover picture is here (or when it cannot be loaded) the card
    // shows a deep tint of the theme in its place; the picture view lies
    // over it.
    QPainterPath clip = roundedPath(card, buildRoundCorner({.size = 12}));
    // The fills below are plain rectangles; the clip rounds them, or square corners would show
    // behind the picture's rounded ones.
    p.setClipPath(clip);
    QLinearGradient g(card.topLeft(), card.bottomRight());
    g.setColorAt(0, t.scheme.secondary.darker(140));
    g.setColorAt(1, t.scheme.secondary.darker(220));
    p.fillRect(card, g);
    // The same overlay as _showCover lays on the picture, so the white texts stand on a ground
    // treated alike before and after the load.
    p.fillRect(card, FontConfigs::getImageOverlay(isDarkTheme()));
}

void MainHeaderWidget::_showCover() {
    if (!showsPicture()) {
        _picture->hide();
        return;
    }
    _picture->setOverlay(FontConfigs::getImageOverlay(isDarkTheme()));
    _picture->lower();
    _picture->show();
    // Decoded at the card's width: only another address, a failed load or a
    // wider card than the one decoded for loads it again (from the cache).
    const QString address = chosenCover();
    // The floor of 360 keeps a narrow card from decoding a small picture: at 200 wide it decodes
    // for 360, a later 350 reuses that, and 500 loads again.
    const int cardWidth = qMax(width(), 360);
    const bool sameAddress = _picture->address() == address && _picture->state() != PictureView::State::Failed;
    if (sameAddress && cardWidth <= _coverDecodeWidth) return;
    // For another address the width may also go down, since it belongs to the picture now held and
    // not to the widest one so far.
    _coverDecodeWidth = cardWidth;
    _picture->setDecodeWidth(cardWidth);
    _picture->showAddress(address);
}

void MainHeaderWidget::_rebuild() {
    if (_content) {
        // deleteLater waits for the event loop, so the old content is hidden at once or it would
        // show together with the new one.
        _content->hide();
        _content->deleteLater();
        _content = nullptr;
    }
    update();
    _showCover();
    // A preview ends here with the picture alone: no texts, no chip and no accessible name.
    if (_preview) return;
    const auto& t = themeProvider().current();
    const bool picture = showsPicture();
    const QColor fg = picture ? QColor(Qt::white) : *t.bodyLarge.color;
    auto* content = new QWidget(this);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* top = new QHBoxLayout();
    top->setContentsMargins(16, 16, 16, 0);
    auto* figures = new QVBoxLayout();
    figures->setSpacing(4);
    auto* label = month_rows::plainLabel(S::of().month_balance(), content);
    (picture ? buildHintTextStyle(QColor(255, 255, 255, 200)) : buildHintTextStyle()).applyTo(label);
    auto* balance = month_rows::plainLabel(home_month::headerBalanceText(_list), content);
    balance->setObjectName(QStringLiteral("headerBalance"));
    TextStyle{.color = fg, .size = 22, .weight = QFont::Bold}.applyTo(balance);
    figures->addWidget(label);
    figures->addWidget(balance);
    top->addLayout(figures);
    top->addStretch(1);
    if (AccountManager::isLogin()) {
        const Book& book = BookManager::bookManager().currentBook();
        auto* chip = new TapArea(content);
        chip->setObjectName(QStringLiteral("bookChip"));
        chip->setAccessibleName(S::of().a11y_book_entry_button());
        chip->setCursor(Qt::PointingHandCursor);
        auto* chipBg = new DecoratedBox(
            BoxDecoration{.color = picture ? QColor(255, 255, 255, 60) : t.pageBackground,
                          .radii = buildRoundCorner({.size = 24})},
            chip);
        auto* chipOuter = new QHBoxLayout(chip);
        chipOuter->setContentsMargins(0, 0, 0, 0);
        chipOuter->addWidget(chipBg);
        auto* chipRow = new QHBoxLayout(chipBg);
        chipRow->setContentsMargins(12, 4, 12, 4);
        // A missing name and an empty one both fall back to the default book name.
        auto* name = month_rows::plainLabel(book.name && !book.name->isEmpty() ? *book.name : S::of().book_default_name(), chipBg);
        name->setObjectName(QStringLiteral("bookChipName"));
        TextStyle{.color = fg, .size = 12}.applyTo(name);
        chipRow->addWidget(name);
        chip->setOnTap([chip] { gotoPage(chip, HomeRoutes::instance().bookList(1)); });
        top->addWidget(chip, 0, Qt::AlignTop);
    }
    col->addLayout(top);
    col->addStretch(1);

    // Over a picture the strip is 20 % black (51 of 255) and repeats the card's radius of 12 at
    // the bottom, so it does not stick out of the corners. On the plain card it is not filled.
    auto* strip = new DecoratedBox(picture ? BoxDecoration{.color = QColor(0, 0, 0, 51),
                                                           .radii = buildRoundCorner({.onlyBottom = true, .size = 12})}
                                           : BoxDecoration{.filled = false},
                                   content);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(16, picture ? 8 : 16, 16, picture ? 8 : 16);
    auto* text = month_rows::plainLabel(home_month::headerStripText(_list), strip);
    text->setObjectName(QStringLiteral("headerStrip"));
    (picture ? TextStyle{.color = QColor(Qt::white)} : t.bodyMedium).applyTo(text);
    // An explicit minimum replaces the label's own, which is as wide as its text; a long strip is
    // cut instead of forcing the card wider.
    text->setMinimumWidth(10);
    stripRow->addWidget(text);
    col->addWidget(strip);

    setAccessibleName(S::of().a11y_home_header_image() + QStringLiteral(": ") + S::of().month_balance() +
                      QLatin1Char(' ') + balance->text() + QLatin1Char(' ') + text->text());
    layout()->addWidget(content);
    _content = content;
}
