/*
 * Keeps the chosen members of a book, compared by id, and offers their ids as a set or as
 * comma-separated request text. Listeners are called after the list has changed.
 */
#include "bean/filter/BookMemberFilter.h"

#include <QStringList>
#include <algorithm>

BookMemberFilter::BookMemberFilter(const std::optional<BookMember>& member) {
    // No listener can be registered yet, so this notifies nobody.
    addMember(member);
}

BookMemberFilter::BookMemberFilter(const BookMemberFilter& other)
    : BaseFilter(other), ChangeNotifier(), members(other.members) {}

// This filter keeps its own listeners, and they are not told of the new members.
BookMemberFilter& BookMemberFilter::operator=(const BookMemberFilter& other) {
    members = other.members;
    return *this;
}

void BookMemberFilter::addMember(const std::optional<BookMember>& member) {
    if (!member) return;
    // A member already chosen keeps its stored copy, even if the one passed in has other details.
    if (!contains(member->id)) members.push_back(*member);
    notifyListeners();
}

bool BookMemberFilter::contains(const QString& memberId) const {
    return std::any_of(members.begin(), members.end(), [&memberId](const BookMember& m) { return m.id == memberId; });
}

void BookMemberFilter::toggle(const BookMember& member) {
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&member](const BookMember& m) { return m.id == member.id; });
    // A member chosen again goes to the end of the order.
    if (it != members.end())
        members.erase(it);
    else
        members.push_back(member);
    notifyListeners();
}

// The set does not keep the order of choice; getValue does.
QSet<QString> BookMemberFilter::asSet() const {
    QSet<QString> ids;
    for (const BookMember& m : members) ids.insert(m.id);
    return ids;
}

QString BookMemberFilter::getValue() const {
    QStringList ids;
    for (const BookMember& m : members) ids << m.id;
    return ids.join(QLatin1Char(','));
}
