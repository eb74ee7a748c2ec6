#pragma once

#include <QString>
#include <optional>
#include <vector>

// The schema of the local database: the creation statements of every table in
// creation order, and the numbered upgrade steps that bring an older file up
// to CURRENT_DB_VERSION. Kept as data so the open can run them inside one
// transaction and tests can read them.
namespace dbschema {

inline constexpr int CURRENT_DB_VERSION = 737;

struct TableDef {
    QString name;
    QString createSql;  // "CREATE TABLE IF NOT EXISTS …": re-running it does nothing
};

// Every table, in creation order.
const std::vector<TableDef>& tables();
// The creation statement of one table (empty when unknown).
QString createSql(const QString& table);

// One statement of an upgrade step: either the creation of a whole table, or
// the addition of one column to an existing table.
struct UpgradeStatement {
    enum Kind { Create, AddColumn };
    Kind kind;
    QString table;
    QString column;                 // AddColumn only
    QString type;                   // AddColumn only
    std::optional<int> defaultValue;  // AddColumn only; none means DEFAULT NULL
};

// A step runs when the stored version is below `below`.
struct UpgradeStep {
    int below;
    std::vector<UpgradeStatement> statements;
};

const std::vector<UpgradeStep>& upgradeSteps();

// "ALTER TABLE t ADD COLUMN c TYPE DEFAULT d;" (DEFAULT NULL without a default).
QString _buildAppendColumn(const QString& table, const QString& column, const QString& type,
                           std::optional<int> defaultValue = std::nullopt);

}  // namespace dbschema
