#include "ui/base/KitTexts.h"

namespace KitTexts {
QString commonTips() { return QStringLiteral("提示"); }
QString commonConfirm() { return QStringLiteral("确定"); }
QString commonCancel() { return QStringLiteral("取消"); }
QString commonWarning() { return QStringLiteral("\uFE0F警告"); }
QString clearBookConfirmMsg() { return QStringLiteral("这是一个危险操作，请在下方输入此确认码: "); }
QString errorConfirmCodeWrong() { return QStringLiteral("确认码错误！"); }
QString noData() { return QStringLiteral("暂无数据"); }
}  // namespace KitTexts
