#pragma once

#include "bean/Book.h"
#include "bean/BookMember.h"
#include "ui/widget/TapArea.h"

#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class VLAlertButton;

// A member's picture in a grey circle; the plain circle until the picture
// has arrived (or when the member has none).
class MemberAvatar : public QWidget {
    Q_OBJECT
public:
    MemberAvatar(const std::optional<QString>& address, int diameter, QWidget* parent = nullptr);
    bool hasPicture() const { return !_picture.isNull(); }
    // Darkens the picture and marks it with a white check.
    void setChosen(bool chosen);
    bool isChosen() const { return _chosen; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QCoro::Task<> _load(QString address);
    QImage _picture;
    bool _chosen = false;
};

// One member row of a book's settings: avatar, name, role, and the remove
// or quit button where the signed-in user may act on that member.
class BookMemberItemWidget : public QWidget {
    Q_OBJECT
public:
    using OnQuit = std::function<void(const QString& memberId)>;

    BookMemberItemWidget(const Book& book, const BookMember& member, OnQuit onQuit = {}, QWidget* parent = nullptr);

    // "创建者" for the book's owner, else "普通成员".
    QString getMemberName(const QString& memberId) const;
    // "移除", "退出" or none, by the member rules for the signed-in user.
    std::optional<QString> _getQuitButton(const QString& memberId) const;

    const BookMember& member() const { return _member; }
    // Null when the row offers no action.
    VLAlertButton* quitButton() const { return _button; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Book _book;
    BookMember _member;
    OnQuit _onQuit;
    VLAlertButton* _button = nullptr;
};

// A selectable member cell (avatar above name) of the member filters.
class BookMemberForChoose : public TapArea {
    Q_OBJECT
public:
    static constexpr int kAvatarSize = 64;

    BookMemberForChoose(const BookMember& member, bool chosen, std::function<void()> onTap, QWidget* parent = nullptr);
    bool isChosen() const { return _chosen; }

private:
    bool _chosen;
};
