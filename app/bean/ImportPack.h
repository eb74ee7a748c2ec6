#pragma once

#include "bean/Bill.h"

#include <QList>
#include <QStringList>
#include <optional>

// A bill of an import pack: a bill plus the name of the category it will be
// filed under.
class ImportBill : public Bill {
public:
    std::optional<QString> catename;

    static ImportBill fromJson(const Json& json);
};

// About the imported file.
class ImportPackInfo {
public:
    std::optional<QString> name;

    // Nothing for null.
    static std::optional<ImportPackInfo> fromJson(const Json& json);
};

// One batch of bills the server parsed from another application's export;
// shown as a preview before the import is confirmed. Read only.
class ImportPack {
public:
    qint64 id = -1;
    std::optional<QString> name;
    std::optional<qint64> time;
    // Bills found in the file (the preview may list fewer).
    std::optional<qint64> count;
    std::optional<qint64> spendCount;
    std::optional<qint64> incomeCount;
    std::optional<qint64> transferCount;
    QStringList newAccounts;
    QList<ImportBill> billList;
    QStringList newSpendCates;
    QStringList newIncomeCates;
    std::optional<ImportPackInfo> info;

    // Nothing for null.
    static std::optional<ImportPack> fromJson(const Json& json);
};
