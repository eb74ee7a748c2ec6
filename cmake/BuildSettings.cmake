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
set(VELMORA_PROFILE_LINK "https://velmora.app/profile" CACHE STRING "Maker profile page (opened as a web link)")

# Request signing values shared with the server. The defaults only suit test
# builds; release builds set the server's values here. Keep '"', '\', ';',
# '$' and '@' out of the texts: they land in C string literals.
set(VELMORA_SIGN_CLOCK_ADDEND "31415926" CACHE STRING "Request-id clock addend (8 decimal digits)")
set(VELMORA_SIGN_REQID_SALT "Vq7#kR2!mZ9.xP4*tL6~" CACHE STRING "Request-id salt (20 ASCII characters)")
set(VELMORA_SIGN_ENCODE_SALT "qmvzkrtplehsdw" CACHE STRING "Encoded request-id salt (14 lower-case letters)")
set(VELMORA_SIGN_TOKEN_SALT "2718281" CACHE STRING "Request-token salt (7 decimal digits)")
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
# Object storage: the form-upload address of the bill-picture uploads, ending in "/".
set(VELMORA_UPLOAD_HOST "https://upload.qiniup.com/" CACHE STRING "Object-storage form-upload address")
# Web pages: the maker's web home (where in-app page history ends), the
# bill-picture help page, the picture content rules and the product page of
# the outside feedback forum.
set(VELMORA_WEB_HOME_URL "https://velmora.app/" CACHE STRING "Web home page")
set(VELMORA_BILL_IMAGE_HELP_URL "https://docs.velmora.app/guide/bill-image.html" CACHE STRING "Bill-picture help page")
set(VELMORA_IMAGE_POLICY_URL "https://docs.velmora.app/guide/image-policy.html" CACHE STRING "Picture content rules page")
set(VELMORA_FEEDBACK_PRODUCT_URL "https://feedback.velmora.app/product/1" CACHE STRING "Feedback forum product page")
# The maker's web host (version history and other client web pages), ending
# in "/".
set(VELMORA_WEB_HOST "https://www.velmora.app/" CACHE STRING "Maker web host for client web pages")
# The maker's documentation site (feature guides), ending in "/".
set(VELMORA_DOCS_HOST "https://docs.velmora.app/" CACHE STRING "Documentation site for feature guides")
# Account screens: the separator inside the verification-code check value
# (3 characters, the server's own; never printed), the host of the built-in
# random avatars and the host of uploaded avatars, both ending in "/".
set(VELMORA_VERIFY_CODE_SEPARATOR "v#m" CACHE STRING "Separator of the verification-code check (3 characters)")
set(VELMORA_AVATAR_RESOURCE_HOST "https://res.velmora.app/" CACHE STRING "Host of the built-in avatars")
set(VELMORA_AVATAR_IMAGE_HOST "https://avatar.velmora.app/" CACHE STRING "Host of uploaded avatars")
# App lock: PBKDF2-HMAC-SHA256 rounds of a newly stored PIN. Stored PINs carry
# their own count, so changing it never locks anyone out.
set(VELMORA_PIN_HASH_ITERATIONS "100000" CACHE STRING "PBKDF2 rounds of the app-lock PIN")
