#pragma once

#include "ui/theme/TextStyle.h"

#include <QString>

class QLabel;
class QWidget;

// Small pieces the settings screens share.
namespace settings_kit {

// A path ("/app/x.svg") on the resource host, or on the documentation host.
QString resourceUrl(const QString& path);
QString docsUrl(const QString& path);

// A plain-text label in the style, wrapping when it is long.
QLabel* text(const QString& value, const TextStyle& style, QWidget* parent = nullptr);

// A row's trailing value in the hint style followed by the arrow; the value
// label carries the object name.
QWidget* valueWithArrow(const QString& value, const char* name);

}  // namespace settings_kit
