/*
 * Sends the category calls, each built from categoryRequest with its own action and parser.
 * Optional ids are left out of the request instead of being sent as -1, and the tests on them
 * accept only positive values. Saves wrap their parser in SavedItemParser, while the level and
 * move calls read a category directly.
 */
#include "core/network/api/CategoryAPI.h"

#include "core/network/api/api_support.h"
#include "core/network/parser/DeleteCategoryCheckResultParser.h"
#include "core/network/parser/EmptyParser.h"
#include "core/network/parser/category_parser.h"

using namespace Qt::StringLiterals;
using api_support::postWith;

namespace {
CommonRequest categoryRequest(const QString& act) { return api_support::request(u"category"_s, act); }
const QString kParentId = u"parentid"_s;
}  // namespace

QCoro::Task<APIResult> CategoryAPI::list(const QString& uid, std::optional<qint64> bookId, int type) const {
    CommonRequest r = categoryRequest(u"listv2"_s);
    r.userId(uid).bookId(bookId);
    // Only -1 is left out. A test for positive values would also drop type 0, which is sent here.
    if (type != -1) r.type(type);
    return postWith<CateListParser>(r);
}

// The one category call that sends no user id.
QCoro::Task<APIResult> CategoryAPI::iconList() const {
    CommonRequest r = categoryRequest(u"iconlist"_s);
    return postWith<CateIconListParser>(r);
}

QCoro::Task<APIResult> CategoryAPI::submit(const QString& uid, std::optional<qint64> bookId, qint64 parentId,
                                           qint64 categoryId, const QString& name, const QString& icon,
                                           int type) const {
    CommonRequest r = categoryRequest(u"submitv2"_s);
    r.userId(uid).value(name).type(type).param(u"icon"_s, icon).bookId(bookId);
    // The id decides between edit and create: categoryId 12 goes out as the data id, while -1 or 0
    // adds none and so asks for a new category.
    if (categoryId > 0) r.dataId(categoryId);
    if (parentId > 0) r.param(kParentId, parentId);
    return postWith<SavedItemParser<CategoryParser>>(r);
}

// Parent, type and book are sent once and apply to the whole array. The answer is read as a list
// of categories, where submit reads a single one.
QCoro::Task<APIResult> CategoryAPI::submitMultiple(const QString& uid, std::optional<qint64> bookId, qint64 parentId,
                                                   const Json& categories, int type) const {
    CommonRequest r = categoryRequest(u"submitmultiple"_s);
    r.userId(uid).value(api_support::jsonText(categories)).type(type).bookId(bookId);
    if (parentId > 0) r.param(kParentId, parentId);
    return postWith<SavedItemParser<CateListParser>>(r);
}

QCoro::Task<APIResult> CategoryAPI::delete_(const QString& uid, qint64 categoryId, qint64 newCategoryId) const {
    CommonRequest r = categoryRequest(u"deletev2"_s);
    r.userId(uid).dataId(categoryId);
    if (newCategoryId > 0) r.param(u"newcateid"_s, newCategoryId);
    return postWith<EmptyParser>(r);
}

// delete_ does not run this check itself, so a caller that wants to warn about filed bills has to
// call it first.
QCoro::Task<APIResult> CategoryAPI::deleteCheck(const QString& uid, qint64 categoryId) const {
    CommonRequest r = categoryRequest(u"deletecheckv2"_s);
    r.userId(uid).dataId(categoryId);
    return postWith<DeleteCategoryCheckResultParser>(r);
}

QCoro::Task<APIResult> CategoryAPI::reorder(const QString& uid, const QString& ids) const {
    CommonRequest r = categoryRequest(u"reorder2"_s);
    // The ids arrive as finished JSON text and go out unchanged; passing them through jsonText
    // would quote them a second time.
    r.userId(uid).value(ids);
    return postWith<EmptyParser>(r);
}

QCoro::Task<APIResult> CategoryAPI::changeLevel(const QString& uid, qint64 categoryId, qint64 parentId) const {
    CommonRequest r = categoryRequest(u"changelevel"_s);
    r.userId(uid).dataId(categoryId);
    // Leaving the parent out is how the first level is asked for: parent 5 sends "parentid" 5,
    // parent -1 sends no such key.
    if (parentId > 0) r.param(kParentId, parentId);
    return postWith<CategoryParser>(r);
}

QCoro::Task<APIResult> CategoryAPI::moveSubCategory(const QString& uid, qint64 categoryId, qint64 parentId) const {
    CommonRequest r = categoryRequest(u"movesubcate"_s);
    // The parent is sent without a test, so the caller must pass a real category id here, unlike
    // in changeLevel.
    r.userId(uid).dataId(categoryId).param(kParentId, parentId);
    return postWith<CategoryParser>(r);
}
