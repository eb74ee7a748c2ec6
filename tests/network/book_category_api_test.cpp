/*
 * Checks which request each book and category call produces. Every row pairs a call with the
 * endpoint path and the form fields expected for it, and expectRequests works through the table.
 * Form values are compared as text, so numbers appear as strings and structured values as compact
 * JSON. Many rows come in pairs that differ in one argument, to show when an optional field is
 * sent and when it is left out.
 */
#include "area_cases.h"
#include "core/network/api/BookAPI.h"
#include "core/network/api/CategoryAPI.h"

using namespace Qt::StringLiterals;

TEST_F(ServerAreaTest, BookCategoryRequests) {
    const BookAPI b;
    const CategoryAPI c;
    // The expected v text fixes two things: the null range is written out as "range":null instead
    // of being dropped, and name comes before cover, so the keys keep the order in which they are
    // inserted here and are not sorted.
    const Json bookForm = {{"name", "旅行"}, {"cover", "c1"}, {"range", nullptr}};
    // Json::array makes the outer level a list whatever the inner braces look like; from bare
    // braces the library would have to work out array or object by their shape.
    const Json icons = Json::array({{{"name", "餐饮"}, {"icon", "food"}}});

    // What -1 does depends on the call, so it cannot be treated alike everywhere. The book list
    // sends it as t, and clearBook sends it as the bookid of the default book, where -2 is the
    // value for no book. For delete_ on a book it means none chosen, and that row has an empty
    // path and no fields. The category calls leave the field out instead: submit with parent -1
    // and id -1 carries neither parentid nor did, while parent 3 and id 11 carry both. A book of
    // nullopt likewise drops bookid.
    expectRequests({
        {"books", [&] { return b.list(u"u1"_s, -1); }, u"/book/list"_s, {{"uid", "u1"}, {"t", "-1"}}},
        {"book submit", [&] { return b.submit(u"u1"_s, bookForm); }, u"/book/submit"_s,
         {{"uid", "u1"}, {"v", R"({"name":"旅行","cover":"c1","range":null})"}}},
        {"book delete", [&] { return b.delete_(u"u1"_s, 8); }, u"/book/delete"_s, {{"uid", "u1"}, {"bookid", "8"}}},
        {"book delete, none chosen", [&] { return b.delete_(u"u1"_s, -1); }, QString(), {}},
        {"book copy", [&] { return b.copy(u"u1"_s, 8); }, u"/book/copy"_s, {{"uid", "u1"}, {"v", "8"}}},
        {"invite code", [&] { return b.getInviteCode(u"u1"_s, 8); }, u"/book/invitecode"_s,
         {{"uid", "u1"}, {"bookid", "8"}}},
        {"members", [&] { return b.members(u"u1"_s, 8); }, u"/book/members"_s, {{"uid", "u1"}, {"bookid", "8"}}},
        {"remove member", [&] { return b.removeMember(u"u1"_s, 8, u"u2"_s); }, u"/book/quit"_s,
         {{"uid", "u1"}, {"bookid", "8"}, {"v", "u2"}}},
        {"visible", [&] { return b.changeVisible(u"u1"_s, 8); }, u"/book/visible"_s, {{"uid", "u1"}, {"bookid", "8"}}},
        {"join by code", [&] { return b.joinBookByCode(u"u1"_s, u"AB12"_s); }, u"/book/addbycode"_s,
         {{"uid", "u1"}, {"v", "AB12"}}},
        {"info by code", [&] { return b.getBookInfoByCode(u"u1"_s, u"AB12"_s); }, u"/book/infobycode"_s,
         {{"uid", "u1"}, {"v", "AB12"}}},
        {"book types", [&] { return b.typeList(); }, u"/book/typeList"_s, {}},
        {"covers", [&] { return b.coverList(); }, u"/settings/headimages"_s, {}},
        {"clear book", [&] { return b.clearBook(u"u1"_s, 8, 1704038400, 1704124799); }, u"/data/clearbook"_s,
         {{"uid", "u1"}, {"bookid", "8"}, {"start", "1704038400"}, {"end", "1704124799"}}},
        {"clear book, default book", [&] { return b.clearBook(u"u1"_s, -1, 0, 1); }, u"/data/clearbook"_s,
         {{"uid", "u1"}, {"bookid", "-1"}, {"start", "0"}, {"end", "1"}}},
        {"clear book, no book", [&] { return b.clearBook(u"u1"_s, -2, 0, 1); }, QString(), {}},

        {"categories", [&] { return c.list(u"u1"_s, 8, 0); }, u"/category/listv2"_s,
         {{"uid", "u1"}, {"bookid", "8"}, {"t", "0"}}},
        {"categories, all types, no book", [&] { return c.list(u"u1"_s, std::nullopt, -1); }, u"/category/listv2"_s,
         {{"uid", "u1"}}},
        {"icons", [&] { return c.iconList(); }, u"/category/iconlist"_s, {}},
        {"submit, new first level", [&] { return c.submit(u"u1"_s, 8, -1, -1, u"早餐"_s, u"food"_s, 0); },
         u"/category/submitv2"_s, {{"uid", "u1"}, {"v", "早餐"}, {"t", "0"}, {"icon", "food"}, {"bookid", "8"}}},
        {"submit, edited sub-category", [&] { return c.submit(u"u1"_s, std::nullopt, 3, 11, u"早餐"_s, u"food"_s, 1); },
         u"/category/submitv2"_s,
         {{"uid", "u1"}, {"v", "早餐"}, {"t", "1"}, {"icon", "food"}, {"did", "11"}, {"parentid", "3"}}},
        {"submit several", [&] { return c.submitMultiple(u"u1"_s, 8, 3, icons, 0); }, u"/category/submitmultiple"_s,
         {{"uid", "u1"}, {"v", R"([{"name":"餐饮","icon":"food"}])"}, {"t", "0"}, {"bookid", "8"}, {"parentid", "3"}}},
        {"submit several, first level", [&] { return c.submitMultiple(u"u1"_s, std::nullopt, -1, icons, 1); },
         u"/category/submitmultiple"_s, {{"uid", "u1"}, {"v", R"([{"name":"餐饮","icon":"food"}])"}, {"t", "1"}}},
        {"delete, moving bills", [&] { return c.delete_(u"u1"_s, 11, 12); }, u"/category/deletev2"_s,
         {{"uid", "u1"}, {"did", "11"}, {"newcateid", "12"}}},
        {"delete, no replacement", [&] { return c.delete_(u"u1"_s, 11, -1); }, u"/category/deletev2"_s,
         {{"uid", "u1"}, {"did", "11"}}},
        {"delete check", [&] { return c.deleteCheck(u"u1"_s, 11); }, u"/category/deletecheckv2"_s,
         {{"uid", "u1"}, {"did", "11"}}},
        {"reorder", [&] { return c.reorder(u"u1"_s, u"[3,1]"_s); }, u"/category/reorder2"_s,
         {{"uid", "u1"}, {"v", "[3,1]"}}},
        {"to first level", [&] { return c.changeLevel(u"u1"_s, 11, -1); }, u"/category/changelevel"_s,
         {{"uid", "u1"}, {"did", "11"}}},
        {"to sub-category", [&] { return c.changeLevel(u"u1"_s, 11, 3); }, u"/category/changelevel"_s,
         {{"uid", "u1"}, {"did", "11"}, {"parentid", "3"}}},
        {"move sub-category", [&] { return c.moveSubCategory(u"u1"_s, 11, 4); }, u"/category/movesubcate"_s,
         {{"uid", "u1"}, {"did", "11"}, {"parentid", "4"}}},
    });
}
