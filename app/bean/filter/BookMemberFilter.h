#pragma once

#include "bean/BookMember.h"
#include "bean/filter/BaseFilter.h"
#include "utils/VNotifier.h"

#include <QSet>
#include <vector>

// The chosen members of a shared book, in order, each member id at most
// once. A copy of the filter starts without listeners.
class BookMemberFilter : public BaseFilter, public ChangeNotifier {
public:
    explicit BookMemberFilter(const std::optional<BookMember>& member);
    BookMemberFilter(const BookMemberFilter& other);
    BookMemberFilter& operator=(const BookMemberFilter& other);

    std::vector<BookMember> members;

    // Appends the member unless its id is chosen already; notifies either way
    // (the screens refresh on every pick). None does nothing.
    void addMember(const std::optional<BookMember>& member);
    bool contains(const QString& memberId) const;
    bool contains2(const BookMember& member) const { return contains(member.id); }
    // Removes the member with that id, or appends it; always notifies.
    void toggle(const BookMember& member);
    QSet<QString> asSet() const;

    QString getKey() const override { return QStringLiteral("members"); }
    QString getValue() const override;
};
