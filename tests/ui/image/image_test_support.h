#pragma once

#include "utils/upload/FileItem.h"

#include <QString>
#include <vector>

class QWidget;

// Pictures of a saved bill: items with keys "k0", "k1", ...
std::vector<FileItemPtr> storedItems(int n);
// Puts a coloured picture for each item's full-size address into the
// picture cache, so the items show without a download.
void fillCache(const std::vector<FileItemPtr>& items);
// Writes a coloured JPEG file and gives its path.
QString writePictureFile(const QString& folder, int index);
// Keeps the widget's picture as images/<name> for a look by eye (screen_check::keep).
void saveShot(QWidget* widget, const QString& name);
