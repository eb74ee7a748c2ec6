// The flag row of the plan forms: its tag and what it does with the
// dialog's answers.
#include "repeattask_fixture.h"
#include "ui/billflag/BillFlagDialog.h"
#include "ui/cycle/widget/BillFlagSettingWidget.h"
#include "ui/widget/badges.h"

#include <QVBoxLayout>

namespace {

// Builds the flag row with given flags, reads back the tag it shows and collects what its callback
// hands the owner. A press on the row opens the dialog in the window's overlay; confirming there
// updates the row's own flags and tag and calls the owner. The answers add up within a test, so
// the second confirmation is answers[1].
class BillFlagSettingTest : public RepeatTaskUiTest {
protected:
    BillFlagSettingWidget* make(std::optional<int> flags, int billType = 0) {
        auto* row = new BillFlagSettingWidget(flags, billType, [this](bool enabled, int f) {
            answers.emplace_back(enabled, f);
        }, window->home());
        row->setGeometry(0, 0, 400, 56);
        row->show();
        QCoreApplication::processEvents();
        return row;
    }
    // A hidden label counts as no tag. Visibility is asked relative to the row, so the state of
    // the widgets around it does not matter.
    static QString tag(BillFlagSettingWidget* row) {
        auto* label = row->findChild<VLLabelWidget*>(QStringLiteral("billFlagTag"));
        return label && label->isVisibleTo(row) ? label->text() : QString();
    }
    std::vector<std::pair<bool, int>> answers;
};

TEST_F(BillFlagSettingTest, TagByFlags) {
    // The tag goes by bits 1 and 2, not by the whole number: 5 is 4 + 1 and reads like 1, while 4
    // alone shows nothing.
    const std::vector<std::pair<std::optional<int>, QString>> cases = {
        {std::nullopt, QString()},       {0, QString()},
        {3, QStringLiteral("不计收支&预算")}, {1, QStringLiteral("不计入收支")},
        {2, QStringLiteral("不计入预算")},   {4, QString()},
        {5, QStringLiteral("不计入收支")},
    };
    for (const auto& [flags, text] : cases) {
        auto* row = make(flags);
        EXPECT_EQ(tag(row), text) << flags.value_or(-1);
        delete row;
    }
}

TEST_F(BillFlagSettingTest, DialogAnswersReachTheOwner) {
    auto* row = make(3);
    clickCentre(row);
    QCoreApplication::processEvents();
    ASSERT_NE(window->overlay()->topRoute(), nullptr);
    auto* dialog = window->overlay()->topRoute()->findChild<BillFlagDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->flag(), 3);
    // Unchanged flags: same tag, the owner still hears.
    click(QStringLiteral("billFlagConfirm"));
    waitUntil([&] { return answers.size() == 1 && tag(row) == QStringLiteral("不计收支&预算"); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(true, 3));
    EXPECT_EQ(tag(row), QStringLiteral("不计收支&预算"));
    // One flag off.
    clickCentre(row);
    QCoreApplication::processEvents();
    // The row stands at 3, and this button takes bit 1 away, so 2 is left and the tag names the
    // budget only.
    click(QStringLiteral("billFlagNotCount"));
    click(QStringLiteral("billFlagConfirm"));
    waitUntil([&] { return answers.size() == 2 && tag(row) == QStringLiteral("不计入预算"); });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::make_pair(true, 2));
    EXPECT_EQ(tag(row), QStringLiteral("不计入预算"));
    EXPECT_EQ(row->flags(), 2);
}

}  // namespace
