/*
 * Checks how the parsers treat lists and values that are missing, null or of the wrong shape: some
 * cases give an empty or absent result, others throw ResponseFormatError.
 */
#include "core/network/parser/IntListParser.h"
#include "core/network/parser/StringListParser.h"
#include "core/network/parser/StringValueParser.h"

#include <gtest/gtest.h>

TEST(ListParserBase, ListShapes) {
    const IntListParser ints;
    EXPECT_EQ(ints.parseFromJson(Json::parse(R"({})")), std::vector<qint64>{});
    // 4.7 is cut to 4 and the null entry is skipped, so three entries give two numbers.
    EXPECT_EQ(ints.parseFromJson(Json::parse(R"({"list":[3,4.7,null]})")), (std::vector<qint64>{3, 4}));
    EXPECT_THROW(ints.parseFromJson(std::nullopt), ResponseFormatError);
    EXPECT_THROW(ints.parseFromJson(Json::parse(R"({"list":{}})")), ResponseFormatError);

    const StringListParser texts;
    EXPECT_EQ(texts.parseFromJson(Json::parse(R"({"list":["a",null,"b"]})")),
              (std::vector<QString>{"a", "b"}));
}

TEST(ListParserBase, ParseListKeepsOrderAndDropsNone) {
    const std::function<std::optional<int>(const Json&)> reader = [](const Json& j) -> std::optional<int> {
        if (!j.contains("id")) return std::nullopt;
        return j["id"].get<int>();
    };
    // No list, or a null one, gives no value at all, not an empty vector.
    EXPECT_FALSE(AbsParser<int>::parseList<int>(std::nullopt, reader));
    EXPECT_FALSE(AbsParser<int>::parseList<int>(Json(nullptr), reader));
    EXPECT_EQ(AbsParser<int>::parseList<int>(Json::parse(R"([{"id":2},{},{"id":1}])"), reader),
              (std::vector<int>{2, 1}));
    // The object without an id above is merely dropped, but an entry that is no object fails the
    // whole list.
    EXPECT_THROW(AbsParser<int>::parseList<int>(Json::parse(R"([1])"), reader), ResponseFormatError);
}

TEST(StringValueParserTest, ReadsV) {
    const StringValueParser parser;
    EXPECT_EQ(parser.parseFromJson(Json::parse(R"({"v":"tok"})")), QString("tok"));
    // A missing "v" is an absent value; missing data is an error.
    EXPECT_FALSE(parser.parseFromJson(Json::parse(R"({})")));
    EXPECT_THROW(parser.parseFromJson(std::nullopt), ResponseFormatError);
}
