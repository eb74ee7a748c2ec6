/*
 * Judges a screen from its rendered pixels and its widgets' geometry. The contrast checks map each
 * text's box into a picture of the root, take the box's most common colour as background and
 * compare the other colours with it; the focus frame check compares two pictures of one widget.
 * Rows are read as 32-bit QRgb values, so a picture passed in must have a 32-bit format, as shot
 * gives. The form and visibility checks use widget coordinates alone. The theme and the
 * application font are process-wide, and the helpers that change them set them again at the end.
 */
#include "support/ScreenCheck.h"

#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace screen_check {

namespace {

// Undoes the sRGB gamma: a channel of 0 to 255 becomes linear light from 0 to 1, linear near black
// and a power curve above.
double channel(double c) {
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1; green counts most because the eye
// is most sensitive to it.
double luminance(const QColor& c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The text's box in the picture's pixels, or an empty rectangle when the
// widget is hidden or covered by nothing of its own.
QRect boxIn(QWidget* root, QWidget* w, const QImage& picture) {
    if (!w->isVisibleTo(root) || w->width() < 4 || w->height() < 4) return {};
    // Widgets are measured in logical points, the picture in device pixels: at ratio 2 a box at
    // (10, 20) of 100x30 becomes (20, 40) of 200x60.
    const qreal dpr = picture.devicePixelRatio();
    const QRect logical(w->mapTo(root, QPoint(0, 0)), w->size());
    QRect visible = logical & root->rect();
    // A scroll area shows only what its viewport holds; text mostly scrolled
    // out of it is no text to read.
    for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
            visible &= QRect(area->viewport()->mapTo(root, QPoint(0, 0)), area->viewport()->size());
    }
    // At least half of the height must be left: of a 20 high label, 10 visible rows are enough and
    // 9 are not. Width is not tested here, so a text cut at the side is still measured.
    if (visible.height() * 2 < logical.height()) return {};
    const QRect px(QPoint(int(visible.left() * dpr), int(visible.top() * dpr)),
                   QSize(int(visible.width() * dpr), int(visible.height() * dpr)));
    return px & picture.rect();
}

QString textOf(QWidget* w) {
    // A label that holds a pixmap counts as having no text, which makes lowContrastTexts pass over
    // it.
    if (auto* label = qobject_cast<QLabel*>(w)) return label->pixmap().isNull() ? label->text() : QString();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return {};
}

}  // namespace

// The order of the colours does not matter. The 0.05 keeps the divisor above zero and sets the
// range: white on black is 1.05 / 0.05 = 21, equal colours give 1.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

double contrastIn(const QImage& picture, const QRect& area, QRgb* background) {
    const QRect box = area & picture.rect();
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        // Alpha is forced to opaque so that pixels differing only in alpha count as one colour.
        for (int x = box.left(); x <= box.right(); ++x) ++counts[line[x] | 0xFF000000];
    }
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    // Starting at 1, the ratio of a colour to itself, gives 1 for a box of a single colour and
    // also for an empty one, where the background stays 0.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, contrastRatio(QColor::fromRgb(it.key()), QColor::fromRgb(common)));
    if (background) *background = common;
    return best;
}

QStringList sceneTexts(const QGraphicsView* view) {
    QStringList texts;
    if (!view || !view->scene()) return texts;
    // These are the items of the whole scene, including those scrolled out of the view.
    for (QGraphicsItem* item : view->scene()->items()) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) texts << text->toPlainText();
    }
    return texts;
}

QImage shot(QWidget* root) { return root->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// The picture must be one of this same root, since the boxes are worked out relative to it. The
// root's own text is not measured, because findChildren returns descendants only.
QStringList lowContrastTexts(QWidget* root, const QImage& picture, double minRatio) {
    QStringList faults;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString text = textOf(w).trimmed();
        if (text.isEmpty()) continue;
        // Only widgets that are shown at all (not in a hidden stack page).
        if (!w->isVisible()) continue;
        const QRect box = boxIn(root, w, picture);
        if (box.width() < 4 || box.height() < 4) continue;
        QRgb background = 0;
        const double best = contrastIn(picture, box, &background);
        if (best < minRatio) {
            faults << QStringLiteral("%1 '%2' %3 on %4")
                          .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                         : w->objectName(),
                               text.left(30))
                          .arg(best, 0, 'f', 2)
                          .arg(QColor::fromRgb(background).name());
        }
    }
    return faults;
}

QRect inWindow(const QWidget* w) {
    const QWidget* window = w->window();
    return QRect(window->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->size());
}

int countColour(const QImage& picture, QRgb colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) n += (line[x] | 0xFF000000) == (colour | 0xFF000000);
    }
    return n;
}

bool showsFocusFrame(QWidget* w) {
    if (!w) return false;
    // Only a direct child counts, so a frame that lies on a nested widget is not taken for this
    // widget's own.
    auto* frame = w->findChild<QWidget*>(QStringLiteral("keyboardFocusFrame"), Qt::FindDirectChildrenOnly);
    if (!frame || !frame->isVisible()) return false;
    const QImage framed = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The same widget is drawn again without its frame, so the pixels that differ are those the
    // frame changed. It is shown again before any return below.
    frame->hide();
    const QImage bare = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    frame->show();
    if (countColour(framed, ThemeManager::instance().current().scheme.secondary.rgb()) < w->width()) return false;
    // The frame is seen only where it stands out from what it lies on: a
    // frame in the accent colour drawn over the same colour (a blue button,
    // a switch that is on) changes no pixel a user can tell.
    int standsOut = 0;
    for (int y = 0; y < framed.height() && y < bare.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(framed.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(bare.constScanLine(y));
        for (int x = 0; x < framed.width() && x < bare.width(); ++x)
            if (a[x] != b[x] && contrastRatio(QColor(a[x]), QColor(b[x])) >= 2.5) ++standsOut;
    }
    // A 200x40 widget needs 480 such pixels. At scale 1 a line one pixel thick along its edge has
    // only 476, so the frame must be thicker than that.
    return standsOut >= 2 * (w->width() + w->height());
}

bool shownWhole(QWidget* root, QWidget* w) {
    if (!w || !w->isVisibleTo(root)) return false;
    const QRect inRoot(w->mapTo(root, QPoint(0, 0)), w->size());
    if (!root->rect().contains(inRoot)) return false;
    // Every scroll area on the way up is tested, since a widget can fit the inner viewport while
    // being scrolled out of an outer one.
    for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(p);
        if (!area) continue;
        const QRect inViewport(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        if (!area->viewport()->rect().contains(inViewport)) return false;
    }
    return true;
}

QString formFaults(QWidget* root, const QList<QWidget*>& mustShow, int maxWidth) {
    QStringList faults;
    // With a root 1200 wide and maxWidth 720, half is 360 and the centre 600, so fields may reach
    // from 239 to 961, one pixel of slack at each side included. A root narrower than maxWidth
    // allows its full width.
    const int half = qMin(root->width(), maxWidth) / 2;
    const int centre = root->width() / 2;
    for (QLineEdit* field : root->findChildren<QLineEdit*>()) {
        if (!field->isVisibleTo(root)) continue;
        const QString name = field->objectName();
        const QRect r(field->mapTo(root, QPoint(0, 0)), field->size());
        if (r.left() < centre - half - 1 || r.right() > centre + half + 1)
            faults << QStringLiteral("%1 outside the column (%2..%3)").arg(name).arg(r.left()).arg(r.right());
        if (r.height() < 32) faults << QStringLiteral("%1 %2 px tall").arg(name).arg(r.height());
        // QFontInfo gives the size in pixels of the font really used; QFont::pixelSize would be -1
        // for a font set in points.
        const int textPx = QFontInfo(field->font()).pixelSize();
        if (textPx < 14) faults << QStringLiteral("%1 text %2 px").arg(name).arg(textPx);
    }
    for (QWidget* w : mustShow) {
        if (!w) {
            faults << QStringLiteral("a widget to show is missing");
        } else if (!shownWhole(root, w)) {
            faults << QStringLiteral("%1 not in view").arg(w->objectName());
        }
    }
    return faults.join(QStringLiteral("; "));
}

void forEachDesktopLook(const std::function<void(QSize size, const QString& tag)>& check) {
    for (const bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (const QSize size : {QSize(1000, 700), QSize(1200, 700), QSize(1800, 1200)}) {
            const QString tag = QStringLiteral("%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
            // Adds the tag to every failure reported inside check, so a failed assertion tells
            // which look it came from.
            SCOPED_TRACE(tag.toStdString());
            check(size, tag);
        }
    }
    // Light is set whatever theme was in force before the call.
    ThemeManager::instance().setValue(ThemeHelper::kWhite);
}

QString shotsDir(const QString& folder) {
    QString root = qEnvironmentVariable("VELMORA_TEST_SHOTS");
    // An empty result means that no pictures are wanted; keep then reports success without
    // writing.
    if (root.isEmpty()) return {};
    // The test programs live in the build tree: "1" keeps the pictures there.
    if (root == QLatin1String("1")) root = QCoreApplication::applicationDirPath() + QStringLiteral("/test-shots");
    const QString dir = root + QLatin1Char('/') + folder;
    // mkpath also creates missing parent folders and succeeds when the folder is already there.
    QDir().mkpath(dir);
    return dir;
}

bool keep(const QImage& picture, const QString& folder, const QString& name) {
    const QString dir = shotsDir(folder);
    if (dir.isEmpty()) return true;
    return picture.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The font is saved before it is replaced. Where the family is not installed nothing changes, and
// the destructor just sets the same font again.
ChineseDesktopFont::ChineseDesktopFont() : _saved(QApplication::font()) {
    const QString family = QStringLiteral("Noto Sans CJK SC");
    if (QFontDatabase::families().contains(family)) QApplication::setFont(QFont(family, _saved.pointSize()));
}

ChineseDesktopFont::~ChineseDesktopFont() { QApplication::setFont(_saved); }

}  // namespace screen_check
