/*
 * Checks the records of installments and repeating tasks in their two JSON forms. The server form
 * holds the template under "data" as an object, the row form holds the same template as text. Most
 * round trips compare the written text exactly, so key order, nulls and decimals in the fixtures
 * are part of the check. The remaining tests cover defaults, refused input, amounts and the ways a
 * schedule ends.
 */
#include "bean/Installment.h"
#include "bean/RepeatTask.h"
#include "bean_test_util.h"

#include <gtest/gtest.h>

namespace {

// Shared by both templates. Its key order has to match what the category writes, because the
// results are compared as text.
const char* kCategoryText =
    R"({"id":3,"name":"Food","type":0,"sort":1,"icon":"food","userid":"u1","parentid":-1,"editable":1,"level":1,)"
    R"("bookid":-1})";

// The category is embedded as JSON text: wrapping it in a Json string and dumping that adds the
// quotes and escapes.
std::string installmentTemplate() {
    return R"({"cateid":3,"remark":"phone","images":["a.jpg"],"feetype":"ave","lefttype":"first","category":)" +
           jsonutil::dump(Json(std::string(kCategoryText))) + R"(,"asset":"Visa","billflag":2})";
}

// forDb decides whether the template is embedded as an object or as text. In the row form the
// category is therefore escaped twice, once inside the template and once with it.
std::string fullInstallment(bool forDb) {
    const std::string data = installmentTemplate();
    return R"({"id":5,"name":"Phone","userid":"u1","assetid":7,"type":1,"starttime":1700000000,)"
           R"("updatetime":1700000002,"createtime":1700000001,"totalcount":12,"count":2,"totalmoney":1200.0,)"
           R"("totalfee":36.0,"money":1000.0,"fee":30.0,"status":1,"packid":99,"incount":1,"data":)" +
           (forDb ? jsonutil::dump(Json(data)) : data) + "}";
}

// An empty row writes null for most columns, but 0.0 for the amounts and the text "null", not a
// JSON null, for the template.
const char* kBareInstallmentRow =
    R"({"id":null,"name":null,"userid":null,"assetid":null,"type":null,"starttime":null,"updatetime":null,)"
    R"("createtime":null,"totalcount":null,"count":null,"totalmoney":0.0,"totalfee":0.0,"money":0.0,"fee":0.0,)"
    R"("status":null,"packid":null,"incount":null,"data":"null"})";

// Here the category is embedded as an object, unlike the text used in the installment template.
std::string taskTemplate() {
    std::string text = R"({"start":"2025-01-01","end":{"date":"2025-12-31","count":-1},)"
                       R"("repeat":{"type":"month","value":["1","15","32"]},"cateid":3,"fromid":7,"targetid":8,)"
                       R"("remark":"rent","images":["r.jpg"],"bookid":12,"money":3000.0,"fee":-5.0,"time":"09:05",)"
                       R"("category":)";
    text.append(kCategoryText);
    text.append(R"(,"billflag":1})");
    return text;
}

// Only the outer template changes its form between the server and the row; the category in it
// stays an object within the template.
std::string fullTask(bool forDb) {
    const std::string data = taskTemplate();
    return R"({"id":11,"userid":"u1","createtime":1,"updatetime":2,"type":0,"count":4,"status":1,"packid":77,)"
           R"("data":)" +
           (forDb ? jsonutil::dump(Json(data)) : data) + "}";
}

TEST(InstallmentTest, ServerAndRowFormsRoundTrip) {
    // Each form is read and written back by its own writer, toJson for the server and toDbJson for
    // the row, while fromJson accepts both.
    EXPECT_EQ(jsonutil::dump(Installment::fromJson(fixture(fullInstallment(false))).toJson()),
              fullInstallment(false));
    EXPECT_EQ(jsonutil::dump(Installment::fromJson(fixture(fullInstallment(true))).toDbJson()),
              fullInstallment(true));
    const Installment bare = Installment::fromJson(fixture(kBareInstallmentRow));
    EXPECT_EQ(jsonutil::dump(bare.toDbJson()), kBareInstallmentRow);
    // The text "null" reads as no template. The row writer turns that into "null" again, the
    // server writer into a JSON null.
    EXPECT_FALSE(bare.data.has_value());
    EXPECT_TRUE(bare.toJson()["data"].is_null());
}

TEST(InstallmentTest, AbsentKeysStayAbsent) {
    // Amounts may come as numeric text, and a missing amount is 0.0. Missing state fields stay
    // absent instead of taking a default.
    const Installment p = Installment::fromJson(fixture(R"({"id":1,"totalmoney":"12.5"})"));
    EXPECT_EQ(p.money, 0.0);
    EXPECT_EQ(p.totalMoney, 12.5);
    EXPECT_FALSE(p.status.has_value());
    EXPECT_FALSE(p.inCount.has_value());
    EXPECT_EQ(p.dbID(), 1);
    // A status sent as text is refused even though it looks like a number; amounts fail only when
    // their text is not numeric.
    EXPECT_THROW(Installment::fromJson(fixture(R"({"status":"1"})")), BeanFormatError);
    EXPECT_THROW(Installment::fromJson(fixture(R"({"money":"x"})")), BeanFormatError);
    EXPECT_THROW(Installment::fromJson(fixture(R"({"data":"{bad"})")), BeanFormatError);
}

TEST(InstallmentTest, NewInstanceAndOutstandingAmount) {
    // A new record starts with status, incount and type at 1 and with a template already in place.
    // Its missing category is written as the text "null", while other missing fields are plain
    // nulls.
    const Installment p = Installment::newInstance();
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.inCount, 1);
    EXPECT_EQ(p.type, 1);
    ASSERT_TRUE(p.data.has_value());
    EXPECT_EQ(jsonutil::dump(p.data->toJson()),
              R"({"cateid":null,"remark":null,"images":null,"feetype":"ave","lefttype":"first","category":"null",)"
              R"("asset":null,"billflag":0})");

    Installment q;
    q.money = 100.5;
    q.fee = 3.25;
    EXPECT_EQ(q.getMoneyWithFee(), 103.75);
    // Added as plain doubles, 0.1 and 0.2 give 0.30000000000000004, which would fail the exact
    // comparison. The method must return the sum rounded to 0.3.
    q.money = 0.1;
    q.fee = 0.2;
    EXPECT_EQ(q.getMoneyWithFee(), 0.3);
}

TEST(InstallmentTest, TemplateCategoryTextOrObjectReadAlike) {
    // Only the form of the category differs between the two inputs; after reading, both must write
    // the same JSON.
    Json asObject = fixture(installmentTemplate());
    asObject["category"] = fixture(kCategoryText);
    const auto a = InstallmentData::fromJson(asObject);
    const auto b = InstallmentData::fromJson(fixture(installmentTemplate()));
    // Checked before the lines below look into the optionals, which would be undefined if one were
    // empty.
    ASSERT_TRUE(a && b && a->category && b->category);
    EXPECT_EQ(a->category->toJson(), b->category->toJson());
    EXPECT_EQ(a->toJson(), b->toJson());
    EXPECT_FALSE(InstallmentData::fromJson(Json()).has_value());
}

TEST(RepeatTaskTest, ServerAndRowFormsRoundTrip) {
    // The same two paths as for installments: toJson answers the server form and toDbJson the row
    // form.
    EXPECT_EQ(jsonutil::dump(RepeatTask::fromJson(fixture(fullTask(false))).toJson()), fullTask(false));
    EXPECT_EQ(jsonutil::dump(RepeatTask::fromJson(fixture(fullTask(true))).toDbJson()), fullTask(true));

    const char* bareRow = R"({"id":null,"userid":null,"createtime":null,"updatetime":null,"type":null,"count":null,)"
                          R"("status":null,"packid":null,"data":"null"})";
    EXPECT_EQ(jsonutil::dump(RepeatTask::fromJson(fixture(bareRow)).toDbJson()), bareRow);

    // Even the barest template needs a "repeat" with a type. Missing images and repeat values are
    // empty lists here, not nulls, so they come back as [].
    const char* bareTemplate =
        R"({"start":null,"end":null,"repeat":{"type":"day","value":[]},"cateid":null,"fromid":null,)"
        R"("targetid":null,"remark":null,"images":[],"bookid":null,"money":0.0,"fee":0.0,"time":null,)"
        R"("category":null,"billflag":0})";
    EXPECT_EQ(jsonutil::dump(RepeatTaskData::fromJson(fixture(bareTemplate))->toJson()), bareTemplate);
}

TEST(RepeatTaskTest, TemplateReading) {
    Json data = fixture(taskTemplate());
    data["category"] = jsonutil::dump(fixture(kCategoryText));  // stored as text, read alike
    // Repeat values sent as numbers are kept as texts, and the amount sent as text becomes a
    // number.
    data["repeat"]["value"] = Json::array({1, 15, 32});
    data["money"] = "3000";
    const auto d = RepeatTaskData::fromJson(data);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->repeat.value, (QStringList{"1", "15", "32"}));
    EXPECT_EQ(d->money, 3000.0);
    EXPECT_EQ(d->category->name, QStringLiteral("Food"));

    // In order: no repeat at all, a repeat that is no object, a repeat without type, an end that
    // is no object, and repeat values that are no list.
    for (const char* text : {R"({"start":"2025-01-01"})", R"({"repeat":"day"})", R"({"repeat":{"value":[]}})",
                             R"({"repeat":{"type":"day"},"end":"x"})", R"({"repeat":{"type":"day","value":3}})"})
        EXPECT_THROW(RepeatTaskData::fromJson(fixture(text)), BeanFormatError) << text;
    // A template that cannot be read makes the whole task fail instead of leaving it without one.
    EXPECT_THROW(RepeatTask::fromJson(fixture(R"({"data":{"start":"2025-01-01"}})")), BeanFormatError);
    // Only the type is required; missing values read as an empty list.
    EXPECT_EQ(RepeatConfig::fromJson(fixture(R"({"type":"day"})")).value, QStringList());
}

TEST(RepeatTaskTest, ScheduleEnds) {
    // A positive count ends the schedule by number and a filled date ends it by day. The pair date
    // and -1 counts as by date only, while an empty or null date with a count of 0 ends in neither
    // way. A null count reads as 0.
    const struct {
        const char* text;
        bool byCount;
        bool byDate;
        qint64 count;
    } cases[] = {
        {R"({"date":"2025-01-31","count":-1})", false, true, -1},
        {R"({"count":3})", true, false, 3},
        {R"({"date":"","count":0})", false, false, 0},
        {R"({"date":null,"count":null})", false, false, 0},
    };
    for (const auto& c : cases) {
        const auto end = RepeatEnd::fromJson(fixture(c.text));
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->byCount(), c.byCount) << c.text;
        EXPECT_EQ(end->byDate(), c.byDate) << c.text;
        EXPECT_EQ(end->count, c.count) << c.text;
    }
    // JSON null means that no end was given, which differs from an end with empty fields.
    EXPECT_FALSE(RepeatEnd::fromJson(Json()).has_value());
}

}  // namespace
