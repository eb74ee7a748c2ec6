#pragma once

#include <QLocale>
#include <QSize>
#include <QString>
#include <vector>

// The looks every changed screen is checked in: three window sizes, light
// and dark, Chinese and German (a German desktop reads the English texts
// with the German number format around them). Scale 2 is a whole run with
// QT_SCALE_FACTOR=2; the pictures' names say which scale made them.
namespace look_matrix {

struct Look {
    QSize size;
    bool dark = false;
    QString language;  // "zh_CN" or "de_DE"
    // "1200x700_dark_de_DE" (with "_x2" at scale 2): a picture's name.
    QString name() const;
};

std::vector<Look> all();
std::vector<QSize> sizes();

// Puts the look's theme and language in force while it lives; the light
// look and Chinese come back afterwards.
class Scope {
public:
    explicit Scope(const Look& look);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    QLocale _savedLocale;
};

}  // namespace look_matrix
