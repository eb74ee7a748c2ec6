#pragma once

#include "bean/Category.h"
#include "utils/VNotifier.h"

#include <QMap>
#include <QString>
#include <map>
#include <memory>
#include <optional>

// The categories chosen on the bill entry screen, one per book and category
// type, under the key "<book id>_<type>". Every new choice replaces the map
// and tells the listeners.
class ChooseCategoryNotifier : public ChangeNotifier {
public:
    std::optional<Category> get(qint64 bookId, qint64 type) const;
    // False for no category and for the category already chosen under its
    // own book and type; otherwise it becomes the choice of its book and type.
    bool select(const std::optional<Category>& category);

    const QMap<QString, Category>& state() const { return _state; }

    static QString _key(qint64 bookId, qint64 type) { return QStringLiteral("%1_%2").arg(bookId).arg(type); }
    // The book a category is filed under; the local default book when it
    // carries none.
    static qint64 bookOf(const Category& category);

private:
    QMap<QString, Category> _state;
};

// One notifier per category type, created on first use and dropped with the
// provider: the bill entry screen owns it for as long as it is open, and the
// chooser and the entry screen's save share the instance of a type.
class ChooseCategoryProvider {
public:
    ChooseCategoryNotifier& operator()(int cateType);
    std::shared_ptr<ChooseCategoryNotifier> shared(int cateType);

private:
    std::map<int, std::shared_ptr<ChooseCategoryNotifier>> _notifiers;
};
