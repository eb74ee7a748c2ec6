# Build settings: hosts, identities and shared secrets. They are cache
# variables so that a packager (or the test build) can set them without
# touching code. The values land in the generated header build_settings.h.

set(VELMORA_PACKAGE_ID "com.corvantech.velmora.fltlinux" CACHE STRING "Package id of this build")
set(VELMORA_VERSION_NAME "${PROJECT_VERSION}" CACHE STRING "Version name shown to users")
set(VELMORA_BUILD_NUMBER "100" CACHE STRING "Build number (integer)")
set(VELMORA_MARKET "fltlinux" CACHE STRING "Market code of the build")
set(VELMORA_OS_CODE "8" CACHE STRING "Operating-system code sent to the server")
set(VELMORA_WECHAT_APP_ID "wx0000000000000000" CACHE STRING "WeChat application id of the desktop builds")

# Server hosts: the two API routes, the bill-image hosts (mainland China and
# elsewhere) and the public host file that may name another API host. All
# end in "/" except the file address.
set(VELMORA_API_HOST_1 "https://api.velmora.app/" CACHE STRING "API base address, route 1 and default")
set(VELMORA_API_HOST_2 "https://api2.velmora.app/" CACHE STRING "API base address, route 2")
set(VELMORA_IMAGE_HOST_CN "https://img.velmora.app/" CACHE STRING "Bill-image host in mainland China")
set(VELMORA_IMAGE_HOST_XP "https://img-global.velmora.app/" CACHE STRING "Bill-image host elsewhere")
set(VELMORA_HOST_FILE_URL "https://raw.githubusercontent.com/corvantech/velmora-config/main/host.txt" CACHE STRING "Public host file")
# Web page identity: the two signature salts of the web user agent and the
# developer account that sees debug information.
set(VELMORA_WEB_SALT_1 "vlmw" CACHE STRING "First web signature salt (4 lowercase letters)")
set(VELMORA_WEB_SALT_2 "2718" CACHE STRING "Second web signature salt (4 digits)")
set(VELMORA_DEVELOPER_UID "u0000000000000" CACHE STRING "Developer account id")
# Defaults of the server-pushed client configuration.
set(VELMORA_REPEATTASK_GUIDE_URL "https://docs.velmora.app/guide/repeat-task.html" CACHE STRING "Recurring-bill guide page")
set(VELMORA_INSTALLMENT_GUIDE_URL "https://docs.velmora.app/guide/installment.html" CACHE STRING "Installment guide page")
set(VELMORA_SHAREBOOK_GUIDE_URL "https://docs.velmora.app/guide/share-book.html" CACHE STRING "Shared-book guide page")
set(VELMORA_PUBLIC_IMAGE_HOST "https://pub.velmora.app/" CACHE STRING "Public image host (book covers)")
set(VELMORA_DEFAULT_HEADER_IMAGE "https://pub.velmora.app/cover/default_header.png" CACHE STRING "Default book cover image")
set(VELMORA_PROFILE_LINK "xhsdiscover://user/velmora" CACHE STRING "Maker profile deep link")
