#pragma once

#include "ui/widget/OptionRows.h"

#include <QString>
#include <functional>
#include <optional>

class VLLabelWidget;

// The "账单标记" row of the plan forms: the flag bits the plan's bills get,
// as a short tag, and the bill-flag dialog behind a tap. The owner hears
// every answer of the dialog; the tag follows only answers with the feature
// still on.
class BillFlagSettingWidget : public OptionItem {
    Q_OBJECT
public:
    using OnChanged = std::function<void(bool enabled, int flags)>;

    BillFlagSettingWidget(std::optional<int> flags, int billType, OnChanged onChanged, QWidget* parent = nullptr);

    int flags() const { return _flags; }
    // The bill type handed to the dialog (the owner's type may change).
    void setBillType(int billType) { _billType = billType; }
    // The tag for the flags; empty: no tag.
    static QString tagText(int flags);

private:
    void _openDialog();
    void _refresh();

    int _flags;
    int _billType;
    OnChanged _onChanged;
    VLLabelWidget* _tag = nullptr;
};
