#include "ui/widget/VLAppBar.h"

#include "ui/base/BasePage.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "utils/app_platform.h"
#include "utils/vibrate.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kAppBarSidePadding = 4;

class BottomLine : public QWidget {
public:
    explicit BottomLine(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("appBarBottomLine"));
        setFixedHeight(1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const BorderSide side = buildDivider(0.5);
        // Half a logical pixel at the bottom of the 1 px strip, but never
        // thinner than one device pixel: a thinner rectangle covers no
        // pixel centre and the line would never show.
        const qreal h = qMax<qreal>(side.width, 1.0 / qMax<qreal>(1.0, devicePixelRatioF()));
        p.fillRect(QRectF(0, height() - h, width(), h), side.color);
    }
};

// A press that gives the light haptic tap first.
std::function<void()> withClick(std::function<void()> onPressed) {
    return [onPressed = std::move(onPressed)] {
        vibrate::vibrate_click();
        if (onPressed) onPressed();
    };
}

// A round, borderless bar button that only shows a faint circle under the
// pointer.
void styleBarButton(QToolButton* button) {
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; border-radius: 20px; }"
                                         "QToolButton:hover { background: rgba(128,128,128,30); }"
                                         "QToolButton:pressed { background: rgba(128,128,128,60); }"
                                         "QToolButton:focus { border: 2px solid %1; }")
                              .arg(cssColor(theme().scheme.secondary)));
}

QIcon assetIcon(const QString& path, const QColor& color) {
    QSvgRenderer renderer(path);
    QPixmap pm(48, 48);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (renderer.isValid()) {
        renderer.render(&p, QRectF(0, 0, 24, 24));
    } else {
        QPixmap raster(path);
        p.drawPixmap(QRect(0, 0, 24, 24), raster);
    }
    // Tint: keep the picture's shape, paint it in the colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRect(0, 0, 24, 24), color);
    p.end();
    return QIcon(pm);
}

}  // namespace

QWidget* buildAppBarBottomLine(QWidget* parent) {
    if (currentAppPlatform() == AppPlatform::Android) return nullptr;
    return new BottomLine(parent);
}

VLClickableAppBar::VLClickableAppBar(QWidget* bar, std::function<void()> onTap, QWidget* parent) : TapArea(parent) {
    setObjectName(QStringLiteral("clickableAppBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar->setParent(this);
    layout->addWidget(bar);
    setOnTap(std::move(onTap));
    setCursor(Qt::ArrowCursor);
}

QSize VLClickableAppBar::sizeHint() const { return QSize(TapArea::sizeHint().width(), VLAppBar::kHeight); }

VLAppBar::VLAppBar(const QString& title, AppBarOptions o, QWidget* parent) : QWidget(parent), _o(std::move(o)) {
    setObjectName(QStringLiteral("appBar"));
    setAttribute(Qt::WA_StyledBackground, false);
    _bar = new QWidget();
    _bar->setObjectName(QStringLiteral("appBarToolbar"));
    _bar->setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(_bar);
    row->setContentsMargins(kAppBarSidePadding, 0, kAppBarSidePadding, 0);
    row->setSpacing(0);

    if (_o.leadingIcon) {
        auto* button = new QToolButton(_bar);
        button->setObjectName(QStringLiteral("appBarLeadingIcon"));
        button->setFixedSize(40, 40);
        auto* inner = new QHBoxLayout(button);
        inner->setContentsMargins(0, 0, 0, 0);
        _o.leadingIcon->setParent(button);
        _o.leadingIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(_o.leadingIcon, 0, Qt::AlignCenter);
        connect(button, &QToolButton::clicked, this, [this] { leaveRoute(this); });
        _leading = button;
    } else if (_o.leading) {
        _o.leading->setParent(_bar);
        _leading = _o.leading;
    } else if (_o.automaticallyImplyLeading) {
        auto* back = new QToolButton(_bar);
        back->setObjectName(QStringLiteral("appBarBack"));
        back->setFixedSize(40, 40);
        back->setIconSize(QSize(24, 24));
        back->hide();
        // A page shown over a sheet lives on the overlay layer; a form with
        // changed fields asks first.
        connect(back, &QToolButton::clicked, this, [this] { leaveRoute(this); });
        _backButton = back;
    }
    if (_leading) row->addWidget(_leading, 0, Qt::AlignVCenter);
    if (_backButton) {
        row->addWidget(_backButton, 0, Qt::AlignVCenter);
        // The gap opens with the button (see _updateBackButton).
        _backGap = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        row->addSpacerItem(_backGap);
    }
    // Title spacing 0 after a leading part; a bar without one keeps the
    // usual 16 px from the edge.
    if (!_leading) row->addSpacing(_backButton ? 0 : 12);

    if (_o.titleWidget) {
        _o.titleWidget->setParent(_bar);
        _title = _o.titleWidget;
    } else {
        auto* label = new QLabel(title, _bar);
        label->setTextFormat(Qt::PlainText);
        _title = label;
    }
    // A title widget of the caller keeps the name its page finds it by.
    if (_title->objectName().isEmpty()) _title->setObjectName(QStringLiteral("appBarTitle"));
    if (_o.centerTitle) {
        row->addStretch(1);
        row->addWidget(_title, 0, Qt::AlignCenter);
        row->addStretch(1);
    } else {
        row->addWidget(_title, 1, Qt::AlignVCenter | Qt::AlignLeft);
    }
    for (QWidget* action : std::as_const(_o.actions)) {
        if (!action) continue;
        action->setParent(_bar);
        row->addWidget(action, 0, Qt::AlignVCenter);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const bool tappable = _o.tapScrollToTop || _o.onTap;
    if (tappable) {
        _clickable = new VLClickableAppBar(_bar, [this] { _onTap(); }, this);
        column->addWidget(_clickable);
    } else {
        column->addWidget(_bar);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Also gives the back and leading buttons their look: each sheet set
    // costs a polish of the button, so they get it once, here.
    _restyle();
    // A page left open while the theme changes follows it.
    connect(&themeProvider(), &ThemeManager::changed, this, [this] { _restyle(); });
}

void VLAppBar::_restyle() {
    if (!_o.titleWidget) {
        auto* label = static_cast<QLabel*>(_title);
        theme().appBarTitleText.withoutColor().applyTo(label);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, theme().appBarTitleText.color.value_or(theme().scheme.onPrimary));
        label->setPalette(p);
    }
    if (_backButton) {
        styleBarButton(static_cast<QToolButton*>(_backButton));
        _backButton->setIcon(kitIcon(KitIconKind::ArrowLeft, 24, _o.iconColor.value_or(theme().appBarIcons)));
    }
    if (_leading && _o.leadingIcon) styleBarButton(static_cast<QToolButton*>(_leading));
    // The divider is drawn in the light look only.
    const bool line = _o.withDivider && !isDarkTheme();
    if (line && !_bottomLine) {
        _bottomLine = buildAppBarBottomLine(this);
        if (_bottomLine) layout()->addWidget(_bottomLine);
    } else if (!line && _bottomLine) {
        delete _bottomLine;
        _bottomLine = nullptr;
    }
    update();
}

QColor VLAppBar::backgroundColor() const { return _o.backgroundColor.value_or(theme().scheme.surface); }

void VLAppBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), backgroundColor());
}

void VLAppBar::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _updateBackButton();
}

void VLAppBar::_updateBackButton() {
    if (!_backButton) return;
    // Only a pushed page can be left; the home has nothing under it.
    auto* nav = Navigator::of(this);
    bool show = false;
    if (auto* route = OverlayRoute::of(this)) {
        // A page shown over a sheet: the back button closes it.
        show = qobject_cast<BasePage*>(route->frame()) != nullptr;
    } else if (nav && nav->canPop()) {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (w == nav->currentPage() && w != nav->home()) show = true;
        }
    }
    _backButton->setVisible(show);
    // A shown back button takes a slot as wide as the bar is high, like any
    // leading part, so the title starts clear of it instead of against its
    // edge; hidden, the title keeps its place at the start.
    const int gap = show ? kHeight - kAppBarSidePadding - _backButton->width() : 0;
    if (_backGap->sizeHint().width() != gap) {
        _backGap->changeSize(gap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        _bar->layout()->invalidate();
    }
}

void VLAppBar::_onTap() {
    if (_o.tapScrollToTop) {
        QAbstractScrollArea* area = _o.scrollArea;
        if (!area) {
            // The page's first list: the nearest page (or window) that holds
            // the bar, searched for a scroll area outside the bar.
            QWidget* page = window();
            for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
                if (qobject_cast<BasePage*>(w)) {
                    page = w;
                    break;
                }
            }
            for (auto* candidate : page->findChildren<QAbstractScrollArea*>()) {
                if (!isAncestorOf(candidate) && candidate->isVisible()) {
                    area = candidate;
                    break;
                }
            }
        }
        commonScrollToTop(area);
    }
    if (_o.onTap) _o.onTap();
}

namespace {

// The icon or text of a bar action in the current theme's colours.
void applyBarActionLook(QToolButton* button, const VLAppBar::SimpleActionOptions& o) {
    styleBarButton(button);
    const QColor color = o.iconColor.value_or(theme().appBarToolbarText.color.value_or(theme().scheme.onPrimary));
    if (o.icon || o.iconAsset) {
        button->setIcon(o.icon ? kitIcon(static_cast<KitIconKind>(*o.icon), 24, color) : assetIcon(*o.iconAsset, color));
        return;
    }
    TextStyle style = o.titleTextStyle.value_or(theme().appBarToolbarText);
    if (!style.color) style.color = color;
    style.applyTo(button);
}

}  // namespace

QAbstractButton* VLAppBar::buildSimpleBarAction(QWidget* parent, std::function<void()> onPressed,
                                                SimpleActionOptions o) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("appBarAction"));
    if (o.icon || o.iconAsset) {
        button->setIconSize(QSize(24, 24));
        button->setFixedSize(40, 40);
        button->setProperty("iconSource", o.icon ? QStringLiteral("icon") : QStringLiteral("asset"));
        button->setAccessibleName(QString());
        if (o.tooltips) button->setToolTip(*o.tooltips);
    } else {
        button->setText(o.title.value_or(QString()));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setProperty("iconSource", QStringLiteral("text"));
    }
    applyBarActionLook(button, o);
    // A page left open while the theme changes follows it.
    QObject::connect(&themeProvider(), &ThemeManager::changed, button, [button, o] { applyBarActionLook(button, o); });
    QObject::connect(button, &QToolButton::clicked, button, withClick(std::move(onPressed)));
    return button;
}

VLAppBar* AppTheme::buildAppBar(QWidget* parent, const QString& title, AppBarOptions options) {
    return new VLAppBar(title, std::move(options), parent);
}
