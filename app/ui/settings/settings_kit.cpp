/*
 * Small helpers shared by settings screens: they turn resource and document paths into full URLs
 * and build labels and row values in a common style.
 */
#include "ui/settings/settings_kit.h"

#include "build_settings.h"
#include "ui/base/drawing.h"

#include <QHBoxLayout>
#include <QLabel>

namespace settings_kit {

namespace {

// The path must bring its own leading slash. One trailing slash is cut from the host, so "host/"
// and "host" both give "host/a.png" for "/a.png".
QString joined(const char* host, const QString& path) {
    QString base = QString::fromUtf8(host);
    if (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + path;
}

}  // namespace

QString resourceUrl(const QString& path) { return joined(build_settings::kPublicImageHost, path); }
QString docsUrl(const QString& path) { return joined(build_settings::kDocsHost, path); }

QLabel* text(const QString& value, const TextStyle& style, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    // Plain text keeps markup-like characters in a value from being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    style.applyTo(label);
    return label;
}

// The box is returned without a parent, so the caller has to place it.
QWidget* valueWithArrow(const QString& value, const char* name) {
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* label = text(value, buildHintTextStyle(), box);
    label->setWordWrap(false);
    label->setObjectName(QString::fromLatin1(name));
    row->addWidget(label);
    row->addWidget(buildArrowIndicator(box));
    return box;
}

}  // namespace settings_kit
