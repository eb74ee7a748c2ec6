/*
 * Shows the signed-in user's operation log as a list under a title bar. The page opens on a
 * spinner, and onStart() queues a read that hands its result to _show(), which swaps in either an
 * error label or the list. The model feeds the delegate two texts per row, which the delegate
 * measures and paints itself. Its sizeHint() and paint() rest on the same paddings and fonts, so a
 * change to one must be matched in the other.
 */
#include "ui/settings/UserLogPage.h"

#include "account/AccountManager.h"
#include "database/KVDao.h"
#include "ui/theme/FocusFrame.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/VLAppBar.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/vibrate.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace user_log_detail {

constexpr int kPadH = 16;
constexpr int kPadV = 12;
constexpr int kGap = 4;

QFont messageFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(14);
    return f;
}

// Has to agree with sizeHint(). With a 16 px time line and a 20 px message the row is 12 + 16 + 4
// + 20 + 12 + 1 = 65 high; for a row at 0, bottom() is 64 and top is 32, so the box gets 64 - 12 -
// 32 = 20, just the message's height.
QRect messageBox(const QRect& row, const QFont& small) {
    const int top = row.top() + kPadV + QFontMetrics(small).height() + kGap;
    return QRect(row.left() + kPadH, top, row.width() - 2 * kPadH, row.bottom() - kPadV - top);
}

}  // namespace user_log_detail

UserLogListModel::UserLogListModel(QList<UserLog> logs, QObject* parent)
    : QAbstractListModel(parent), _logs(std::move(logs)) {}

int UserLogListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_logs.size()); }

QVariant UserLogListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _logs.size()) return {};
    const UserLog& log = _logs.at(index.row());
    switch (role) {
        case TimeTextRole: return date_utils::time2DateTime(log.time / 1000);
        case MessageRole:
        case Qt::DisplayRole: return log.message;
        default: return {};
    }
}

void UserLogItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    using namespace user_log_detail;
    const ThemeData& t = theme();
    p->save();
    p->fillRect(option.rect, t.cardColor);
    const QFont small = t.bodySmall.font(option.font);
    p->setFont(small);
    p->setPen(t.bodySmall.color.value_or(t.hintColor));
    p->drawText(option.rect.adjusted(kPadH, kPadV, -kPadH, 0), Qt::AlignLeft | Qt::AlignTop,
                index.data(UserLogListModel::TimeTextRole).toString());
    p->setFont(messageFont(option.font));
    p->setPen(t.bodyLarge.color.value_or(option.palette.color(QPalette::Text)));
    p->drawText(messageBox(option.rect, small), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere,
                index.data(UserLogListModel::MessageRole).toString());
    // bottom() is the last pixel row inside the rect, so the divider lands on the extra pixel that
    // sizeHint() adds.
    p->fillRect(QRectF(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), t.dividerColor);
    if (option.state & QStyle::State_HasFocus) FocusFrame::paint(*p, option.rect);
    p->restore();
}

QSize UserLogItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    using namespace user_log_detail;
    // While the rect has no width yet, 400 stands in, leaving 368 for the text. The floor of 100
    // keeps the wrap width positive in a very narrow view.
    const int width = qMax(100, option.rect.width() > 0 ? option.rect.width() : 400) - 2 * kPadH;
    const QFontMetrics small(theme().bodySmall.font(option.font));
    const QFontMetrics msg(messageFont(option.font));
    // The tall limit leaves room for as many lines as the message needs. The wrap flag must be the
    // one paint() uses, or the line counts would differ.
    const QRect text = msg.boundingRect(QRect(0, 0, width, 100000), Qt::TextWrapAnywhere,
                                        index.data(UserLogListModel::MessageRole).toString());
    return QSize(width + 2 * kPadH, kPadV * 2 + small.height() + kGap + text.height() + 1);
}

UserLogPage::UserLogPage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("userLogPage"));
    setAutoFillBackground(true);
    _stack = new QStackedLayout(this);
    auto* loading = new QWidget(this);
    auto* box = new QVBoxLayout(loading);
    box->addStretch(1);
    auto* spinner = new ActivityIndicator(loading);
    spinner->setObjectName(QStringLiteral("userLogSpinner"));
    box->addWidget(spinner, 0, Qt::AlignCenter);
    box->addStretch(1);
    _stack->addWidget(loading);
}

std::optional<QList<UserLog>> UserLogPage::loadLogs() {
    return UserLogDao().listAll(QStringList{QStringLiteral("userid")}, QVariantList{AccountManager::userId()});
}

void UserLogPage::onStart() {
    QPointer<UserLogPage> self(this);
    // After the push has shown the spinner.
    QTimer::singleShot(0, this, [self] {
        // The timer is dropped if the page is destroyed first; isEnded() covers a page that has
        // ended but still exists.
        if (self && !self->isEnded()) self->_show(loadLogs());
    });
}

void UserLogPage::_show(const std::optional<QList<UserLog>>& logs) {
    // No value means the read failed; an empty list counts as loaded and gives a page without
    // rows.
    if (!logs) {
        _state = State::Failed;
        auto* error = new QLabel(QStringLiteral("ERROR"), this);
        error->setObjectName(QStringLiteral("userLogError"));
        error->setAlignment(Qt::AlignCenter);
        _stack->addWidget(error);
        _stack->setCurrentWidget(error);
        return;
    }
    _state = State::Loaded;
    auto* page = new QWidget(this);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _list = new KitListView(page);
    _list->setObjectName(QStringLiteral("userLogList"));
    AppBarOptions o;
    o.tapScrollToTop = true;
    o.scrollArea = _list;
    col->addWidget(new VLAppBar(QStringLiteral("操作日志"), o, page));
    // A view does not take ownership of its model or delegate, so both get the list as parent and
    // are deleted with it.
    _model = new UserLogListModel(*logs, _list);
    _list->setModel(_model);
    _list->setItemDelegate(new UserLogItemDelegate(_list));
    connect(_list, &KitListView::rowTapped, this, [](const QModelIndex& index) {
        const QString message = index.data(UserLogListModel::MessageRole).toString();
        if (message.isEmpty()) return;
        functions::copyToClipboard(message, QStringLiteral("已复制"));
    });
    col->addWidget(_list, 1);
    _stack->addWidget(page);
    _stack->setCurrentWidget(page);
}
