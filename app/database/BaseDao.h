#pragma once

#include "database/RowDao.h"

#include <QDebug>
#include <QList>
#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

// The generic data access of one table whose rows are records of type T.
// T is a plain record: `static fromJson(const Json&)` giving T or
// std::optional<T> (throws or gives nothing for a row that is no record),
// `toDbJson()` (its row) and `dbID()` (its key value, null when it has none,
// so it is always inserted). Data-access objects hold no state; create one
// wherever it is needed.
template <typename T>
class BaseDao : public RowDao {
public:
    // One row as a record; nothing for a null row or one that is no record.
    virtual std::optional<T> parseFromDB(const Json& row) const {
        if (row.is_null()) return std::nullopt;
        try {
            // Readers either throw or answer nothing for a row that is no record.
            auto item = T::fromJson(row);
            if constexpr (std::is_same_v<decltype(item), std::optional<T>>) {
                return item;
            } else {
                return std::optional<T>(std::move(item));
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << getTableName() << ": a row is no record:" << e.what();
            return std::nullopt;
        }
    }

    std::optional<T> findById(const Json& key) const {
        const auto row = findItemById(key);
        return row ? parseFromDB(*row) : std::nullopt;
    }

    // The matching records; nothing when the query failed (an empty list
    // means there are none).
    std::optional<QList<T>> listAll(const std::optional<QStringList>& wheres, const QVariantList& whereArgs,
                                    const std::vector<OrderByCol>& orderCols = {}, bool whereEquals = true) const {
        const auto rows = listRows(wheres, whereArgs, orderCols, whereEquals);
        if (!rows) return std::nullopt;
        return parseDB(*rows);
    }

    // Records of the rows in order; rows that make no record are dropped.
    QList<T> parseDB(const std::vector<Json>& rows) const {
        QList<T> out;
        out.reserve(rows.size());
        for (const auto& r : rows) {
            if (auto item = parseFromDB(r)) out.push_back(std::move(*item));
        }
        return out;
    }

    bool insert(const T& item) const { return insertRow(item.toDbJson()); }
    bool update(const T& item) const { return updateFields(item.dbID(), item.toDbJson()); }
    // Update when the key is stored, insert otherwise (two statements).
    bool insertOrReplace(const T& item) const { return exist(item.dbID()) ? update(item) : insert(item); }

    // Saves every item in one transaction; false (nothing saved) on failure.
    // Stored rows that beforeUpdate kept as they are go into the report.
    bool saveAll(const QList<T>& items, SaveReport* report = nullptr) const {
        return saveRows(toRows(items), report);
    }
    // Deletes the matching rows and saves the items in one transaction; on
    // failure the old rows stay.
    bool replaceAll(const QList<T>& items, const std::optional<QStringList>& wheres,
                    const QVariantList& whereArgs, bool whereEquals = true, SaveReport* report = nullptr) const {
        return replaceRows(toRows(items), wheres, whereArgs, whereEquals, report);
    }

    static std::vector<RowToSave> toRows(const QList<T>& items) {
        std::vector<RowToSave> rows;
        rows.reserve(items.size());
        for (const auto& item : items) rows.push_back({item.dbID(), item.toDbJson()});
        return rows;
    }
};
