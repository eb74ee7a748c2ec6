/*
 * Checks which request the upload processor makes for a token and what it returns when the server
 * refuses; the fixture resets the processor around each test.
 */
#include "network_fixture.h"
#include "utils/upload/FileUploadProcessor.h"

namespace {

class UploadTokenSourceTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        // Its tokens would otherwise carry over between tests, so it is reset after the base
        // set-up and, in the opposite order, before the base tear-down.
        imageUploadProcessor().resetForTests();
    }
    void TearDown() override {
        imageUploadProcessor().resetForTests();
        NetworkTest::TearDown();
    }
};

TEST_F(UploadTokenSourceTest, BillPictureTokensComeFromTheCommonArea) {
    server->replyJson(QStringLiteral("/common/uploadtoken"), Json{{"ec", 200}, {"data", {{"v", "srv-token"}}}});
    EXPECT_EQ(runTask(imageUploadProcessor().getUploadToken()).value(), QStringLiteral("srv-token"));
    const auto asked = server->requestsTo(QStringLiteral("/common/uploadtoken"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field(QStringLiteral("dt")), QStringLiteral("1"));
    EXPECT_EQ(asked[0].field(QStringLiteral("uid")), QString());

    // Another code than 200: asked twice, no token.
    imageUploadProcessor().clearTokens();
    server->replyJson(QStringLiteral("/common/uploadtoken"), Json{{"ec", 500}, {"em", "busy"}});
    EXPECT_FALSE(runTask(imageUploadProcessor().getUploadToken()).value().has_value());
    // The count covers the whole test: 1 request from the successful call plus 2 from the refused
    // one.
    EXPECT_EQ(server->requestsTo(QStringLiteral("/common/uploadtoken")).size(), 3u);
}

}  // namespace
