#pragma once

#include <QString>
#include <optional>

// The addresses of avatars: one of the built-in drawings on the resource
// host, or an uploaded picture on the avatar host.
class RandomAvatarGenerator {
public:
    static constexpr int kFirstAvatar = 1;
    static constexpr int kLastAvatar = 748;

    // A built-in avatar drawn uniformly from all of them.
    static QString getRandomImageKey();
    // The built-in avatar with the number (tests and callers that chose one).
    static QString randomAvatarAt(int number);
    static bool isRandomAvatar(const std::optional<QString>& address);
    // The address of an uploaded picture stored under the object key.
    static QString assembleUploadUserAvatar(const QString& key);
};
