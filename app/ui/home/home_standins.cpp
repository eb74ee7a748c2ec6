/*
 * Builds simple working widgets for home parts, each made once from the theme, login state and
 * current book at the moment of the call. Nothing here listens for later changes, so a new theme,
 * login, book or selected tab shows only when the caller builds the widget again. Each function
 * returns a widget owned by the given parent. Taps that open pages go through HomeRoutes, while
 * tab switches go to the caller's callback.
 */
#include "ui/home/home_standins.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/home_buttons.h"
#include "ui/home/HomeRoutes.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace home_standins {

QWidget* section(QWidget* parent, const char* name) {
    const auto& t = themeProvider().current();
    auto* box = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), parent);
    box->setObjectName(QString::fromLatin1(name));
    // The layout holds nothing but its margins, 16 + 16 = 32 px, so without a minimum height the
    // card would shrink to a thin strip.
    box->setMinimumHeight(120);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 16, 16, 16);
    // An empty card: the name is for tests and never reaches the screen.
    return box;
}

QWidget* bookEntry(QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("bookEntryForPC"));
    auto* outer = new QHBoxLayout(holder);
    outer->setContentsMargins(0, 12, 0, 12);
    // Logged out, the caller still gets a widget with the expected object name, holding only the
    // 12 px margins above and below.
    if (!AccountManager::isLogin()) return holder;
    const auto& t = themeProvider().current();
    QHBoxLayout* row = nullptr;
    // row is null until buildTapCard hands back the card's inner row through the last argument, so
    // it can be used only after this call.
    TapArea* card = buildTapCard(holder, t.scheme.background, &row);
    row->setContentsMargins(6, 4, 12, 4);
    row->setSpacing(8);
    auto* cover = new DecoratedBox(BoxDecoration{.color = QColor(0xE0, 0xE0, 0xE0), .radii = buildRoundCorner({.size = 6})});
    cover->setFixedSize(28, 28);
    row->addWidget(cover);
    const auto& book = BookManager::bookManager().currentBook();
    auto* name = new QLabel(book.name.value_or(S::of().book_default_name()));
    // The book's name is data; left to detect the format itself, QLabel would render a name that
    // looks like markup as rich text.
    name->setTextFormat(Qt::PlainText);
    t.bodySmall.withColor(*t.bodyLarge.color).applyTo(name);
    row->addWidget(name);
    auto* arrow = new QLabel();
    arrow->setPixmap(homeIcon(HomeIcon::ArrowDown, t.hintColor, 16).pixmap(16));
    row->addWidget(arrow);
    // The route is looked up on each tap, so a factory replaced after the card was built still
    // takes effect.
    card->setOnTap([card] { gotoPage(card, HomeRoutes::instance().bookList(1)); });
    outer->addWidget(card);
    return holder;
}

QWidget* monthChooser(QWidget* parent, int year, int month, std::function<void(int, int)>) {
    const auto& t = themeProvider().current();
    // A holder, so a bar that names its title widget leaves the button's name alone.
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QToolButton(holder);
    layout->addWidget(button);
    button->setObjectName(QStringLiteral("monthChooser"));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // This button style puts the icon before the text; mirroring the layout moves the arrow behind
    // the month.
    button->setLayoutDirection(Qt::RightToLeft);
    // The month is padded to two digits, so 2024 and 3 give "2024-03".
    button->setText(QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0')));
    button->setIcon(homeIcon(HomeIcon::ArrowDown, t.appBarIcons, 18));
    button->setIconSize(QSize(18, 18));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(S::of().a11y_current_month());
    t.appBarTitleText.withoutColor().applyTo(button);
    return holder;
}

QWidget* tabBar(QWidget* parent, int current, std::function<void(int)> onTab) {
    const auto& t = themeProvider().current();
    QColor line = t.hintColor;
    // line is a copy, so the fainter alpha stays out of the theme's hint colour.
    line.setAlphaF(0.3);
    auto* bar = new DecoratedBox(BoxDecoration{.color = t.canvasColor}, parent);
    // A hairline along the top edge only.
    auto* hairline = new QWidget(bar);
    hairline->setFixedHeight(1);
    hairline->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(line)));
    bar->setObjectName(QStringLiteral("homeTabBar"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(hairline);
    auto* row = new QHBoxLayout();
    column->addLayout(row);
    auto tab = [&](int index, HomeIcon icon, const QString& label) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("homeTab%1").arg(index));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The highlight is fixed when the tab is made; a click only calls onTab, and the caller
        // has to build a new bar to move it.
        const QColor c = index == current ? t.scheme.secondary : t.hintColor;
        b->setIcon(homeIcon(icon, c));
        b->setText(label);
        b->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: 10px; padding: 6px; }").arg(cssColor(c)));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // onTab is captured by value because clicks come long after tabBar has returned. With bar
        // as the context object, the connection ends when the bar is destroyed.
        QObject::connect(b, &QToolButton::clicked, bar, [onTab, index] { onTab(index); });
        return b;
    };
    // The tabs are numbered 0 and 2, since the add button takes the middle place; onTab therefore
    // never receives 1. Equal stretch gives the three places the same share of the width.
    row->addWidget(tab(0, HomeIcon::Home, S::of().bill()), 1);
    auto* add = new HomeFab(HomeIcon::Add, S::of().a11y_add_bill_btn(), bar, 38);
    add->setObjectName(QStringLiteral("homeTabAdd"));
    QObject::connect(add, &QToolButton::clicked, bar,
                     [add] { HomeRoutes::instance().openBillEditor(add, 0, std::nullopt); });
    // The box takes the stretched middle place, so the add button inside keeps its own size and
    // stays centred.
    auto* addBox = new QWidget(bar);
    auto* addLayout = new QHBoxLayout(addBox);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addWidget(add, 0, Qt::AlignCenter);
    row->addWidget(addBox, 1);
    row->addWidget(tab(2, HomeIcon::CreditCard, S::of().asset_title_short()), 1);
    return bar;
}

}  // namespace home_standins
