#pragma once

#include <QString>

// The few texts the kit's dialogs show, from the message catalogue.
namespace KitTexts {
QString commonTips();
QString commonConfirm();
QString commonCancel();
QString commonWarning();
QString clearBookConfirmMsg();
QString errorConfirmCodeWrong();
// Placeholder of an empty list or chart.
QString noData();
// Asked before a form with changed fields is left.
QString leaveFormConfirm();
}  // namespace KitTexts
