#pragma once

#include <QString>

// The operating system this build runs on. Decisions that differ per
// platform take it as an argument, so every branch can be tested on Linux.
enum class AppPlatform { Android, IOS, MacOS, Windows, Linux, Web, Other };

// The platform of this build.
AppPlatform currentAppPlatform();

QString appPlatformName(AppPlatform platform);
