#pragma once

#include "bean/AssetDiffParams.h"
#include "bean/Book.h"
#include "bean/Category.h"
#include "ui/base/BasePage.h"

#include <QString>
#include <functional>
#include <optional>

class ProcessButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// The closable card that explains the two answers of the adjustment page.
class AssetDiffHintWidget : public QWidget {
    Q_OBJECT
public:
    explicit AssetDiffHintWidget(std::function<void()> onClose, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// Asked when an account is saved with a changed balance: whether the server
// should also make a bill for the difference (income when the balance grew,
// spending when it shrank), with its category, bill flags and remark.
// "生成" answers with the request, "不生成" with nothing; each closes the
// page first. Leaving by the back navigation answers nothing at all.
class AssetDiffPage : public BasePage {
    Q_OBJECT
public:
    using OnResult = std::function<void(const std::optional<AssetDiffParams>& params)>;

    static constexpr const char* kLastBillFlagKey = "last_billflag";
    static constexpr const char* kGuideKey = "show_asset_diff_guidev2";
    static constexpr int kRemarkMaxLength = 500;

    AssetDiffPage(double oldValue, double newValue, OnResult onResult, QWidget* parent = nullptr);

    // "last_category" followed by the bill type (0 spending, 1 income).
    static QString lastCategoryKey(int billType);
    // 1 when the new balance is above the old one, else 0.
    static int billTypeOf(double oldValue, double newValue);
    // "平账(100.00 ~ 150.00)".
    static QString defaultRemark(double oldValue, double newValue);
    static QString billFlagText(int flags);

    int billType() const { return _billType; }
    const std::optional<Category>& category() const { return _category; }
    int billFlags() const { return _billFlags; }
    QLineEdit* remarkField() const { return _remark; }
    const Book& book() const { return _book; }

protected:
    void onStart() override;

private:
    void _loadInitData();
    void _chooseCategory();
    void _openBillFlagDialog();
    void _closeGuide();
    void _confirmResult(bool generate);
    void _showCategory();
    void _showBillFlags();

    double _oldValue;
    double _newValue;
    OnResult _onResult;
    int _billType;
    std::optional<Category> _category;
    int _billFlags = 0;
    bool _billFlagOpen = true;
    bool _answered = false;
    Book _book;
    QLineEdit* _remark = nullptr;
    QLabel* _categoryText = nullptr;
    QWidget* _categoryArrow = nullptr;
    QWidget* _flagRow = nullptr;
    QLabel* _flagText = nullptr;
    QWidget* _flagArrowBox = nullptr;
    QWidget* _guide = nullptr;
};
