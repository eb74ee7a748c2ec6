#pragma once

// Cells of a statement's current row read as a record's fromJson reads the
// row's JSON: each reader accepts exactly the kinds that road reads the same
// way and answers false for anything else, so the caller can leave the row
// to that road (which also reports it).
#include "bean/json_helpers.h"

#include <QList>
#include <QString>
#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace rowcells {

// Where each named column is in the statement's result; false unless every
// name is found and the result has no other column.
template <std::size_t N>
bool positions(sqlite3_stmt* st, const std::array<const char*, N>& names, std::array<int, N>& at) {
    at.fill(-1);
    const int columns = sqlite3_column_count(st);
    if (columns != int(N)) return false;
    for (int c = 0; c < columns; ++c) {
        const char* column = sqlite3_column_name(st, c);
        for (std::size_t i = 0; i < N; ++i) {
            if (at[i] < 0 && qstrcmp(names[i], column) == 0) {
                at[i] = c;
                break;
            }
        }
    }
    for (const int c : at) {
        if (c < 0) return false;
    }
    return true;
}

inline std::string bytesOf(sqlite3_stmt* st, int c) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    return std::string(data ? data : "", std::size_t(sqlite3_column_bytes(st, c)));
}

inline QString textOf(sqlite3_stmt* st, int c) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
}

// readStrictInt.
inline bool strictInt(sqlite3_stmt* st, int c, qint64& out) {
    if (sqlite3_column_type(st, c) != SQLITE_INTEGER) return false;
    out = sqlite3_column_int64(st, c);
    return true;
}

// A nullable cell of one kind, read by `read`: none for null.
template <typename T, typename Read>
bool optCell(sqlite3_stmt* st, int c, int kind, Read read, std::optional<T>& out) {
    const int actual = sqlite3_column_type(st, c);
    if (actual == SQLITE_NULL) {
        out.reset();
        return true;
    }
    if (actual != kind) return false;
    out = read(st, c);
    return true;
}

// readOptInt.
inline bool optInt(sqlite3_stmt* st, int c, std::optional<qint64>& out) {
    return optCell(st, c, SQLITE_INTEGER, [](sqlite3_stmt* s, int i) { return qint64(sqlite3_column_int64(s, i)); },
                   out);
}

// readDefInt.
inline bool intOr(sqlite3_stmt* st, int c, qint64 def, qint64& out) {
    std::optional<qint64> v;
    if (!optInt(st, c, v)) return false;
    out = v.value_or(def);
    return true;
}

// readStrictString.
inline bool strictText(sqlite3_stmt* st, int c, QString& out) {
    if (sqlite3_column_type(st, c) != SQLITE_TEXT) return false;
    out = textOf(st, c);
    return true;
}

// readOptString.
inline bool optText(sqlite3_stmt* st, int c, std::optional<QString>& out) {
    return optCell(st, c, SQLITE_TEXT, textOf, out);
}

// readStrictNum.
inline bool strictNumber(sqlite3_stmt* st, int c, double& out) {
    const int kind = sqlite3_column_type(st, c);
    if (kind != SQLITE_INTEGER && kind != SQLITE_FLOAT) return false;
    out = sqlite3_column_double(st, c);
    return true;
}

// parseAsDouble without its reading of text: 0 for null.
inline bool numberOrZero(sqlite3_stmt* st, int c, double& out) {
    if (sqlite3_column_type(st, c) == SQLITE_NULL) {
        out = 0.0;
        return true;
    }
    return strictNumber(st, c, out);
}

// The nested records (CreditInfo, InstallmentData, ...) of one column over
// one read: a text met before in the read is not parsed again. Lists repeat
// such texts (the same plan template, an empty record), and the parse is
// most of a row's cost. The record is a function of the text alone, so the
// result is the same; a parse that throws leaves nothing remembered.
template <typename T>
class NestedMemo {
public:
    // A text or null cell as `read` (Json object -> record) makes it of the
    // cell's string_to_map; false for another kind of cell.
    template <typename Read>
    bool get(sqlite3_stmt* st, int c, Read read, std::optional<T>& out) {
        const int kind = sqlite3_column_type(st, c);
        if (kind == SQLITE_NULL) {
            out.reset();
            return true;
        }
        if (kind != SQLITE_TEXT) return false;
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        const std::string_view text(data ? data : "", std::size_t(sqlite3_column_bytes(st, c)));
        if (const auto it = _seen.find(text); it != _seen.end()) {
            out = it->second;
            return true;
        }
        std::optional<T> value;
        if (const auto map = string_to_map(Json(std::string(text)))) value = read(*map);
        // Bounded: a list of all different texts keeps no more than this.
        if (_seen.size() < kKept) _seen.emplace(std::string(text), value);
        out = std::move(value);
        return true;
    }

private:
    static constexpr std::size_t kKept = 64;
    std::map<std::string, std::optional<T>, std::less<>> _seen;
};

// A row reader for RowDao::_readRows that appends each row, read by `read`
// (statement, column positions in the order of `names`, record), to `out`;
// it refuses the first row `read` leaves to the JSON road or throws on, and
// every row of a result whose columns are not exactly `names`.
// `Memory` is what `read` keeps from row to row over the read (its fourth
// argument).
template <typename Memory, typename T, std::size_t N, typename Read>
std::function<bool(sqlite3_stmt*)> collectInto(QList<T>& out, const std::array<const char*, N>& names, Read read) {
    return [&out, &names, read, at = std::array<int, N>{}, known = std::optional<bool>(),
            memory = Memory()](sqlite3_stmt* st) mutable {
        if (!known) known = positions(st, names, at);
        if (!*known) return false;
        T item;
        try {
            if (!read(st, at, item, memory)) return false;
        } catch (const std::exception&) {
            return false;
        }
        out.append(std::move(item));
        return true;
    };
}

}  // namespace rowcells
