/*
 * Each call looks its text up through S::of() and stores nothing here, so a text already handed
 * out does not change by itself; call again for the current one.
 */
#include "ui/base/KitTexts.h"

#include "generated/l10n.h"

namespace KitTexts {
QString commonTips() { return S::of().common_tips(); }
QString commonConfirm() { return S::of().common_confirm(); }
QString commonCancel() { return S::of().common_cancel(); }
QString commonWarning() { return S::of().common_warning(); }
QString clearBookConfirmMsg() { return S::of().clear_book_confirm_msg(); }
QString errorConfirmCodeWrong() { return S::of().error_confirm_code_wrong(); }
QString noData() { return S::of().common_no_data(); }
QString leaveFormConfirm() { return S::of().leave_form_confirm(); }
}  // namespace KitTexts
