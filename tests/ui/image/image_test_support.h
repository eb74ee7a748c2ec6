#pragma once

#include "support/FakeServer.h"
#include "support/TestSupport.h"
#include "utils/upload/FileItem.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class ImagePanelWidget;
class KitWindow;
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

// The picture panel with "u1" signed in and the fake server as the object
// storage, which accepts every upload, and as the API host (a token asked
// through the request layer comes from it); the panel's file picker answers
// pickAnswer.
class PanelUploadTest : public AppTestBase {
protected:
    // Re-encoding tens of megapixels takes seconds on a busy machine.
    static constexpr int kUploadTimeoutMs = 90000;

    void SetUp() override;
    void TearDown() override;

    // A panel in the window's home, its introduction seen.
    ImagePanelWidget* makePanel(KitWindow& w);
    // The panel's gallery cell while it shows one.
    static QWidget* gallery(QWidget* panel);

    FakeServer server;
    std::optional<QStringList> pickAnswer = QStringList();
};
