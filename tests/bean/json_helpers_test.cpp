/*
 * Pins down the rules by which JSON values become numbers, texts, lists and maps. The lenient
 * readers convert or fall back to a default, the strict ones accept a single kind, and both report
 * unusable input with BeanFormatError. Tables of cases mark the border between the two outcomes,
 * above all at the ends of the qint64 range. One test covers the JSON layer itself, on whose key
 * order and number forms exact text comparisons depend.
 */
#include "bean/json_helpers.h"
#include "bean/whole_number.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The smallest type with a toJson, which is what convert_to_json needs in order to write a value.
struct Nested {
    int a = 1;
    Json toJson() const { return Json{{"a", a}}; }
};

TEST(JsonHelpersTest, ParseAsInt) {
    // The default stands in for null, for booleans and for text that is no whole number, so "2.5"
    // gives 9. Real numbers are cut toward zero instead: -3.9 gives -3.
    struct Case {
        Json value;
        qint64 def;
        qint64 expected;
    } cases[] = {
        {Json("12"), 0, 12}, {Json("-7"), 0, -7}, {Json("abc"), 0, 0}, {Json("abc"), -1, -1},
        {Json("2.5"), 9, 9}, {Json(2.0), 0, 2},   {Json(-3.9), 0, -3}, {Json(true), 4, 4},
        {Json(), 6, 6},      {Json(42), 0, 42},
    };
    for (const auto& c : cases) EXPECT_EQ(parseAsInt(c.value, c.def), c.expected) << c.value.dump();
}

// Converting a real whose whole part lies outside qint64 is undefined
// behaviour; such values are refused before the conversion.
TEST(JsonHelpersTest, WholeNumbersOnlyWithinRange) {
    // A double holds 2^63 exactly, but the largest qint64 is 2^63 - 1, so top is the first value
    // to be refused. -top equals the smallest qint64 and is still accepted.
    const double top = 9223372036854775808.0;  // 2^63
    const struct {
        double value;
        std::optional<qint64> expected;
    } cases[] = {
        {4.7, 4},
        {-4.7, -4},
        {-top, std::numeric_limits<qint64>::min()},
        {9223372036854774784.0, 9223372036854774784LL},  // the largest double below 2^63
        {top, std::nullopt},
        {-top * 2, std::nullopt},
        {1e308, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(wholePartInRange(c.value), c.expected) << c.value;

    EXPECT_EQ(wholeNumberOf(Json(-12)), -12);
    EXPECT_EQ(wholeNumberOf(Json(12.9)), 12);
    EXPECT_EQ(wholeNumberOf(Json(1e300)), std::nullopt);
    // Unlike parseAsInt, wholeNumberOf takes only JSON numbers and does not look into text.
    EXPECT_EQ(wholeNumberOf(Json("12")), std::nullopt);
    // An answer with such a number is unreadable, not quietly a default.
    EXPECT_THROW(parseAsInt(Json(1e300)), BeanFormatError);
    // An explicit default does not rescue a number that is out of range.
    EXPECT_THROW(parseAsInt(Json(-1e19), 5), BeanFormatError);
    EXPECT_THROW(parseAsInt(Json(std::numeric_limits<double>::infinity())), BeanFormatError);
}

TEST(JsonHelpersTest, ParseAsDouble) {
    // Null counts as zero, but unlike parseAsInt there is no fallback for unreadable text: "x"
    // throws.
    EXPECT_EQ(parseAsDouble(Json()), 0.0);
    EXPECT_EQ(parseAsDouble(Json(3)), 3.0);
    EXPECT_EQ(parseAsDouble(Json("1.25")), 1.25);
    EXPECT_THROW(parseAsDouble(Json("x")), BeanFormatError);
    EXPECT_THROW(parseAsDouble(Json::array()), BeanFormatError);
}

TEST(JsonHelpersTest, ParseJsonImages) {
    // A missing key gives no list, while a null under the key gives an empty one, so callers can
    // tell the two apart.
    EXPECT_EQ(parseJsonImages(Json::object()), std::nullopt);
    EXPECT_EQ(parseJsonImages(Json{{"images", nullptr}}), QStringList());
    // The images may come as text that holds a JSON array; the null entry in it is dropped.
    EXPECT_EQ(parseJsonImages(Json{{"images", "[\"a\",null,\"b\"]"}}), (QStringList{"a", "b"}));
    EXPECT_EQ(parseJsonImages(Json{{"images", Json::array({"x"})}}), QStringList{"x"});
    // A plain number is passed over as an empty list, but text that decodes to an object, or an
    // array with an element that is not text, throws.
    EXPECT_EQ(parseJsonImages(Json{{"images", 5}}), QStringList());
    EXPECT_THROW(parseJsonImages(Json{{"images", "{}"}}), BeanFormatError);
    EXPECT_THROW(parseJsonImages(Json{{"images", Json::array({1})}}), BeanFormatError);
}

TEST(JsonHelpersTest, StringToMapAndConvertToJson) {
    // The text "null" and a real JSON null both mean no map. An object is taken as it is, and a
    // text must decode to an object.
    EXPECT_EQ(string_to_map(Json("null")), std::nullopt);
    EXPECT_EQ(string_to_map(Json()), std::nullopt);
    EXPECT_EQ(string_to_map(Json("{}")), Json::object());
    EXPECT_EQ(string_to_map(Json{{"k", 1}}), (Json{{"k", 1}}));
    EXPECT_THROW(string_to_map(Json("[1]")), BeanFormatError);
    EXPECT_THROW(string_to_map(Json("{bad")), BeanFormatError);

    // The flag asks for the written form: with true an absent value becomes the text "null", with
    // false a JSON null.
    EXPECT_EQ(convert_to_json(std::optional<Nested>(), true), Json("null"));
    EXPECT_TRUE(convert_to_json(std::optional<Nested>(), false).is_null());
    EXPECT_EQ(convert_to_json(std::optional<Nested>(Nested{}), true), Json("{\"a\":1}"));
}

TEST(JsonHelpersTest, JsonLayerKeepsOrderKindsAndUtf8) {
    Json j;
    // "z" is set before "a" and must stay first; 12.0 must keep its decimal to remain distinct
    // from the integer 12.
    j["z"] = 12.0;
    j["a"] = 12;
    j["名"] = "账本";
    EXPECT_EQ(jsonutil::dump(j), "{\"z\":12.0,\"a\":12,\"名\":\"账本\"}");
}

TEST(JsonHelpersTest, StrictReadersNameMissingKeys) {
    // Caught by hand because the message is checked too. It lists just the missing keys, in the
    // order asked for, and FAIL covers the case that nothing is thrown.
    try {
        requireKeys(Json{{"id", 1}}, {"id", "icon", "money"});
        FAIL();
    } catch (const BeanFormatError& e) {
        EXPECT_STREQ(e.what(), "Required keys are missing: icon, money.");
    }
    // The strict reader does not turn the text "1" into a number.
    EXPECT_THROW(readStrictInt(Json{{"id", "1"}}, "id"), BeanFormatError);
    EXPECT_EQ(readOptInt(Json{{"id", nullptr}}, "id"), std::nullopt);
    // The default replaces an absent key, not a value of the wrong kind.
    EXPECT_EQ(readDefString(Json::object(), "name", "d"), "d");
    EXPECT_THROW(readDefString(Json{{"name", 3}}, "name", "d"), BeanFormatError);
}

}  // namespace
