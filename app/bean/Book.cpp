#include "bean/Book.h"

#include "account/AccountManager.h"
#include "build_settings.h"
#include "core/ApiConfigs.h"
#include "core/UserApiConfigs.h"
#include "generated/l10n.h"
#include "utils/DeviceUtils.h"

Book::Book(qint64 bookId_, QString userid_) : bookId(bookId_), userid(std::move(userid_)) {}

namespace {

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

std::optional<Book> Book::fromJson(const Json& map) {
    if (map.is_null()) return std::nullopt;
    if (!map.is_object()) throw BeanFormatError("book is not a JSON object");
    auto members = readMembers(map);
    std::optional<BookConfig> config;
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
    return QStringLiteral("bookid=%1; name=%2; config=%3; cover=%4")
        .arg(QString::number(bookId), name.value_or(null), range, cover.value_or(null));
}

bool Book::canUser(const QString& userId) const { return userid == userId || (memberId && *memberId == userId); }

bool Book::isOwner() const { return AccountManager::userId() == userid; }

bool Book::isMember() const {
    if (isOwner()) return false;
    return memberId && *memberId == AccountManager::userId();
}

QString Book::getCover() const {
    if (cover && !cover->isEmpty()) return *cover;
    return QString::fromUtf8(build_settings::kDefaultHeaderImage);
}

bool Book::isPureCover() const {
    const QString c = getCover();
    return c == QLatin1String("--") || c == QLatin1String("-");
}

QString Book::buildCoverImageUrl(const QString& coverName) {
    return ApiConfigs::getCoverImageHost() + coverName + QStringLiteral("!headimages");
}

double Book::getBookRatio(const QSize& screen, int columnCount) {
    if (columnCount != 1) return 2.0;
    return DeviceUtils::isLandscapeScreen(screen) ? 4.0 : 2.4785714285714286;
}

Book Book::newDefaultBook(const QWidget* context) {
    Book book(-1, AccountManager::userId());
    book.visible = 1;
    book.membercount = 1;
    book.cover = UserApiConfigs::getDefaultHeaderImage();
    if (context) {
        const S s = S::of();
        book.name = s.book_default_name();
        book.typeName = s.book_type_richang();
    } else {
        book.name = QStringLiteral("默认账本");
    }
    return book;
}
