/*
 * Saves the home budget card's switch under a key ending in the current book's id, so each book
 * keeps its own.
 */
#include "ui/budget/budget_helper.h"

#include "book/BookManager.h"
#include "core/KV.h"
#include "utils/functions.h"

namespace budget_helper {

void switchBudgetEntry(bool enabled, bool showToast) {
    KV::saveUserBool(QStringLiteral("budget_main_entry_%1").arg(BookManager::bookManager().getCurrentBookId()), enabled);
    if (!enabled && showToast) functions::toast(QStringLiteral("可以在 设置 页面重新开启此模块"));
}

}  // namespace budget_helper
