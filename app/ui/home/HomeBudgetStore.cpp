/*
 * Holds the one installed budget store in a function-local static; a pointer from current() does
 * not keep it alive.
 */
#include "ui/home/HomeBudgetStore.h"

std::shared_ptr<HomeBudgetStore>& HomeBudgetStore::_store() {
    static std::shared_ptr<HomeBudgetStore> store;
    return store;
}

HomeBudgetStore* HomeBudgetStore::current() { return _store().get(); }

void HomeBudgetStore::install(std::shared_ptr<HomeBudgetStore> store) { _store() = std::move(store); }
