/*
 * Builds the catalogue texts that depend on build settings, converting the UTF-8 constants to a
 * new QString on each call.
 */
#include "generated/intl/catalogue_links.h"

#include "build_settings.h"

namespace catalogue_links {

QString appStoreLinkIphone(bool chineseStorefront) {
    return QString::fromUtf8(chineseStorefront ? build_settings::kAppStoreIphoneUrlCn
                                               : build_settings::kAppStoreIphoneUrl);
}

QString appStoreLinkMac(bool chineseStorefront) {
    return QString::fromUtf8(chineseStorefront ? build_settings::kAppStoreMacUrlCn : build_settings::kAppStoreMacUrl);
}

QString verifyCodeMailHelp() {
    // The literal ends in a space, which separates the sentence from the id appended here.
    return QStringLiteral("如果收不到验证码邮件，请先检查邮箱是否把它过滤到了垃圾邮件中；如果仍然没有，可以直接添加客服微信 ") +
           QString::fromUtf8(build_settings::kSupportWeChatId);
}

}  // namespace catalogue_links
