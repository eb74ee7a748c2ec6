#pragma once

#include <QString>

// Catalogue texts that carry an identity of this build (store pages, the
// support contact), so a packager can change them without touching the
// catalogues.
namespace catalogue_links {
// The App Store page for iPhone and iPad; with the Chinese storefront or
// without a storefront.
QString appStoreLinkIphone(bool chineseStorefront);
// The App Store page for Mac, likewise.
QString appStoreLinkMac(bool chineseStorefront);
// What to do when the verification-code e-mail does not arrive, ending in a
// space and the support staff's WeChat id.
QString verifyCodeMailHelp();
}  // namespace catalogue_links
