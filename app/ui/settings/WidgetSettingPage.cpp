/*
 * Builds the two-page screen that presents the home-screen widgets and explains how to add one.
 * The preview keeps its position in _current; swipes and dot taps both go through onPageChanged(),
 * and _showItem() then brings the labels, picture and dots in line with it. The add button calls
 * back into the screen, which switches to the guide of three step cards. The close button steps
 * back from the guide first and leaves the screen from the preview.
 */
#include "ui/settings/WidgetSettingPage.h"

#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/image/NetworkImageWrapper.h"
#include "ui/settings/settings_kit.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/DeviceUtils.h"
#include "widgetkit/home_widgets.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace widget_setting_detail {

using settings_kit::text;

QString resource(const QString& path) { return settings_kit::resourceUrl(path); }

// The six dots under the pager; a tap on a dot reports its index.
class PageDots : public QWidget {
public:
    // The dots hold no index of their own: current is asked at each paint, so the owner must call
    // update() after its index changes.
    PageDots(std::function<int()> current, std::function<void(int)> onTap, QWidget* parent)
        : QWidget(parent), _current(std::move(current)), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("widgetPreviewDots"));
        // Six dots of 6 px with five gaps of 8 make 76 px. Dot and gap together give the step of
        // 14 used by dotRect(), so the last dot starts at 70 and ends at the right edge. A change
        // to the size, gap or count has to reach the paint loop and the tap test too.
        setFixedSize(6 * 6 + 5 * 8, 14);
    }
    QRect dotRect(int i) const { return QRect(i * 14, 4, 6, 6); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            p.setBrush(i == _current() ? theme().scheme.secondary : withAlpha(theme().hintColor, 0.3));
            p.drawEllipse(dotRect(i));
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A dot's tap area includes the gap to its right: x = 30 gives 30 / 14 = 2, the third dot,
        // though that dot is drawn from 28 to 34.
        const int i = int(e->position().x()) / 14;
        if (i >= 0 && i < 6) _onTap(i);
    }

private:
    std::function<int()> _current;
    std::function<void(int)> _onTap;
};

// One step card: picture, gap, then the step label over the step text.
QWidget* stepCard(const QString& picture, const QString& label, const QColor& labelColor, QWidget* stepText,
                  bool smallPhone, int above, QWidget* parent) {
    auto* outer = new QWidget(parent);
    auto* outerBox = new QVBoxLayout(outer);
    outerBox->setContentsMargins(12, above, 12, 12);
    auto* card = new QWidget(outer);
    card->setObjectName(QStringLiteral("widgetGuideCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the card's object, so the background and rounding do not spread to the
    // labels inside it. HexArgb keeps the alpha of the card colour.
    card->setStyleSheet(QStringLiteral("#widgetGuideCard { background: %1; border-radius: 8px; }")
                            .arg(theme().cardColor.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(smallPhone ? 12 : 24);
    const int size = smallPhone ? 96 : 128;
    row->addWidget(new NetworkImageWrapper(resource(picture), size, size, card));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(6);
    texts->addWidget(text(label, theme().bodyMedium.withColor(labelColor), card));
    // The step text may arrive without a parent; from here on the card owns it.
    stepText->setParent(card);
    texts->addWidget(stepText);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    outerBox->addWidget(card);
    return outer;
}

// A step text with one highlighted part in the secondary colour, bold.
QLabel* highlighted(const QString& prefix, const QString& highlight, const QString& suffix) {
    auto* label = new QLabel();
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    // The label renders rich text, so the three parts are escaped to keep a "<" or "&" in a
    // translation from being read as markup. Passing the four strings to one arg() call fills the
    // markers in a single pass, so a "%1" inside a part stays as it is.
    label->setText(QStringLiteral("<div style=\"line-height:180%\">%1<b style=\"color:%2\">%3</b>%4</div>")
                       .arg(prefix.toHtmlEscaped(), theme().scheme.secondary.name(), highlight.toHtmlEscaped(),
                            suffix.toHtmlEscaped()));
    theme().bodyLarge.applyTo(label);
    return label;
}

}  // namespace widget_setting_detail

WidgetSettingSubPagePreview::WidgetSettingSubPagePreview(std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent), _onAdd(std::move(onAdd)) {
    using namespace widget_setting_detail;
    setObjectName(QStringLiteral("widgetPreviewPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 12, 0, 24);
    col->setSpacing(0);
    _name = text(QString(), theme().bodyLarge.withSize(26).withWeight(QFont::Bold), this);
    _name->setObjectName(QStringLiteral("widgetPreviewName"));
    _name->setAlignment(Qt::AlignCenter);
    _desc = text(QString(), theme().bodySmall, this);
    _desc->setObjectName(QStringLiteral("widgetPreviewDesc"));
    _desc->setAlignment(Qt::AlignCenter);
    col->addWidget(_name);
    col->addWidget(_desc);
    col->addSpacing(24);
    _pager = new QStackedWidget(this);
    _pager->setObjectName(QStringLiteral("widgetPreviewPager"));
    const bool dark = theme().isDark();
    // Pages are added in the order of widgets(), which lets _current index both the list and the
    // pager. The light or dark picture is picked once, at construction.
    for (const auto& item : home_widgets::widgets()) {
        auto* page = new QWidget(_pager);
        auto* box = new QHBoxLayout(page);
        box->setContentsMargins(32, 0, 32, 0);
        auto* picture = new NetworkImageWrapper(resource(dark ? item.darkPicture : item.lightPicture), 168, 168, page);
        picture->setObjectName(QStringLiteral("widgetPreviewPicture"));
        if (!dark) {
            auto* shadow = new QGraphicsDropShadowEffect(picture);
            shadow->setColor(withAlpha(Qt::gray, 0.3));
            shadow->setOffset(20, 20);
            shadow->setBlurRadius(20);
            picture->setGraphicsEffect(shadow);
        }
        box->addWidget(picture, 0, Qt::AlignCenter);
        _pager->addWidget(page);
    }
    col->addWidget(_pager, 1);
    _dots = new PageDots([this] { return _current; }, [this](int i) { onPageChanged(i); }, this);
    col->addSpacing(12);
    col->addWidget(_dots, 0, Qt::AlignCenter);
    col->addSpacing(24);
    auto* add = new ProcessButton(S::of().app_widget_add(), [this] { if (_onAdd) _onAdd(); },
                                  {.fullWidth = false}, this);
    add->setObjectName(QStringLiteral("widgetPreviewAdd"));
    col->addWidget(add, 0, Qt::AlignCenter);
    // Must come last: it writes to both labels, the pager and the dots. It starts at index 0, so
    // widgets() must not be empty.
    _showItem();
}

double WidgetSettingSubPagePreview::boxRatio(const QSize& window) {
    // Landscape is tested first, so a landscape window of 375 or less still gets 2.4.
    if (DeviceUtils::isLandscapeScreen(window)) return 2.4;
    if (window.width() <= 375) return 1.2;
    return 1.0;
}

void WidgetSettingSubPagePreview::onPageChanged(int index) {
    // Swipes pass _current + 1 or - 1 unchecked, so this test is what stops them at either end;
    // there is no wrap-around.
    if (index < 0 || index >= int(home_widgets::widgets().size()) || index == _current) return;
    _current = index;
    _showItem();
}

void WidgetSettingSubPagePreview::_showItem() {
    const auto& item = home_widgets::widgets().at(size_t(_current));
    _name->setText(item.name);
    _desc->setText(item.desc);
    _pager->setCurrentIndex(_current);
    _dots->update();
}

void WidgetSettingSubPagePreview::mousePressEvent(QMouseEvent* e) { _pressX = int(e->position().x()); }

void WidgetSettingSubPagePreview::mouseReleaseEvent(QMouseEvent* e) {
    // -1 means no press is pending, so a release without its press is ignored.
    if (_pressX < 0) return;
    const int dx = int(e->position().x()) - _pressX;
    _pressX = -1;
    // Dragging left moves forward: a press at 200 released at 150 gives -50 and the next item.
    // Less than 40 px either way does nothing.
    if (dx <= -40) onPageChanged(_current + 1);
    if (dx >= 40) onPageChanged(_current - 1);
}

void WidgetSettingSubPagePreview::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QWidget* win = window();
    const double ratio = boxRatio(win ? win->size() : size());
    // The ratio comes from the window but the width from this widget, capped at 720. A width of
    // 360 in a portrait window of 360 gives 360 / 1.2 = 300; a width of 1000 in landscape gives
    // 720 / 2.4 = 300. The floor of 168 is the picture's own height.
    _pager->setFixedHeight(qMax(168, int(qMin(width(), 720) / ratio)));
}

WidgetGuidePage::WidgetGuidePage(QWidget* parent) : QWidget(parent) {
    using namespace widget_setting_detail;
    setObjectName(QStringLiteral("widgetGuidePage"));
    const S s = S::of();
    // Read once here, so a later resize does not change the picture sizes or gaps.
    const bool smallPhone = Responsive::isSmallPhone(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 12, 0, 12);
    col->setSpacing(0);
    auto* heading = text(s.app_widget_add_manual(), theme().bodyLarge.withSize(18).withWeight(QFont::Bold), this);
    heading->setObjectName(QStringLiteral("widgetGuideHeading"));
    heading->setContentsMargins(12, 0, 12, 0);
    col->addWidget(heading);
    auto* step1 = text(s.app_widget_guide_1(), theme().bodyLarge.withWeight(QFont::Medium), nullptr);
    col->addWidget(stepCard(QStringLiteral("/ios_widget_guidev2_1.png!originwebp"), s.app_widget_guide_step1(),
                            theme().hintColor, step1, smallPhone, smallPhone ? 12 : 24, this));
    col->addWidget(stepCard(QStringLiteral("/ios_widget_guidev2_2.png!originwebp"), s.app_widget_guide_step2(),
                            theme().hintColor,
                            highlighted(s.app_widget_guide_2_prefix(), s.app_widget_guide_2_highlight(),
                                        s.app_widget_guide_2_suffix()),
                            smallPhone, 0, this));
    col->addWidget(stepCard(QStringLiteral("/ios_widget_guidev2_3.png!originwebp"), s.app_widget_guide_step3(),
                            withAlpha(theme().hintColor, 0.8),
                            highlighted(s.app_widget_guide_3_prefix(), s.app_widget_guide_3_highlight(),
                                        s.app_widget_guide_3_suffix()),
                            smallPhone, 0, this));
    col->addStretch(1);
}

WidgetSettingPage::WidgetSettingPage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("widgetSettingPage"));
    setAutoFillBackground(true);
    // The same colour goes to the palette, which the auto-filled background uses, and to the app
    // bar, so the two show no seam.
    const QColor bg = theme().isDark() ? theme().cardColor : palette().color(QPalette::Window);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bg);
    setPalette(pal);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* close = new QToolButton();
    close->setObjectName(QStringLiteral("widgetSettingClose"));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    close->setIcon(kitIcon(KitIconKind::Close, 22, theme().appBarIcons));
    close->setIconSize(QSize(22, 22));
    close->setFixedSize(40, 40);
    connect(close, &QToolButton::clicked, this, [this] { onClose(); });
    AppBarOptions o;
    o.leading = close;
    o.backgroundColor = bg;
    col->addWidget(new VLAppBar(QString(), o, this));
    _pages = new QStackedWidget(this);
    // The callback runs on a tap, by which time _pages is set and holds the guide at index 1.
    _pages->addWidget(new WidgetSettingSubPagePreview([this] { jumpToPage(1); }, _pages));
    _pages->addWidget(new WidgetGuidePage(_pages));
    col->addWidget(_pages, 1);
}

void WidgetSettingPage::jumpToPage(int page) {
    // Out-of-range requests are clamped, so 5 opens the guide and -2 the preview. onClose() relies
    // on _page matching the page shown, so switch pages through here.
    _page = qBound(0, page, 1);
    _pages->setCurrentIndex(_page);
}

void WidgetSettingPage::onClose() {
    if (_page != 0) {
        jumpToPage(0);
        return;
    }
    // With no navigator, or nothing beneath this screen to return to, closing does nothing.
    if (Navigator* nav = Navigator::of(this); nav && nav->canPop()) nav->pop();
}
