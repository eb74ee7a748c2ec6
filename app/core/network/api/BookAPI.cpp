/*
 * Builds the requests for books, their members and invite codes, and reads a single book out of an
 * answer. bookRequest fixes the area for the book operations, while the cover list and the
 * clearing of a book name their own areas. Methods add their fields and hand the request to
 * postWith with the parser for the expected answer; the two destructive ones that take a book id
 * check it first.
 */
#include "core/network/api/BookAPI.h"

#include "core/network/api/api_support.h"
#include "core/network/parser/EmptyParser.h"
#include "core/network/parser/StringListParser.h"
#include "core/network/parser/StringValueParser.h"
#include "core/network/parser/UserListParser.h"

using namespace Qt::StringLiterals;
using api_support::postWith;

namespace {
CommonRequest bookRequest(const QString& act) { return api_support::request(u"book"_s, act); }
}  // namespace

std::optional<Book> _BookParser::parseFromJson(const std::optional<Json>& json) const {
    // The book is looked for under "v" inside the answer's data. If that member is absent the
    // result is nullopt, and Book::fromJson is not called. copy, joinBookByCode and
    // getBookInfoByCode use this parser directly, submit through SavedItemParser.
    const std::optional<Json> book = optionalMember(requireData(json), "v");
    return book ? Book::fromJson(*book) : std::nullopt;
}

QCoro::Task<APIResult> BookAPI::list(const QString& uid, int visibility) const {
    CommonRequest r = bookRequest(u"list"_s);
    // Visibility travels as the request's type, and -1 is sent like any other value rather than
    // left out.
    r.userId(uid).type(visibility);
    return postWith<_BookListParser>(r);
}

QCoro::Task<APIResult> BookAPI::submit(const QString& uid, const Json& bookFields) const {
    CommonRequest r = bookRequest(u"submit"_s);
    r.userId(uid).value(api_support::jsonText(bookFields));
    return postWith<SavedItemParser<_BookParser>>(r);
}

QCoro::Task<APIResult> BookAPI::delete_(const QString& uid, qint64 bookId) const {
    // Refuses every negative id, including the default book's -1, before a request is built. This
    // is stricter than clearBook, which accepts -1.
    if (bookId < 0) return api_support::refused("no book to delete");
    CommonRequest r = bookRequest(u"delete"_s);
    r.userId(uid).bookId(bookId);
    return postWith<EmptyParser>(r);
}

QCoro::Task<APIResult> BookAPI::copy(const QString& uid, qint64 bookId) const {
    CommonRequest r = bookRequest(u"copy"_s);
    // The id of the book to copy goes in the value, not in the book id field that the member and
    // invite code requests use.
    r.userId(uid).value(bookId);
    return postWith<_BookParser>(r);
}

QCoro::Task<APIResult> BookAPI::getInviteCode(const QString& uid, qint64 bookId) const {
    CommonRequest r = bookRequest(u"invitecode"_s);
    r.userId(uid).bookId(bookId);
    return postWith<StringValueParser>(r);
}

QCoro::Task<APIResult> BookAPI::members(const QString& uid, qint64 bookId) const {
    CommonRequest r = bookRequest(u"members"_s);
    r.userId(uid).bookId(bookId);
    return postWith<BookMemberListParser>(r);
}

QCoro::Task<APIResult> BookAPI::removeMember(const QString& uid, qint64 bookId, const QString& memberId) const {
    // Leaving and removing someone else are the same "quit" act; only the member id in the value
    // tells them apart, so a wrong id here removes a different person.
    CommonRequest r = bookRequest(u"quit"_s);
    r.userId(uid).bookId(bookId).value(memberId);
    return postWith<EmptyParser>(r);
}

QCoro::Task<APIResult> BookAPI::changeVisible(const QString& uid, qint64 bookId) const {
    CommonRequest r = bookRequest(u"visible"_s);
    r.userId(uid).bookId(bookId);
    return postWith<EmptyParser>(r);
}

QCoro::Task<APIResult> BookAPI::joinBookByCode(const QString& uid, const QString& code) const {
    CommonRequest r = bookRequest(u"addbycode"_s);
    r.userId(uid).value(code);
    return postWith<_BookParser>(r);
}

// Sends the same fields as joinBookByCode and reads the same kind of answer; the act alone
// separates looking a book up from joining it.
QCoro::Task<APIResult> BookAPI::getBookInfoByCode(const QString& uid, const QString& code) const {
    CommonRequest r = bookRequest(u"infobycode"_s);
    r.userId(uid).value(code);
    return postWith<_BookParser>(r);
}

QCoro::Task<APIResult> BookAPI::typeList() const {
    CommonRequest r = bookRequest(u"typeList"_s);
    return postWith<_BookTypeListParser>(r);
}

QCoro::Task<APIResult> BookAPI::coverList() const {
    CommonRequest r = api_support::request(u"settings"_s, u"headimages"_s);
    return postWith<StringListParser>(r);
}

QCoro::Task<APIResult> BookAPI::clearBook(const QString& uid, qint64 bookId, qint64 start, qint64 end) const {
    // -1 is the user's default book, which holds bills like any other.
    if (bookId < -1) return api_support::refused("no book to clear");
    CommonRequest r = api_support::request(u"data"_s, u"clearbook"_s);
    // Both ends are passed on as given, in seconds; their order is not checked, and a millisecond
    // value would not be converted.
    r.userId(uid).bookId(bookId).param(u"start"_s, start).param(u"end"_s, end);
    return postWith<EmptyParser>(r);
}
