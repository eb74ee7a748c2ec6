#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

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

// Where the widget stands in its window.
QRect inWindow(const QWidget* w);

// Pixels of the colour in the picture.
int countColour(const QImage& picture, QRgb colour);

// Where pictures for a look by eye go: <root>/<folder>, made on first use.
// Nothing is written unless VELMORA_TEST_SHOTS asks for it: it names the
// root folder, or is "1" for test-shots beside the test programs. Empty when
// nobody asked.
QString shotsDir(const QString& folder);

// Saves the picture as <shotsDir(folder)>/<name>.png when pictures were
// asked for; true when it was saved or not asked for.
bool keep(const QImage& picture, const QString& folder, const QString& name);

}  // namespace screen_check
