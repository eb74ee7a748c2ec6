/*
 * Checks the nesting limit of the guarded JSON reader at its exact edge, and that ordinary and
 * broken text is treated as usual. Each text goes through both entry points: one throws, the other
 * returns a discarded value.
 */
#include "core/json_parse.h"

#include <gtest/gtest.h>

namespace {

std::string nestedArrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string nestedObjects(std::size_t depth) {
    std::string text;
    // A depth of 2 gives {"a":{"a":null}}.
    for (std::size_t i = 0; i < depth; ++i) text += R"({"a":)";
    return text + "null" + std::string(depth, '}');
}

// Outside text deeper than the limit is refused while it is read; anything
// within it reads as before, with key order and the integer/real kind kept.
TEST(JsonDepthTest, NestingBeyondTheLimitIsRefused) {
    const std::size_t limit = jsonutil::kMaxJsonDepth;
    for (const std::string& text : {nestedArrays(limit), nestedObjects(limit)}) {
        EXPECT_NO_THROW(jsonutil::parseGuarded(text));
        EXPECT_FALSE(jsonutil::parseGuardedOrDiscard(text).is_discarded());
    }
    // The last text holds arrays exactly at the limit, but the object around them adds one level,
    // so it is refused too.
    for (const std::string& text : {nestedArrays(limit + 1), nestedObjects(limit + 1), nestedArrays(200000),
                                    R"({"ok":1,"deep":)" + nestedArrays(limit) + "}"}) {
        EXPECT_THROW(jsonutil::parseGuarded(text), jsonutil::JsonDepthError);
        EXPECT_TRUE(jsonutil::parseGuardedOrDiscard(text).is_discarded());
    }

    const Json read = jsonutil::parseGuarded(R"({"z":12.0,"a":[1,"x",null,true],"m":{}})");
    EXPECT_EQ(jsonutil::dump(read), R"({"z":12.0,"a":[1,"x",null,true],"m":{}})");
    EXPECT_TRUE(read["z"].is_number_float());
    // Malformed text raises the parser's own error; "{} x" fails for what follows a complete
    // value.
    for (const char* broken : {"", "{", "[1,]", "{} x", "nul"}) {
        EXPECT_THROW(jsonutil::parseGuarded(broken), Json::parse_error) << broken;
        EXPECT_TRUE(jsonutil::parseGuardedOrDiscard(std::string_view(broken)).is_discarded()) << broken;
    }
}

}  // namespace
