/*
 * Converts a book to and from its JSON row and decides whether a user owns it or holds it as a
 * member. The config travels inside the row as JSON text, not as a nested object. Members are read
 * but not written, so a book rebuilt from its own toJson has none.
 */
#include "bean/Book.h"

#include "account/AccountManager.h"

Book::Book(qint64 bookId_, QString userid_) : bookId(bookId_), userid(std::move(userid_)) {}

namespace {

// An absent key gives no list, while an explicit null gives an empty one. Null entries are skipped
// because BookMember::fromJson returns nothing for them; an entry that is not an object throws and
// fails the whole book.
std::optional<std::vector<BookMember>> readMembers(const Json& map) {
    if (!map.contains("members")) return std::nullopt;
    std::vector<BookMember> members;
    const Json& value = map.at("members");
    if (value.is_null()) return members;
    if (!value.is_array()) throw BeanFormatError("Key \"members\" is not a list");
    for (const Json& entry : value) {
        if (auto m = BookMember::fromJson(entry)) members.push_back(std::move(*m));
    }
    return members;
}

}  // namespace

// Null gives no book and any other non-object throws. Only bookid and userid go through the strict
// readers; the other fields are optional or have a default.
std::optional<Book> Book::fromJson(const Json& map) {
    if (map.is_null()) return std::nullopt;
    if (!map.is_object()) throw BeanFormatError("book is not a JSON object");
    auto members = readMembers(map);
    std::optional<BookConfig> config;
    // Config text that holds an empty map also ends as no config, because BookConfig::fromJson
    // returns nothing for it.
    if (auto configMap = string_to_map(jsonAt(map, "config"))) config = BookConfig::fromJson(*configMap);

    Book book(readStrictInt(map, "bookid"), readStrictString(map, "userid"));
    book.name = readOptString(map, "name");
    book.cover = readOptString(map, "cover");
    book.createtimeInSec = readDefInt(map, "createtime", 0);
    book.sort = readOptInt(map, "sort");
    book.type = readOptInt(map, "type");
    book.visible = readDefInt(map, "visible", 1);
    book.membercount = readDefInt(map, "membercount", 1);
    book.typeName = readOptString(map, "typename");
    book.memberId = readOptString(map, "memberid");
    book.config = std::move(config);
    book.members = std::move(members);
    book.expired = readDefInt(map, "expired", 0);
    return book;
}

Json Book::toJson() const {
    std::optional<Json> configJson;
    // Stays empty for a config without a range, so such a book is written with the text "null",
    // just like a book without config.
    if (config) configJson = config->toJson();
    return Json{
        {"bookid", bookId},
        {"userid", qstr(userid)},
        {"name", optToJson(name)},
        {"cover", optToJson(cover)},
        {"createtime", createtimeInSec},
        {"sort", optToJson(sort)},
        {"type", optToJson(type)},
        {"visible", visible},
        {"membercount", membercount},
        {"typename", optToJson(typeName)},
        {"memberid", optToJson(memberId)},
        {"config", configJson ? jsonutil::dump(*configJson) : std::string("null")},
        {"expired", expired},
    };
}

QString Book::toString() const {
    const QString null = QStringLiteral("null");
    const QString range = config && config->rangeValue ? *config->rangeValue : null;
    // Passing all the values in one arg call matters: chained calls would replace a marker such as
    // %3 found inside a book's name.
    return QStringLiteral("bookid=%1; name=%2; config=%3; cover=%4")
        .arg(QString::number(bookId), name.value_or(null), range, cover.value_or(null));
}

bool Book::canUser(const QString& userId) const { return userid == userId || (memberId && *memberId == userId); }

bool Book::isOwner() const { return AccountManager::userId() == userid; }

bool Book::isMember() const {
    // The owner is ruled out first, so a memberId equal to the owner's id does not turn the owner
    // into a member.
    if (isOwner()) return false;
    return memberId && *memberId == AccountManager::userId();
}
