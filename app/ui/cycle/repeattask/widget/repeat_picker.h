#pragma once

#include "bean/RepeatTaskData.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

class NumberWheel;
class OverlayRoute;
class QVBoxLayout;

// The sheet that sets a recurring task's repeat rule. It edits its own copy
// of the values, one list per kind (switching kinds and back keeps each
// kind's choices); only Confirm hands the rule back, sorted into its stored
// form, and closes the sheet.
class RepeatTaskRepeatPicker : public QWidget {
    Q_OBJECT
public:
    // Kind and values (none for a rule without values).
    using OnConfirm = std::function<void(const QString& type, const std::optional<QStringList>& values)>;
    static constexpr int kMaxValues = 10;

    RepeatTaskRepeatPicker(const std::optional<RepeatConfig>& rule, OnConfirm onConfirm, QWidget* parent = nullptr);
    static OverlayRoute* show(QWidget* context, const std::optional<RepeatConfig>& rule, OnConfirm onConfirm);

    const QString& type() const { return _type; }
    std::optional<QStringList> values() const;

    // Sorts a kind's values into their stored order: weekdays and month days
    // by number, year dates by month, then day.
    static QStringList sortValues(const QString& type, QStringList values);

private:
    void _setType(const QString& type);
    void _updateValues(const QString& value, bool add, bool singleValue = false);
    bool _has(const QString& value) const;
    int _count() const;
    void _toggleLimited(const QString& value, bool add);
    void _addYearValue();
    void _onConfirm();
    void _rebuild();
    QWidget* _buildChoices();
    QString _getHint() const;

    QString _type;
    std::map<QString, std::optional<QStringList>> _values;
    int _yearMonth = 1;
    int _yearDay = 1;
    OnConfirm _confirmCallback;
    QVBoxLayout* _body = nullptr;
    QWidget* _current = nullptr;
};
