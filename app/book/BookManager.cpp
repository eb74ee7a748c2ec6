#include "book/BookManager.h"

void BookManager::init() {}
