#pragma once

#include "bean/ImportPlatform.h"
#include "ui/common/AbsListSheet.h"

#include <functional>

// The source applications the server can read exports of. The list is never
// kept: every opening asks the server, and a refused answer leaves it empty.
class ImportPlatformListSheet : public AbsListSheet<ImportPlatform> {
    Q_OBJECT
public:
    using OnChoose = std::function<void(const ImportPlatform&)>;

    ImportPlatformListSheet(QString title, OnChoose onChoose, QWidget* parent = nullptr);

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildItem(const ImportPlatform& item, int index) override;

private:
    OnChoose _onChoose;
};
