// The category circle: a picture from the icon address (vector and bitmap,
// fetched once through the picture cache), the first character when there
// is no address, "-" for no name, and the colours of a chosen circle.
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/category/category_item.h"
#include "ui/theme/ThemeManager.h"
#include "utils/image/ImageCache.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <memory>

namespace {

// An SVG that needs no other resource. It gives only a view box, so its size comes from that, and
// a rect without a fill is painted black.
const QByteArray kIconSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' height='10'/></svg>";

// Every test gets its own server and image folder and starts with the view's shared picture cache
// cleared. The request counts below therefore depend on that test alone.
class CategoryIconTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
        CategoryIconView::clearPictureCacheForTests();
        server = std::make_unique<FakeServer>();
    }
    // Pending events run while the server still exists. The picture cache and the image root are
    // shared by the whole process, so both are put back for the next test.
    void TearDown() override {
        pumpEvents(10);
        server.reset();
        CategoryIconView::clearPictureCacheForTests();
        ImageCache::instance().setRootForTests(std::nullopt);
        AppTestBase::TearDown();
    }
    // The path carries no leading slash because the base address is expected to end in one:
    // "icons/food.svg" must reach the reply registered for "/icons/food.svg".
    QString address(const char* path) const { return server->baseUrl() + QString::fromLatin1(path); }
    // Encodes a real bitmap in memory, so no picture file is needed. A new QImage has undefined
    // pixels, hence the fill before saving.
    static QByteArray png() {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    std::unique_ptr<FakeServer> server;
};

TEST_F(CategoryIconTest, PicturesComeFromTheIconAddressAndLettersStandInWithoutOne) {
    server->reply(QStringLiteral("/icons/food.svg"), FakeServer::Reply{200, kIconSvg, "image/svg+xml", {}});
    server->reply(QStringLiteral("/icons/car.png"), FakeServer::Reply{200, png(), "image/png", {}});
    KitWindow w;
    struct Case {
        QString name;
        std::optional<QString> icon;
        bool picture;
        QString letter;
    };
    // A missing address comes in two forms, no value and a null string, and both must lead to the
    // first character. Each real address occurs once, so neither picture is cached when its circle
    // is built.
    const std::vector<Case> cases = {
        {QStringLiteral("餐饮"), address("icons/food.svg"), true, {}},
        {QStringLiteral("交通"), address("icons/car.png"), true, {}},
        {QStringLiteral("购物"), std::nullopt, false, QStringLiteral("购")},
        {QStringLiteral("购物"), QString(), false, QStringLiteral("购")},
        {QString(), std::nullopt, false, QStringLiteral("-")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.icon.value_or(QStringLiteral("(none)")).toStdString());
        auto* view = static_cast<CategoryIconView*>(category_item::buildCategoryIconView(w.home(), c.name, c.icon));
        if (c.picture) {
            // The spy is attached after the circle is built, so it relies on the signal coming
            // later from the event loop. One sent during building would be missed and the wait
            // would run out.
            QSignalSpy loaded(view, &CategoryIconView::pictureLoaded);
            ASSERT_TRUE(loaded.wait(5000));
        }
        EXPECT_EQ(view->hasPicture(), c.picture);
        EXPECT_EQ(view->letter(), c.letter);
        EXPECT_EQ(view->width(), category_item::getCategoryIconSize());
    }
    // A second circle of the same address draws at once, without a download.
    const size_t fetched = server->requestsTo(QStringLiteral("/icons/food.svg")).size();
    auto* again = static_cast<CategoryIconView*>(
        category_item::buildCategoryIconView(w.home(), QStringLiteral("餐饮"), address("icons/food.svg")));
    // Checked without running the event loop, so the picture has to be set while the circle is
    // being built.
    EXPECT_TRUE(again->hasPicture());
    EXPECT_EQ(server->requestsTo(QStringLiteral("/icons/food.svg")).size(), fetched);
}

TEST_F(CategoryIconTest, AnUnreadablePictureFallsBackToTheLetter) {
    server->reply(QStringLiteral("/icons/bad.png"), FakeServer::Reply{404, "gone", "text/plain", {}});
    KitWindow w;
    auto* view = static_cast<CategoryIconView*>(
        category_item::buildCategoryIconView(w.home(), QStringLiteral("医疗"), address("icons/bad.png")));
    EXPECT_EQ(view->letter(), QString()) << "nothing while the picture is on its way";
    QSignalSpy loaded(view, &CategoryIconView::pictureLoaded);
    // The signal also ends a failed load, which is why hasPicture() has to be asked afterwards.
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_FALSE(view->hasPicture());
    EXPECT_EQ(view->letter(), QStringLiteral("医"));
}

TEST_F(CategoryIconTest, ColoursOfChosenAndPlainCircles) {
    const auto& theme = ThemeManager::instance().current();
    EXPECT_EQ(category_item::getCategoryIconColor(true), QColor(Qt::white));
    EXPECT_EQ(category_item::getCategoryIconBgColor(true, QColor(Qt::red)), QColor(Qt::red));
    EXPECT_EQ(category_item::getCategoryIconBgColor(true), theme.scheme.secondary) << "the accent without a colour";
    // Works on a copy, leaving the shared theme as it is. The alpha is set to 0.10, not
    // multiplied, and the red passed for a plain circle has no effect.
    QColor hint = theme.hintColor;
    hint.setAlphaF(0.10);
    EXPECT_EQ(category_item::getCategoryIconBgColor(false, QColor(Qt::red)), hint);
}

}  // namespace
