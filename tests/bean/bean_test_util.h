#pragma once

#include "core/json.h"

#include <gtest/gtest.h>
#include <string>

// Parses fixture text; a broken fixture fails the test at once.
inline Json fixture(const std::string& text) {
    Json j = jsonutil::parseOrDiscard(text);
    EXPECT_FALSE(j.is_discarded()) << text;
    return j;
}

// Message of the BeanFormatError a read throws, or "" when it does not throw.
template <typename F>
std::string readError(F&& read) {
    try {
        read();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}
