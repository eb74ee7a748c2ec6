/*
 * Builds avatar addresses by joining a host, a key and a suffix; drawing a built-in avatar and
 * recognising one share the same prefix, so the two must change together.
 */
#include "ui/account/RandomAvatarGenerator.h"

#include "account_settings.h"

#include <QRandomGenerator>

namespace random_avatar_detail {
QString randomPrefix() {
    return QString::fromUtf8(account_settings::kAvatarResourceHost) + QStringLiteral("avatar/randv1_");
}
}  // namespace random_avatar_detail

QString RandomAvatarGenerator::getRandomImageKey() {
    // bounded() leaves out its upper end, so the + 1 is what lets 748 be drawn.
    return randomAvatarAt(static_cast<int>(QRandomGenerator::global()->bounded(kFirstAvatar, kLastAvatar + 1)));
}

QString RandomAvatarGenerator::randomAvatarAt(int number) {
    return random_avatar_detail::randomPrefix() + QString::number(number) + QStringLiteral(".png");
}

bool RandomAvatarGenerator::isRandomAvatar(const std::optional<QString>& address) {
    return address && address->startsWith(random_avatar_detail::randomPrefix());
}

QString RandomAvatarGenerator::assembleUploadUserAvatar(const QString& key) {
    return QString::fromUtf8(account_settings::kAvatarImageHost) + key + QStringLiteral("!velmorawebp");
}
