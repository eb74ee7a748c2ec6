#pragma once

#include "bean/Asset.h"
#include "utils/upload/FileItem.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ImagePanelWidget;
class OptionItem;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
struct DatePickerOptions;

namespace debt_form {
// The frame of a debt form: its title bar over a scroll area. Answers the
// column the rows go into.
QVBoxLayout* buildScaffold(QWidget* page, const QString& title, const char* contentName);
// The amount typed into a field: unreadable or empty text gives 0.
double typedMoney(const QLineEdit* field);
// The typed amount of a form that needs one: empty, longer than 12
// characters or negative, it toasts, takes the focus and gives nothing.
std::optional<double> checkedAmount(QLineEdit* field);
// An amount as a plain decimal with at least one fraction digit: 100 gives
// "100.0", 12.5 "12.5", 12.34 "12.34".
QString plainDecimal(double amount);
}  // namespace debt_form

// The rows the debt forms share: read-only name, amounts, remark, the
// picture row with its panel, the money account and dates. Each row keeps
// its value here; the page reads them when it saves.
class DebtFormRows : public QObject {
public:
    // Rows are added to col, inside the page (the context of sheets).
    DebtFormRows(QWidget* page, QVBoxLayout* col);

    // The typing focus is put away (a tap outside a field, a sheet); a row
    // the keyboard is on keeps it.
    void dropFocus();

    QLineEdit* addTextRow(const QString& title, const char* name, int lengthLimit, bool editable = true);
    QLineEdit* addMoneyRow(const QString& title, const char* name, int lengthLimit = 12);
    QLineEdit* addRemarkRow(const char* name);
    // The "next" key of a field moves the focus to the following one; the
    // last field's drops it.
    static void chain(const std::vector<QLineEdit*>& fields);

    // The picture row and, under it, its panel (open when it starts with
    // pictures). The panel stays in place while hidden.
    void addImageRow(const QString& title, const char* name, const std::optional<QStringList>& storedKeys);
    ImagePanelWidget* imagePanel() const { return _imagePanel; }

    // The money account row; a choice from the picker (with its "none"
    // row) replaces the account.
    void addAccountRow(const QString& title, const QString& subtitle, const char* name);
    const std::optional<Asset>& account() const { return _account; }
    void setAccount(const std::optional<Asset>& account);

    // A date row: the value to the day (or to the minute with the time of
    // day), "请选择" while it has none; a tap opens the date sheet set up
    // by `picker` and a confirmed date replaces the value.
    struct DateRow {
        std::optional<QDateTime> value;
        bool withTime = false;
        std::function<void(DatePickerOptions&)> picker;
        QLabel* text = nullptr;
    };
    DateRow* addDateRow(const QString& title, const char* name, std::optional<QDateTime> value, bool withTime,
                        std::function<void(DatePickerOptions&)> picker = {});
    void setDate(DateRow* row, const QDateTime& value);

private:
    void _toggleImagePanel();
    void _refreshImageIndicator();
    void _refreshAccount();
    void _refreshDate(DateRow* row);
    void _pickDate(DateRow* row);

    QWidget* _page;
    QVBoxLayout* _col;
    std::optional<Asset> _account;
    QLabel* _accountText = nullptr;
    QString _accountTitle;
    ImagePanelWidget* _imagePanel = nullptr;
    QVBoxLayout* _imageIndicator = nullptr;
    bool _imageOpen = false;
    std::vector<std::unique_ptr<DateRow>> _dates;
};
