/*
 * Stores one chosen category per book and type, filing it under the category's own book and type
 * and notifying listeners when a different one is chosen. The provider hands out one shared
 * notifier per type.
 */
#include "ui/bill/category/ChooseCategoryState.h"

#include "book/BookManager.h"

qint64 ChooseCategoryNotifier::bookOf(const Category& category) {
    return category.bookId.value_or(BookManager::DEFAULT_BOOK_ID);
}

std::optional<Category> ChooseCategoryNotifier::get(qint64 bookId, qint64 type) const {
    const auto it = _state.constFind(_key(bookId, type));
    if (it == _state.constEnd()) return std::nullopt;
    return *it;
}

bool ChooseCategoryNotifier::select(const std::optional<Category>& category) {
    if (!category) return false;
    const QString key = _key(bookOf(*category), category->type);
    const auto it = _state.constFind(key);
    if (it != _state.constEnd() && it->id == category->id) return false;
    QMap<QString, Category> next = _state;
    next.insert(key, *category);
    // The new map is in place before notifyListeners(), so a listener that calls get() already
    // sees the new choice.
    _state = std::move(next);
    notifyListeners();
    return true;
}

ChooseCategoryNotifier& ChooseCategoryProvider::operator()(int cateType) { return *shared(cateType); }

std::shared_ptr<ChooseCategoryNotifier> ChooseCategoryProvider::shared(int cateType) {
    auto& slot = _notifiers[cateType];
    if (!slot) slot = std::make_shared<ChooseCategoryNotifier>();
    return slot;
}
