# Build settings: hosts, identities and shared secrets. They are cache
# variables so that a packager (or the test build) can set them without
# touching code. The values land in the generated header build_settings.h.

set(VELMORA_PACKAGE_ID "com.corvantech.velmora.fltlinux" CACHE STRING "Package id of this build")
set(VELMORA_VERSION_NAME "${PROJECT_VERSION}" CACHE STRING "Version name shown to users")
set(VELMORA_BUILD_NUMBER "100" CACHE STRING "Build number (integer)")
set(VELMORA_MARKET "fltlinux" CACHE STRING "Market code of the build")
set(VELMORA_OS_CODE "8" CACHE STRING "Operating-system code sent to the server")
set(VELMORA_WECHAT_APP_ID "wx0000000000000000" CACHE STRING "WeChat application id of the desktop builds")

# Crash-log upload: the log ingestion base address of the crash-reporting
# service and its application secret per platform (36-character GUID texts,
# supplied by the packager; never printed).
set(VELMORA_APPCENTER_INGESTION_URL "https://in.appcenter.ms/" CACHE STRING "Crash-log ingestion base address")
set(VELMORA_APPCENTER_SECRET_ANDROID "00000000-0000-0000-0000-000000000000" CACHE STRING "Crash-service secret, Android")
set(VELMORA_APPCENTER_SECRET_IOS "00000000-0000-0000-0000-000000000000" CACHE STRING "Crash-service secret, iOS")
set(VELMORA_APPCENTER_SECRET_MACOS "00000000-0000-0000-0000-000000000000" CACHE STRING "Crash-service secret, macOS")
set(VELMORA_APPCENTER_SECRET_WINDOWS "00000000-0000-0000-0000-000000000000" CACHE STRING "Crash-service secret, Windows")
# Base address of the per-platform upgrade feeds ("upgrade-<platform>.txt"),
# ending in "/".
set(VELMORA_UPGRADE_FEED_BASE "https://raw.githubusercontent.com/corvantech/velmora-config/main/" CACHE STRING "Upgrade feed base address")
