#pragma once

#include "account/SignInScope.h"
#include "bean/Category.h"
#include "bean/CategoryIcon.h"
#include "ui/base/BasePage.h"
#include "ui/category/CategoryPresenter.h"

#include <QCoroTask>
#include <QList>
#include <optional>

class ActivityIndicator;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class VLSwitchWidget;

// The form that adds a top-level category, adds a child under a top-level
// category (child mode) or edits a category: a name and an icon from the
// server's icon library; adding also offers one new category per picked
// icon (multi-add).
class CategorySubmitPage : public BasePage {
    Q_OBJECT
public:
    static constexpr qint64 kIconRefreshIntervalMs = 7'200'000;  // 2 hours
    static inline const QString kIconRefreshKey = QStringLiteral("time_last_refresh_cate_icons");
    static inline const QString kMultiTipsKey = QStringLiteral("category_multi_showv2");

    struct Args {
        std::optional<qint64> bookId;  // where a new category goes
        qint64 type = 0;               // of a new top-level category
        std::optional<Category> category;  // the category to edit
        std::optional<Category> parent;    // adding a child under it
    };

    explicit CategorySubmitPage(Args args, QWidget* parent = nullptr);

    bool isEditing() const { return _args.category.has_value(); }
    bool isChildMode() const { return _args.parent.has_value(); }
    bool isMultiple() const { return _multiple; }
    const QList<CategoryIconGroup>& groups() const { return _groups; }
    int shownGroup() const { return _groupIndex; }
    const std::optional<QString>& chosenIcon() const { return _chosenIcon; }
    const QList<CategoryIcon>& picked() const { return _picked; }
    QLineEdit* nameField() const { return _name; }

    // Pulling the icon grid down: asks the server at once.
    QCoro::Task<> refreshIcons();

protected:
    void onStart() override;

private:
    void _buildTop();
    void _buildIconArea();
    void _setMultiple(bool on);
    void _showMultipleTips();
    QCoro::Task<> _initData();
    void _onGetData(const QList<CategoryIcon>& list);
    void _showGroup(int index);
    void _rebuildGrid();
    void _updateChosenIcon();
    void _onClickItem(int group, int position);
    QCoro::Task<> _onSubmit();
    void _onSubmitMultiple();
    QCoro::Task<> _submitMultipleCategory();
    void _showRepeat(const Json& repeats);

    Args _args;
    QList<CategoryIconGroup> _groups;
    int _groupIndex = 0;
    std::optional<QString> _chosenIcon;
    std::optional<std::pair<int, int>> _lastTap;
    bool _multiple = false;
    // A save is under way, or done and the form closing: save does nothing.
    bool _submitting = false;
    // The sign-in the form was opened in: it saves into no other.
    SignInScope _signIn;
    bool _loadingIcons = true;
    CategoryIconPresenter _iconPresenter;
    QList<CategoryIcon> _picked;

    QVBoxLayout* _top = nullptr;
    VLSwitchWidget* _switch = nullptr;
    QLabel* _parentSubtitle = nullptr;
    QWidget* _nameRow = nullptr;
    QLineEdit* _name = nullptr;
    QHBoxLayout* _chosenBox = nullptr;
    QWidget* _iconArea = nullptr;
    ActivityIndicator* _spinner = nullptr;
    QVBoxLayout* _groupColumn = nullptr;
    QScrollArea* _gridScroll = nullptr;
    QWidget* _grid = nullptr;
};
