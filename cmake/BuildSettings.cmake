# Build settings: hosts, identities and shared secrets. They are cache
# variables so that a packager (or the test build) can set them without
# touching code. The values land in the generated header build_settings.h.

set(VELMORA_PACKAGE_ID "com.corvantech.velmora.fltlinux" CACHE STRING "Package id of this build")
set(VELMORA_VERSION_NAME "${PROJECT_VERSION}" CACHE STRING "Version name shown to users")
set(VELMORA_BUILD_NUMBER "100" CACHE STRING "Build number (integer)")
set(VELMORA_MARKET "fltlinux" CACHE STRING "Market code of the build")
set(VELMORA_OS_CODE "8" CACHE STRING "Operating-system code sent to the server")
set(VELMORA_WECHAT_APP_ID "wx0000000000000000" CACHE STRING "WeChat application id of the desktop builds")

# Request signing values shared with the server. The defaults only suit test
# builds; release builds set the server's values here. Keep '"', '\', ';',
# '$' and '@' out of the texts: they land in C string literals.
set(VELMORA_SIGN_CLOCK_ADDEND "31415926" CACHE STRING "Request-id clock addend (8 decimal digits)")
set(VELMORA_SIGN_REQID_SALT "Vq7#kR2!mZ9.xP4*tL6~" CACHE STRING "Request-id salt (20 ASCII characters)")
set(VELMORA_SIGN_ENCODE_SALT "qmvzkrtplehsdw" CACHE STRING "Encoded request-id salt (14 lower-case letters)")
set(VELMORA_SIGN_TOKEN_SALT "2718281" CACHE STRING "Request-token salt (7 decimal digits)")
