#pragma once

// The current account book, chosen at start-up.
class BookManager {
public:
    static void init();
};
