/*
 * Makes small numbered JPEGs for the picture cache or for the disk, and ties the upload chain to
 * one test's data folder and fake server. The accounts, upload processor, caches, hosts and file
 * picker are shared by the whole process, so SetUp clears what it finds before setting its own
 * values. TearDown first lets uploads and requests finish and only then puts everything back.
 */
#include "image_test_support.h"

#include "support/KitWindow.h"
#include "support/ScreenCheck.h"

#include "account/AccountManager.h"
#include "bean/Bill.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/network/AbsRequest.h"
#include "core/platform/PlatformServices.h"
#include "ui/image/ImagePanelWidget.h"
#include "utils/image/ImageCache.h"
#include "utils/upload/FileUploadProcessor.h"
#include "utils/upload/ObjectStorageClient.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

std::vector<FileItemPtr> storedItems(int n) {
    std::vector<FileItemPtr> items;
    for (int i = 0; i < n; ++i) items.push_back(FileItem::stored(QStringLiteral("k%1").arg(i)));
    return items;
}

void saveShot(QWidget* widget, const QString& name) {
    screen_check::keep(screen_check::shot(widget), QStringLiteral("images"), name);
}

namespace {
// The number drawn is index + 1, so the picture of item k2 shows a 3, matching a preview title of
// 3/5. Six colours take turns: index 6 has the first colour again, with the number 7. The index
// must not be negative.
QByteArray pictureBytes(int index) {
    static const QColor colors[] = {QColor(0x4C, 0x8B, 0xF5), QColor(0xF5, 0xA6, 0x23), QColor(0x3A, 0xB7, 0x7A),
                                    QColor(0xE8, 0x5D, 0x75), QColor(0x8E, 0x6C, 0xEF), QColor(0x2D, 0xB7, 0xC9)};
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colors[index % 6]);
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(96);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(index + 1));
    // Ends the drawing before the image is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}
}  // namespace

// The cache finds a picture by its address, so this has to build the same address that the widgets
// ask for, or they would start a download.
void fillCache(const std::vector<FileItemPtr>& items) {
    for (size_t i = 0; i < items.size(); ++i)
        ImageCache::instance().put(Bill::getImageUrls(items[i]->fileKey, false), pictureBytes(int(i)));
}

// The path comes back even when the file could not be written. The same index in the same folder
// overwrites the earlier file.
QString writePictureFile(const QString& folder, int index) {
    const QString path = folder + QStringLiteral("/picked%1.jpg").arg(index);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(pictureBytes(index));
    return path;
}

namespace {
class PanelTestPackage : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};
}  // namespace

void PanelUploadTest::SetUp() {
    AppTestBase::SetUp();
    AccountManager::resetForTests();
    AccountManager::init();
    User u;
    u.id = QStringLiteral("u1");
    ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("t")));
    imageUploadProcessor().resetForTests();
    ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
    HostConfig::resetForTests();
    Platform::registerPackageInfo(std::make_shared<PanelTestPackage>());
    // A request client kept from an earlier test is dropped before the hosts are pointed at this
    // test's server.
    AbsRequest::dropCachedClient();
    HostConfig::updateConfigHost(server.baseUrl());
    ObjectStorageClient::instance().setUploadHostForTests(server.baseUrl());
    server.acceptUploads();
    // The picker answers at once, inside the click, and reads pickAnswer at that moment, so a test
    // may set it any time before clicking.
    ImagePanelWidget::setFilePicker(
        [this](QWidget*, std::function<void(std::optional<QStringList>)> done) { done(pickAnswer); });
}

void PanelUploadTest::TearDown() {
    // An upload or a token request still under way would outlive the server.
    EXPECT_TRUE(waitUntil([] { return imageUploadProcessor().queueSize() == 0; }, kUploadTimeoutMs));
    EXPECT_TRUE(waitForRequests());
    // The picker holds a pointer to this fixture, so it must be gone before the fixture is.
    ImagePanelWidget::setFilePicker({});
    imageUploadProcessor().resetForTests();
    ObjectStorageClient::instance().setUploadHostForTests(std::nullopt);
    ImageCache::instance().setRootForTests(std::nullopt);
    AbsRequest::dropCachedClient();
    HostConfig::resetForTests();
    AccountManager::resetForTests();
    AppTestBase::TearDown();
}

// The introduction is marked as seen before the panel is built. The window's home owns the panel,
// so the pointer is good only while the window lives.
ImagePanelWidget* PanelUploadTest::makePanel(KitWindow& w) {
    KV::saveUserBool(ImagePanelWidget::kIntroKey, true);
    auto* layout = new QVBoxLayout(w.home());
    auto* panel = new ImagePanelWidget({}, w.home());
    layout->addWidget(panel);
    EXPECT_TRUE(waitForLayout());
    return panel;
}

// Several cells can carry this name, so the first one not hidden within the panel is taken. Gives
// null when there is none, which callers have to check.
QWidget* PanelUploadTest::gallery(QWidget* panel) {
    for (QWidget* cell : panel->findChildren<QWidget*>(QStringLiteral("addGallery")))
        if (cell->isVisibleTo(panel)) return cell;
    return nullptr;
}
