/*
 * Shows a card that invites the user to log in, with a greeting, four reasons and buttons for
 * logging in or opening the bill editor. No layout holds the card: the widget reports its own
 * height for a given width and sets the card's geometry on each resize. Measuring and placing
 * share the same width and height helpers, so the space asked for matches the card that is drawn.
 * When a show event finds that the small-phone state has changed, the whole card is rebuilt.
 */
#include "ui/login/LoginTipsWidget.h"

#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/home/HomeRoutes.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/badges.h"
#include "ui/widget/buttons.h"
#include "ui/common/SvgPicture.h"
#include "utils/vibrate.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLabel* loginTipsLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text keeps QLabel from reading markup into a translated string.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// One reason to log in: icon, title and a hint line; a tap gives feedback only.
QWidget* loginTipsReason(const QString& icon, const QString& title, const QString& hint, QWidget* parent) {
    const auto& t = themeProvider().current();
    auto* row = new TapArea(parent);
    row->setObjectName(QStringLiteral("loginTipReason"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 8, 16, 8);
    h->setSpacing(16);
    h->addWidget(new SvgPicture(icon, 32, row), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* titleLabel = loginTipsLabel(title, row);
    t.bodyLarge.withoutColor().applyTo(titleLabel);
    texts->addWidget(titleLabel);
    auto* hintLabel = loginTipsLabel(hint, row);
    buildHintTextStyle().applyTo(hintLabel);
    texts->addWidget(hintLabel);
    h->addLayout(texts, 1);
    row->setOnTap([] { vibrate::vibrate_click(); });
    return row;
}

}  // namespace

LoginTipsWidget::LoginTipsWidget(QWidget* parent, std::optional<int> type) : QWidget(parent), _type(type) {
    setObjectName(QStringLiteral("loginTips"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask heightForWidth, and wrapped texts could be
    // cut off in a narrow window.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A first answer, needed because _build reads it. The widget may not be in its final window
    // yet, so showEvent asks again.
    _smallPhone = Responsive::isSmallPhone(this);
    _build();
}

void LoginTipsWidget::_build() {
    const auto& t = themeProvider().current();
    const S s = S::of();
    // The old card is removed once control returns to the event loop; _card points to its
    // successor by the end of this method.
    if (_card) _card->deleteLater();
    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor, .cornerSize = 12}), this);
    card->setObjectName(QStringLiteral("loginTipsCard"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 20, 16, 16);
    col->setSpacing(_smallPhone ? 0 : 4);

    QFont greeting = font();
    greeting.setPixelSize(20);
    greeting.setBold(true);
    const QStringList lines = _smallPhone ? QStringList{s.common_welcome_for_small()}
                                          : QStringList{s.common_hi(), s.common_welcome()};
    for (const QString& line : lines) {
        auto* label = loginTipsLabel(line, card);
        label->setObjectName(QStringLiteral("loginTipsGreeting"));
        label->setFont(greeting);
        label->setContentsMargins(16, 0, 16, 0);
        col->addWidget(label);
    }
    col->addSpacing(12);

    col->addWidget(loginTipsReason(QStringLiteral(":/assets/icons/ic_tip_import.svg"), s.login_tip_cloud(),
                                   s.login_tip_cloud_hint(), card));
    col->addWidget(loginTipsReason(QStringLiteral(":/assets/icons/ic_tip_cloud.svg"), s.login_tip_offline(),
                                   s.login_tip_offline_hint(), card));
    col->addWidget(loginTipsReason(QStringLiteral(":/assets/icons/ic_tip_asset.svg"), s.asset_title(),
                                   s.login_tip_asset_hint(), card));
    col->addWidget(loginTipsReason(QStringLiteral(":/assets/icons/ic_tip_statistics.svg"), s.statistics_title(),
                                   s.login_tip_stat_hint(), card));
    if (!_smallPhone) col->addSpacing(12);

    auto* login = new ProcessButton(s.login_tip_now(), [this] { gotoPage(this, HomeRoutes::instance().login()); });
    login->setObjectName(QStringLiteral("loginTipsLogin"));
    col->addWidget(login);
    col->addSpacing(8);
    auto* tryIt = new VLSecondaryButton(s.login_tip_try(), [this] {
        HomeRoutes::instance().openBillEditor(this, 0, std::nullopt);
    });
    tryIt->setObjectName(QStringLiteral("loginTipsTry"));
    col->addWidget(tryIt);
    col->addSpacing(12);
    auto* note = loginTipsLabel(s.login_tip_without_login_hint(), card);
    note->setObjectName(QStringLiteral("loginTipsNote"));
    note->setAlignment(Qt::AlignCenter);
    buildHintTextStyle().applyTo(note);
    note->setAccessibleName(QString());
    note->setAccessibleDescription(QString());
    col->addWidget(note);
    _card = card;
    // Qt does not show a child added to an already visible parent by itself, which is the case
    // when showEvent rebuilds the card.
    _card->show();
    // Tells the parent layout that the height may have changed with the new content.
    updateGeometry();
}

// Scales the width by the window's factor, with a floor of 320 and the given width as ceiling. At
// a factor of 0.5, a width of 1000 gives 500, 400 gives 320 instead of 200, and 300 gives the full
// 300.
int LoginTipsWidget::_cardWidth(int width) const {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSizeF screenSize = screen ? QSizeF(screen->size()) : QSizeF(1920, 1080);
    const double factor = WidthResponsiveFrame::widthFactor(Responsive::windowSize(this), screenSize);
    // Never narrower than what the buttons and texts need.
    return qMin(width, qMax(qRound(width * factor), qMin(width, 320)));
}

// Measures the card at its own narrower width, not the widget's, since its texts wrap there.
// Without a card the height is 0; a card that gives no positive height for that width falls back
// to its size hint.
int LoginTipsWidget::_cardHeight(int width) const {
    if (!_card) return 0;
    const int h = _card->hasHeightForWidth() ? _card->heightForWidth(_cardWidth(width)) : -1;
    return h > 0 ? h : _card->sizeHint().height();
}

int LoginTipsWidget::heightForWidth(int width) const { return kTopGap + _cardHeight(width); }

// The height belongs to the nominal width of 360, so the two values of the hint fit together.
QSize LoginTipsWidget::sizeHint() const { return {360, heightForWidth(360)}; }

QSize LoginTipsWidget::minimumSizeHint() const { return {0, 0}; }

void LoginTipsWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _placeCard();
}

// Placing a child does not change this widget's own size, so no layout pass
// starts again from here.
void LoginTipsWidget::_placeCard() {
    if (!_card) return;
    const int cw = _cardWidth(width());
    // Centres the card: a widget 1000 wide with a card of 500 puts it at x = 250. The gap above is
    // the one heightForWidth adds.
    _card->setGeometry((width() - cw) / 2, kTopGap, cw, _cardHeight(width()));
}

void LoginTipsWidget::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The window's size decides between one greeting line and two.
    const bool small = Responsive::isSmallPhone(this);
    if (small != _smallPhone) {
        _smallPhone = small;
        _build();
        // A rebuilt card has no geometry yet, and no resize event need follow, so it is placed
        // right away.
        _placeCard();
    }
}
