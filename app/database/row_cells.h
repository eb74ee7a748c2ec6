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
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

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

// A cell of the current row, valid until the statement steps again. Its
// kind and its content are read from the value: one call into the statement
// per cell instead of one for the kind and another for the content, which
// was a good part of a long list's reading. The connection is used from
// the one UI thread only.
inline sqlite3_value* cellOf(sqlite3_stmt* st, int c) { return sqlite3_column_value(st, c); }

inline std::string_view viewOf(sqlite3_value* v) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string_view(data ? data : "", std::size_t(sqlite3_value_bytes(v)));
}

inline QString textOf(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

inline QString textOf(sqlite3_stmt* st, int c) { return textOf(viewOf(cellOf(st, c))); }

// readStrictInt.
inline bool strictInt(sqlite3_stmt* st, int c, qint64& out) {
    sqlite3_value* v = cellOf(st, c);
    if (sqlite3_value_type(v) != SQLITE_INTEGER) return false;
    out = sqlite3_value_int64(v);
    return true;
}

// A nullable cell of one kind, read by `read` (from the cell's value): none
// for null.
template <typename T, typename Read>
bool optCell(sqlite3_stmt* st, int c, int kind, Read read, std::optional<T>& out) {
    sqlite3_value* v = cellOf(st, c);
    const int actual = sqlite3_value_type(v);
    if (actual == SQLITE_NULL) {
        out.reset();
        return true;
    }
    if (actual != kind) return false;
    out = read(v);
    return true;
}

// readOptInt.
inline bool optInt(sqlite3_stmt* st, int c, std::optional<qint64>& out) {
    return optCell(st, c, SQLITE_INTEGER, [](sqlite3_value* v) { return qint64(sqlite3_value_int64(v)); }, out);
}

// readDefInt.
inline bool intOr(sqlite3_stmt* st, int c, qint64 def, qint64& out) {
    sqlite3_value* v = cellOf(st, c);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        out = def;
        return true;
    case SQLITE_INTEGER:
        out = sqlite3_value_int64(v);
        return true;
    default:
        return false;
    }
}

// readStrictString.
inline bool strictText(sqlite3_stmt* st, int c, QString& out) {
    sqlite3_value* v = cellOf(st, c);
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    out = textOf(viewOf(v));
    return true;
}

// readOptString.
inline bool optText(sqlite3_stmt* st, int c, std::optional<QString>& out) {
    return optCell(st, c, SQLITE_TEXT, [](sqlite3_value* v) { return textOf(viewOf(v)); }, out);
}

// readStrictNum.
inline bool strictNumber(sqlite3_stmt* st, int c, double& out) {
    sqlite3_value* v = cellOf(st, c);
    const int kind = sqlite3_value_type(v);
    if (kind != SQLITE_INTEGER && kind != SQLITE_FLOAT) return false;
    out = sqlite3_value_double(v);
    return true;
}

// parseAsDouble without its reading of text: 0 for null.
inline bool numberOrZero(sqlite3_stmt* st, int c, double& out) {
    sqlite3_value* v = cellOf(st, c);
    const int kind = sqlite3_value_type(v);
    if (kind == SQLITE_NULL) {
        out = 0.0;
        return true;
    }
    if (kind != SQLITE_INTEGER && kind != SQLITE_FLOAT) return false;
    out = sqlite3_value_double(v);
    return true;
}

// What the texts of one column met so far in a read were made into, up to
// a bound: a list of all different texts keeps no more than that.
template <typename V>
class TextMemory {
public:
    // The value of `text`, made by `make` (text -> V) unless the text was met
    // before. A throwing `make` leaves nothing remembered.
    template <typename Make>
    const V& get(std::string_view text, Make make) {
        // Most often the text of the row before (the same user, the same
        // record): compared before any hashing.
        if (_last && _last->first == text) return _last->second;
        if (const auto it = _seen.find(text); it != _seen.end()) {
            _last = &*it;
            return it->second;
        }
        V value = make(text);
        if (_seen.size() >= kKept) {
            _spare = std::move(value);
            return _spare;
        }
        _last = &*_seen.emplace(std::string(text), std::move(value)).first;
        return _last->second;
    }

private:
    // Found by the text's view, without making a string of it.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    static constexpr std::size_t kKept = 64;
    std::unordered_map<std::string, V, Hash, std::equal_to<>> _seen;
    // An entry of _seen; entries stay where they are as it grows.
    const std::pair<const std::string, V>* _last = nullptr;
    V _spare{};
};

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
        return optCell(st, c, SQLITE_TEXT, [this, &read](sqlite3_value* v) {
            return _seen.get(viewOf(v), [&read](std::string_view text) {
                std::optional<T> value;
                if (const auto map = string_to_map(Json(std::string(text)))) value = read(*map);
                return value;
            });
        }, out);
    }

private:
    TextMemory<std::optional<T>> _seen;
};

// The texts of a column that repeats a few values over a list (the user, an
// icon of the bank catalogue, a currency code): each met again shares the
// string made the first time instead of decoding it anew. Decoding is a
// function of the bytes alone, so the strings are equal.
class TextMemo {
public:
    // readStrictString.
    bool strict(sqlite3_stmt* st, int c, QString& out) {
        sqlite3_value* v = cellOf(st, c);
        if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
        out = _decoded(v);
        return true;
    }
    // readOptString.
    bool opt(sqlite3_stmt* st, int c, std::optional<QString>& out) {
        return optCell(st, c, SQLITE_TEXT, [this](sqlite3_value* v) { return _decoded(v); }, out);
    }

private:
    QString _decoded(sqlite3_value* v) {
        return _seen.get(viewOf(v), [](std::string_view text) { return textOf(text); });
    }

    TextMemory<QString> _seen;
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
