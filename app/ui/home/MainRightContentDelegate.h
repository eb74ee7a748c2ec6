#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// The right pane of large windows: the section of one pane key ("bills",
// "stats", "books", "assets", "baoxiao", "budgets", "search", "cards",
// "settings", "install_repeat"; any other key shows a plain blue box).
// Changing the key builds the new section afresh; a section keeps nothing
// across a change.
class MainRightContentDelegate : public QWidget {
    Q_OBJECT
public:
    explicit MainRightContentDelegate(const QString& key, QWidget* parent = nullptr);

    const QString& key() const { return _key; }
    // Shows the key's section; the same key again changes nothing.
    void setKey(const QString& key);
    // Builds the shown section afresh: what it showed (and a form's edits)
    // was read for a sign-in that has ended. The old one stops hearing
    // events at once.
    void renew();
    QWidget* section() const { return _section; }

private:
    QWidget* _build(const QString& key);

    QString _key;
    QPointer<QWidget> _section;
};
