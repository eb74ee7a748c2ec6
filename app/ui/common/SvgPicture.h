#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

// A size x size SVG picture from an address. Files and resources are drawn
// here; web addresses go through the loader that the picture cache
// installs, and stay an empty box of the same size without one.
class SvgPicture : public QWidget {
    Q_OBJECT
public:
    SvgPicture(const QString& address, int size, QWidget* parent = nullptr);
    QString address() const { return _address; }

    using NetworkLoader = std::function<void(SvgPicture* target, const QString& address)>;
    static void setNetworkLoader(NetworkLoader loader);
    // Shows the SVG data (what a network loader calls when it has it).
    void setData(const QByteArray& svg);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _address;
    QByteArray _data;
};
