#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QGraphicsView;
class QWidget;

// Reading a screen the way a user sees it: a picture of the widget and,
// for every visible text on it, how far the text stands out from what is
// behind it.
namespace screen_check {

// The contrast ratio of two colours (1 = none, 21 = black on white).
double contrastRatio(const QColor& a, const QColor& b);

// The picture of the widget as drawn now.
QImage shot(QWidget* root);

// How far the most distant colour in the box stands out from the box's most
// common colour (its background, handed back when asked for).
double contrastIn(const QImage& picture, const QRect& box, QRgb* background = nullptr);

// Every visible label and button with text inside root whose text, in the
// picture, stands out from its background by less than minRatio, each as
// "name 'text' ratio". The background is the most common colour of the
// text's box, the text colour the one furthest from it.
QStringList lowContrastTexts(QWidget* root, const QImage& picture, double minRatio = 2.5);

// The visible texts a graphics view draws (a chart's axis labels, titles).
QStringList sceneTexts(const QGraphicsView* view);

// Where the widget stands in its window.
QRect inWindow(const QWidget* w);

// Pixels of the colour in the picture.
int countColour(const QImage& picture, QRgb colour);

// Whether the widget shows the keyboard focus frame the look draws: the
// frame lies on it, shown, a good part of the widget's edge has the look's
// accent colour, and the frame changes at least one pixel per point of the
// widget's outline by a contrast of 2.5 or more, so it is seen on any fill.
bool showsFocusFrame(QWidget* w);

// Whether the widget shows whole: inside the root and inside the viewport of
// every scroll area it lies in (no scrolling needed to see it).
bool shownWhole(QWidget* root, QWidget* w);

// What keeps a desktop form in root from being usable (one line), empty
// when nothing:
// every shown text field must stand in the centred column at most maxWidth
// wide, be at least 32 px tall with text of at least 14 px, and each of
// mustShow must show whole (the save button, the first fields).
QString formFaults(QWidget* root, const QList<QWidget*>& mustShow, int maxWidth = 720);

// Runs the check in the light and the dark look at each desktop window size
// forms must suit (1000x700, 1200x700, 1800x1200), traced with a tag that
// names both (also good for a picture's name); the light look is back after.
void forEachDesktopLook(const std::function<void(QSize size, const QString& tag)>& check);

// Where pictures for a look by eye go: <root>/<folder>, made on first use.
// Nothing is written unless VELMORA_TEST_SHOTS asks for it: it names the
// root folder, or is "1" for test-shots beside the test programs. Empty when
// nobody asked.
QString shotsDir(const QString& folder);

// Saves the picture as <shotsDir(folder)>/<name>.png when pictures were
// asked for; true when it was saved or not asked for.
bool keep(const QImage& picture, const QString& folder, const QString& name);

// While it lives, the application's font is the one a Chinese desktop gives
// (when installed): its line heights are the tallest the texts meet.
class ChineseDesktopFont {
public:
    ChineseDesktopFont();
    ~ChineseDesktopFont();
    ChineseDesktopFont(const ChineseDesktopFont&) = delete;
    ChineseDesktopFont& operator=(const ChineseDesktopFont&) = delete;

private:
    QFont _saved;
};

}  // namespace screen_check
