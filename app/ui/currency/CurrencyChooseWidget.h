#pragma once

#include <QPushButton>
#include <functional>

// The small currency button beside money inputs: the code and a down arrow.
// A disabled button shows the code only as a label of the row.
class CurrencyChooseWidget : public QPushButton {
    Q_OBJECT
public:
    CurrencyChooseWidget(const QString& code, std::function<void()> onTap, bool enabled, QWidget* parent = nullptr);
    void setCode(const QString& code);
    QString code() const { return _code; }

private:
    void _refreshText();
    QString _code;
};
