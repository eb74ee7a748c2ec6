# Build settings: hosts, identities and shared secrets. They are cache
# variables so that a packager (or the test build) can set them without
# touching code. The values land in the generated header build_settings.h.

set(VELMORA_PACKAGE_ID "com.corvantech.velmora.fltlinux" CACHE STRING "Package id of this build")
set(VELMORA_VERSION_NAME "${PROJECT_VERSION}" CACHE STRING "Version name shown to users")
set(VELMORA_BUILD_NUMBER "100" CACHE STRING "Build number (integer)")
set(VELMORA_MARKET "fltlinux" CACHE STRING "Market code of the build")
set(VELMORA_OS_CODE "8" CACHE STRING "Operating-system code sent to the server")
set(VELMORA_WECHAT_APP_ID "wx0000000000000000" CACHE STRING "WeChat application id of the desktop builds")
set(VELMORA_APPSTORE_IPHONE_URL_CN "https://apps.apple.com/cn/app/id0000000000" CACHE STRING "App Store page for iPhone, Chinese storefront")
set(VELMORA_APPSTORE_IPHONE_URL "https://apps.apple.com/app/id0000000000" CACHE STRING "App Store page for iPhone, no storefront")
set(VELMORA_APPSTORE_MAC_URL_CN "https://apps.apple.com/cn/app/id0000000000?mt=12" CACHE STRING "App Store page for Mac, Chinese storefront")
set(VELMORA_APPSTORE_MAC_URL "https://apps.apple.com/app/id0000000000?mt=12" CACHE STRING "App Store page for Mac, no storefront")
set(VELMORA_SUPPORT_WECHAT_ID "velmora_service" CACHE STRING "WeChat id of the support staff shown to users")
