// Files written whole or not at all on a disk that refuses: a replaced file,
// the picture cache's entries and the prepared copy of an upload.
#include "support/FullDisk.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"
#include "utils/file_write.h"
#include "utils/image/ImageCache.h"
#include "utils/upload/ImageFileProcess.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray textOf(int size, char fill) { return QByteArray(size, fill); }

class FileWriteTest : public AppTestBase {};

// Texts below Qt's 16 KB buffer fail only when it is flushed; larger ones
// on the way. A disk that takes part of the text, or refuses the sync,
// refuses it as a whole.
TEST_F(FileWriteTest, AReplacedFileIsWrittenWholeOrTheOldOneStays) {
    const struct {
        const char* what;
        int oldSize;  // -1: no file yet
        int newSize;
        qint64 freeBytes;
        FullDisk::Refuse refuse;
    } cases[] = {
        {"small text, no room", 191, 300, 0, FullDisk::Refuse::Writes},
        {"large text, room for part of it", 16384, 40000, 20000, FullDisk::Refuse::Writes},
        {"no file yet, no room", -1, 300, 0, FullDisk::Refuse::Writes},
        {"the sync refused", 4096, 300, qint64(1) << 30, FullDisk::Refuse::Syncs},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dataDir() + QStringLiteral("/case%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/file.json");
        const QByteArray old = textOf(std::max(c.oldSize, 0), 'o');
        if (c.oldSize >= 0) {
            ASSERT_TRUE(test_pictures::writeFile(path, old));
        }
        const QByteArray next = textOf(c.newSize, 'n');
        {
            FullDisk full(folder, c.freeBytes, c.refuse);
            EXPECT_FALSE(file_write::replace(path, next));
            EXPECT_GE(full.refusals(), 1) << "the disk was never asked";
        }
        EXPECT_EQ(QFile::exists(path), c.oldSize >= 0);
        EXPECT_TRUE(readBytes(path) == old) << "the old file changed";
        EXPECT_EQ(filesIn(folder), c.oldSize >= 0 ? QStringList{"file.json"} : QStringList{}) << "a leftover";

        // With room again the new text replaces it, readable by the owner only.
        ASSERT_TRUE(file_write::replace(path, next));
        EXPECT_TRUE(readBytes(path) == next);
        EXPECT_EQ(filesIn(folder), QStringList{"file.json"});
        EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

class PictureFilesTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        root = dataDir() + QStringLiteral("/images");
        ImageCache::instance().setRootForTests(root);
    }
    void TearDown() override {
        ImageCache::instance().setRootForTests(std::nullopt);
        AppTestBase::TearDown();
    }
    QString root;
};

// An empty entry would be a hit that draws nothing until it is removed.
TEST_F(PictureFilesTest, APictureTheDiskRefusesMakesNoCacheEntryAndLeavesTheOldOne) {
    ImageCache& cache = ImageCache::instance();
    const QString kept = QStringLiteral("https://img.example.com/kept.png");
    const QString fresh = QStringLiteral("https://img.example.com/fresh.png");
    ASSERT_TRUE(cache.put(kept, "the picture before"));
    const QByteArray small = test_pictures::flatPng(40, 40, Qt::red);
    const QByteArray large = textOf(40000, 'p');
    for (const QByteArray& bytes : {small, large}) {
        SCOPED_TRACE(bytes.size());
        {
            FullDisk full(root, bytes.size() / 2);
            EXPECT_FALSE(cache.put(fresh, bytes));
            EXPECT_FALSE(cache.put(kept, bytes));
        }
        EXPECT_FALSE(cache.contains(fresh));
        EXPECT_EQ(cache.get(fresh), std::nullopt);
        EXPECT_EQ(cache.get(kept), QByteArray("the picture before"));
        EXPECT_EQ(filesIn(root).size(), 1) << filesIn(root).join(',').toStdString();
    }
    ASSERT_TRUE(cache.put(fresh, small));
    EXPECT_EQ(cache.get(fresh), small);
}

// Entries older versions left empty on a full disk are misses, fetched
// again; nothing stores an empty entry now.
TEST_F(PictureFilesTest, AnEmptyEntryIsAMiss) {
    ImageCache& cache = ImageCache::instance();
    const QString address = QStringLiteral("https://img.example.com/avatar.png");
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(test_pictures::writeFile(cache.filePathFor(address), QByteArray()));
    EXPECT_FALSE(cache.contains(address));
    EXPECT_EQ(cache.get(address), std::nullopt);
    EXPECT_FALSE(cache.put(address, QByteArray()));
}

// The prepared copy is what the server receives and what the cache adopts.
TEST_F(PictureFilesTest, AnUploadWhoseCopyTheDiskRefusesIsNotPrepared) {
    const QString picked = dataDir() + QStringLiteral("/picked.png");
    ASSERT_TRUE(test_pictures::writeFile(picked, test_pictures::flatPng(300, 200, Qt::blue)));
    const QString uploads = privateCacheDir(QStringLiteral("upload"));
    const QStringList before = filesIn(uploads);
    {
        FullDisk full(uploads, 1000);
        const auto prepared = runTask(ImageFileProcess().preProcessFile(FileItem::local(picked)));
        ASSERT_TRUE(prepared.has_value()) << "the preparation did not end";
        EXPECT_EQ(*prepared, std::nullopt);
        EXPECT_GE(full.refusals(), 1);
    }
    EXPECT_EQ(filesIn(uploads), before) << "a short copy was left";
    const auto prepared = runTask(ImageFileProcess().preProcessFile(FileItem::local(picked)));
    ASSERT_TRUE(prepared && *prepared);
    EXPECT_GT(QFileInfo(**prepared).size(), 1000);
    QFile::remove(**prepared);
}

}  // namespace
