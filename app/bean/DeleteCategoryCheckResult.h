#pragma once

// How many bills a category holds before it is deleted: the signed-in
// user's and the other book members'.
class DeleteCategoryCheckResult {
public:
    int count = 0;
    int other = 0;
};
