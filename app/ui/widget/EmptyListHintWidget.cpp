/*
 * Builds two placeholder screens: a centred picture with optional texts, and a blank page with an
 * optional top bar. Both are put together once in their constructors from the optional arguments,
 * and a missing text adds no widget. The picture widget is kept afterwards, because each resize
 * decides whether there is room for it.
 */
#include "ui/widget/EmptyListHintWidget.h"

#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/VLAppBar.h"

#include <QLabel>
#include <QSvgWidget>
#include <QVBoxLayout>

EmptyListHintWidget::EmptyListHintWidget(std::optional<QString> title, std::optional<QString> hint, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("emptyListHint"));
    const ThemeData& t = ThemeManager::instance().current();
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(8);
    auto* picture = new QSvgWidget(kPicture, this);
    picture->setObjectName(QStringLiteral("emptyPicture"));
    picture->setFixedSize(128, 128);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    _picture = picture;
    if (title) {
        auto* label = new QLabel(*title, this);
        label->setObjectName(QStringLiteral("emptyTitle"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        t.bodyLarge.withWeight(QFont::Bold).withSize(15).applyTo(label);
        column->addWidget(label, 0, Qt::AlignHCenter);
    }
    if (hint) {
        auto* label = new QLabel(*hint, this);
        label->setObjectName(QStringLiteral("emptyHint"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        TextStyle style;
        style.color = t.hintColor;
        // Without a title the size stays unset, leaving the style to carry just the colour.
        if (title) style.size = t.bodySmall.size;
        style.applyTo(label);
        column->addWidget(label, 0, Qt::AlignHCenter);
    }
    // Maximum makes the size hint the upper limit in height while still letting a parent squeeze
    // the widget, which is what brings resizeEvent() to drop the picture.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void EmptyListHintWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    auto* column = static_cast<QVBoxLayout*>(layout());
    // A hidden picture no longer counts in the layout's minimum, so its height and one spacing are
    // added back: 128 + 8 = 136. With texts needing 40, the threshold is 176 whether the picture
    // is shown or hidden, so it does not flip back and forth at one height. isHidden() is used
    // because isVisible() is also false while a parent is not yet shown.
    const int withPicture =
        column->minimumSize().height() + (_picture->isHidden() ? _picture->height() + column->spacing() : 0);
    _picture->setVisible(height() >= withPicture);
}

LazyLoadEmptyPage::LazyLoadEmptyPage(std::optional<QString> title, bool centerTitle,
                                     std::optional<QColor> backgroundColor, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("lazyLoadEmptyPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (title) {
        AppBarOptions o;
        o.centerTitle = centerTitle;
        o.backgroundColor = backgroundColor;
        // Turns off the automatic back arrow for the placeholder's bar.
        o.automaticallyImplyLeading = false;
        column->addWidget(AppTheme::buildAppBar(this, *title, std::move(o)));
    }
    // The stretch takes the remaining height and holds the bar at the top.
    column->addStretch(1);
}
