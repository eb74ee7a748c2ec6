// Generated from the message catalogue rows; do not edit by hand.
#include "generated/l10n.h"

#include "generated/intl/Intl.h"
#include "generated/intl/catalogue_links.h"

QString S::a11_current_asset() const { return Intl::message(QStringLiteral("a11_current_asset"), QStringLiteral("当前账户")); }
QString S::a11_double_click_to_toggle() const { return Intl::message(QStringLiteral("a11_double_click_to_toggle"), QStringLiteral("点两下来切换设置")); }
QString S::a11_repeattask_installment() const { return Intl::message(QStringLiteral("a11_repeattask_installment"), QStringLiteral("分期&周期")); }
QString S::a11_switch_currency() const { return Intl::message(QStringLiteral("a11_switch_currency"), QStringLiteral("转换汇率")); }
QString S::a11y_add_bill_btn() const { return Intl::message(QStringLiteral("a11y_add_bill_btn"), QStringLiteral("Add Bill")); }
QString S::a11y_book_entry_button() const { return Intl::message(QStringLiteral("a11y_book_entry_button"), QStringLiteral("Current book")); }
QString S::a11y_current_month() const { return Intl::message(QStringLiteral("a11y_current_month"), QStringLiteral("Current month")); }
QString S::a11y_home_header_image() const { return Intl::message(QStringLiteral("a11y_home_header_image"), QStringLiteral("首页统计")); }
QString S::a11y_switch_not() const { return Intl::message(QStringLiteral("a11y_switch_not"), QStringLiteral("Not open")); }
QString S::a11y_switch_off() const { return Intl::message(QStringLiteral("a11y_switch_off"), QStringLiteral("Closed")); }
QString S::a11y_switch_on() const { return Intl::message(QStringLiteral("a11y_switch_on"), QStringLiteral("Opened")); }
QString S::account() const { return Intl::message(QStringLiteral("account"), QStringLiteral("账号")); }
QString S::account_credit_debt() const { return Intl::message(QStringLiteral("account_credit_debt"), QStringLiteral("当前欠款")); }
QString S::account_credit_debt_hint() const { return Intl::message(QStringLiteral("account_credit_debt_hint"), QStringLiteral("如有欠款，请填写负数")); }
QString S::account_credit_limit() const { return Intl::message(QStringLiteral("account_credit_limit"), QStringLiteral("总额度")); }
QString S::account_in_count() const { return Intl::message(QStringLiteral("account_in_count"), QStringLiteral("计入总资产")); }
QString S::account_in_count_hint() const { return Intl::message(QStringLiteral("account_in_count_hint"), QStringLiteral("开启后，账户余额将计入总资产")); }
QString S::account_info_title() const { return Intl::message(QStringLiteral("account_info_title"), QStringLiteral("资料")); }
QString S::account_login_not() const { return Intl::message(QStringLiteral("account_login_not"), QStringLiteral("未登录")); }
QString S::account_money() const { return Intl::message(QStringLiteral("account_money"), QStringLiteral("账户余额")); }
QString S::account_pay_date() const { return Intl::message(QStringLiteral("account_pay_date"), QStringLiteral("还款日期")); }
QString S::account_pwd_hint() const { return Intl::message(QStringLiteral("account_pwd_hint"), QStringLiteral("请输入你的密码")); }
QString S::account_state_date() const { return Intl::message(QStringLiteral("account_state_date"), QStringLiteral("出账日期")); }
QString S::account_state_date_incount() const { return Intl::message(QStringLiteral("account_state_date_incount"), QStringLiteral("出账日算在当期")); }
QString S::account_state_date_incount_hint() const { return Intl::message(QStringLiteral("account_state_date_incount_hint"), QStringLiteral("开启后，出账日当天的记录，将划分在当月的账单中")); }
QString S::account_type() const { return Intl::message(QStringLiteral("account_type"), QStringLiteral("账户类型")); }
QString S::add_bill() const { return Intl::message(QStringLiteral("add_bill"), QStringLiteral("添加账单")); }
QString S::add_new_bill() const { return Intl::message(QStringLiteral("add_new_bill"), QStringLiteral("记一笔")); }
QString S::alert_money_to_large_12() const { return Intl::message(QStringLiteral("alert_money_to_large_12"), QStringLiteral("金额不能超过12位")); }
QString S::alert_name_to_large_16() const { return Intl::message(QStringLiteral("alert_name_to_large_16"), QStringLiteral("名称不能超过16个字符")); }
QString S::alert_no_money() const { return Intl::message(QStringLiteral("alert_no_money"), QStringLiteral("请输入金额")); }
QString S::alert_no_name() const { return Intl::message(QStringLiteral("alert_no_name"), QStringLiteral("名称不能为空")); }
QString S::all() const { return Intl::message(QStringLiteral("all"), QStringLiteral("全部")); }
QString S::all_date() const { return Intl::message(QStringLiteral("all_date"), QStringLiteral("全部日期")); }
QString S::amount() const { return Intl::message(QStringLiteral("amount"), QStringLiteral("Amount")); }
QString S::app_appstore_score() const { return Intl::message(QStringLiteral("app_appstore_score"), QStringLiteral("好评鼓励")); }
QString S::app_name() const { return Intl::message(QStringLiteral("app_name"), QStringLiteral("Velmora")); }
QString S::app_privacy_policy() const { return Intl::message(QStringLiteral("app_privacy_policy"), QStringLiteral("隐私协议")); }
QString S::app_slogan() const { return Intl::message(QStringLiteral("app_slogan"), QStringLiteral("每一笔都算得清")); }
QString S::app_user_guide() const { return Intl::message(QStringLiteral("app_user_guide"), QStringLiteral("用户指南")); }
QString S::app_version_history() const { return Intl::message(QStringLiteral("app_version_history"), QStringLiteral("版本记录")); }
QString S::app_widget_add() const { return Intl::message(QStringLiteral("app_widget_add"), QStringLiteral("Add Widget")); }
QString S::app_widget_add_manual() const { return Intl::message(QStringLiteral("app_widget_add_manual"), QStringLiteral("How to add widget ?")); }
QString S::app_widget_guide_1() const { return Intl::message(QStringLiteral("app_widget_guide_1"), QStringLiteral("长按桌面空白处，待所有图标晃动后，点击左上角 ➕ 按钮")); }
QString S::app_widget_guide_2_highlight() const { return Intl::message(QStringLiteral("app_widget_guide_2_highlight"), QStringLiteral(" Velmora ")); }
QString S::app_widget_guide_2_prefix() const { return Intl::message(QStringLiteral("app_widget_guide_2_prefix"), QStringLiteral("搜索")); }
QString S::app_widget_guide_2_suffix() const { return Intl::message(QStringLiteral("app_widget_guide_2_suffix"), QStringLiteral("然后选择想要添加的小组件")); }
QString S::app_widget_guide_3_highlight() const { return Intl::message(QStringLiteral("app_widget_guide_3_highlight"), QStringLiteral(" 添加小组件 ")); }
QString S::app_widget_guide_3_prefix() const { return Intl::message(QStringLiteral("app_widget_guide_3_prefix"), QStringLiteral("点击")); }
QString S::app_widget_guide_3_suffix() const { return Intl::message(QStringLiteral("app_widget_guide_3_suffix"), QStringLiteral("按钮，即可添加成功")); }
QString S::app_widget_guide_step1() const { return Intl::message(QStringLiteral("app_widget_guide_step1"), QStringLiteral("第一步")); }
QString S::app_widget_guide_step2() const { return Intl::message(QStringLiteral("app_widget_guide_step2"), QStringLiteral("第二步")); }
QString S::app_widget_guide_step3() const { return Intl::message(QStringLiteral("app_widget_guide_step3"), QStringLiteral("第三步")); }
QString S::app_widget_title() const { return Intl::message(QStringLiteral("app_widget_title"), QStringLiteral("App Widget")); }
QString S::app_xiaohongshu() const { return Intl::message(QStringLiteral("app_xiaohongshu"), QStringLiteral("小红书")); }
QString S::apple_id_must_above_ios13() const { return Intl::message(QStringLiteral("apple_id_must_above_ios13"), QStringLiteral("请升级到 iOS 13 及以上才可以使用 Apple 登录")); }
QString S::asset_add() const { return Intl::message(QStringLiteral("asset_add"), QStringLiteral("添加资产")); }
QString S::asset_cancel_hide() const { return Intl::message(QStringLiteral("asset_cancel_hide"), QStringLiteral("Cancel Hide")); }
QString S::asset_choose_pay_date() const { return Intl::message(QStringLiteral("asset_choose_pay_date"), QStringLiteral("选择还款日期")); }
QString S::asset_choose_state_date() const { return Intl::message(QStringLiteral("asset_choose_state_date"), QStringLiteral("选择出账日期")); }
QString S::asset_close_guide() const { return Intl::message(QStringLiteral("asset_close_guide"), QStringLiteral("如果不想使用资产管理功能，可以在设置界面关闭")); }
QString S::asset_credit_available() const { return Intl::message(QStringLiteral("asset_credit_available"), QStringLiteral("可用")); }
QString S::asset_credit_has_pay() const { return Intl::message(QStringLiteral("asset_credit_has_pay"), QStringLiteral("已还款")); }
QString S::asset_credit_no_debt() const { return Intl::message(QStringLiteral("asset_credit_no_debt"), QStringLiteral("无欠款")); }
QString S::asset_credit_no_limit() const { return Intl::message(QStringLiteral("asset_credit_no_limit"), QStringLiteral("未设额度")); }
QString S::asset_credit_over() const { return Intl::message(QStringLiteral("asset_credit_over"), QStringLiteral("溢缴款")); }
QString S::asset_currency() const { return Intl::message(QStringLiteral("asset_currency"), QStringLiteral("币种")); }
QString S::asset_currency_change_alert() const { return Intl::message(QStringLiteral("asset_currency_change_alert"), QStringLiteral("请谨慎更换资产的币种，会影响之前的账单统计")); }
QString S::asset_currency_change_confirm() const { return Intl::message(QStringLiteral("asset_currency_change_confirm"), QStringLiteral("确定更换")); }
QString S::asset_currency_choose() const { return Intl::message(QStringLiteral("asset_currency_choose"), QStringLiteral("选择账户币种")); }
QString S::asset_currency_guide_1() const { return Intl::message(QStringLiteral("asset_currency_guide_1"), QStringLiteral("账户币种默认是人民币（CNY）")); }
QString S::asset_currency_guide_2() const { return Intl::message(QStringLiteral("asset_currency_guide_2"), QStringLiteral("为保持 App 简洁，多币种功能默认是关闭的")); }
QString S::asset_currency_guide_3() const { return Intl::message(QStringLiteral("asset_currency_guide_3"), QStringLiteral("如果想记录外币的资产，需要先在 \"设置\" 页面开启 \"多币种\" 功能")); }
QString S::asset_currency_hint() const { return Intl::message(QStringLiteral("asset_currency_hint"), QStringLiteral("此账户下的账单，将会以此币种来记录")); }
QString S::asset_currency_open_confirm() const { return Intl::message(QStringLiteral("asset_currency_open_confirm"), QStringLiteral("开启多币种")); }
QString S::asset_delete_confirm() const { return Intl::message(QStringLiteral("asset_delete_confirm"), QStringLiteral("确定删除")); }
QString S::asset_delete_msg() const { return Intl::message(QStringLiteral("asset_delete_msg"), QStringLiteral("将会执行如下操作：\n1.删除与此资产相关的转账、收款、还款、借入借出操作；\n2.不会删除此资产下面的收入、支出账单，只是账单不再与此资产关联；\n3.如果不再使用此资产，建议隐藏，而不需要删除；\n4.删除资产属于非常危险的操作，请务必慎重！")); }
QString S::asset_delete_title() const { return Intl::message(QStringLiteral("asset_delete_title"), QStringLiteral("删除资产")); }
QString S::asset_delete_title2() const { return Intl::message(QStringLiteral("asset_delete_title2"), QStringLiteral("确定要删除此资产吗？")); }
QString S::asset_detail_title() const { return Intl::message(QStringLiteral("asset_detail_title"), QStringLiteral("资产详情")); }
QString S::asset_group_detail_title() const { return Intl::message(QStringLiteral("asset_group_detail_title"), QStringLiteral("本期汇总")); }
QString S::asset_hide() const { return Intl::message(QStringLiteral("asset_hide"), QStringLiteral("Hide")); }
QString S::asset_hide_empty() const { return Intl::message(QStringLiteral("asset_hide_empty"), QStringLiteral("沒有已隐藏资产")); }
QString S::asset_hide_guide() const { return Intl::message(QStringLiteral("asset_hide_guide"), QStringLiteral("什么是已隐藏资产？")); }
QString S::asset_init_money() const { return Intl::message(QStringLiteral("asset_init_money"), QStringLiteral("创建时金额")); }
QString S::asset_money_diff_bill_group() const { return Intl::message(QStringLiteral("asset_money_diff_bill_group"), QStringLiteral("账单内容")); }
QString S::asset_money_diff_bill_value() const { return Intl::message(QStringLiteral("asset_money_diff_bill_value"), QStringLiteral("差额")); }
QString S::asset_money_diff_hint() const { return Intl::message(QStringLiteral("asset_money_diff_hint"), QStringLiteral("修改账户余额后，可以选择是否生成一笔修改记录：")); }
QString S::asset_money_diff_no() const { return Intl::message(QStringLiteral("asset_money_diff_no"), QStringLiteral("不生成")); }
QString S::asset_money_diff_not_hint() const { return Intl::message(QStringLiteral("asset_money_diff_not_hint"), QStringLiteral("不生成：只更改资产余额，没有修改记录")); }
QString S::asset_money_diff_short() const { return Intl::message(QStringLiteral("asset_money_diff_short"), QStringLiteral("平账")); }
QString S::asset_money_diff_title() const { return Intl::message(QStringLiteral("asset_money_diff_title"), QStringLiteral("平账记录")); }
QString S::asset_money_diff_yes() const { return Intl::message(QStringLiteral("asset_money_diff_yes"), QStringLiteral("生成")); }
QString S::asset_money_diff_yes_hint() const { return Intl::message(QStringLiteral("asset_money_diff_yes_hint"), QStringLiteral("生成记录：生成一笔收入或者支出类型的账单，这笔账单默认会算入收支统计中，可以通过 \"账单标记\" 选项来不计入统计")); }
QString S::asset_none() const { return Intl::message(QStringLiteral("asset_none"), QStringLiteral("选择账户")); }
QString S::asset_not_count() const { return Intl::message(QStringLiteral("asset_not_count"), QStringLiteral("不计入")); }
QString S::asset_not_login_hint() const { return Intl::message(QStringLiteral("asset_not_login_hint"), QStringLiteral("Sign in to manage your accounts")); }
QString S::asset_pay_day2() const { return Intl::message(QStringLiteral("asset_pay_day2"), QStringLiteral("后天还款")); }
QString S::asset_pay_day_x() const { return Intl::message(QStringLiteral("asset_pay_day_x"), QStringLiteral("天内还款")); }
QString S::asset_pay_today() const { return Intl::message(QStringLiteral("asset_pay_today"), QStringLiteral("今天还款")); }
QString S::asset_pay_tomorrow() const { return Intl::message(QStringLiteral("asset_pay_tomorrow"), QStringLiteral("明天还款")); }
QString S::asset_sort_title_prefix() const { return Intl::message(QStringLiteral("asset_sort_title_prefix"), QStringLiteral("排序")); }
QString S::asset_switch_hint() const { return Intl::message(QStringLiteral("asset_switch_hint"), QStringLiteral("管理所有资产、债务、信用卡")); }
QString S::asset_title() const { return Intl::message(QStringLiteral("asset_title"), QStringLiteral("资产管理")); }
QString S::asset_title_hide() const { return Intl::message(QStringLiteral("asset_title_hide"), QStringLiteral("已隐藏资产")); }
QString S::asset_title_short() const { return Intl::message(QStringLiteral("asset_title_short"), QStringLiteral("资产")); }
QString S::asset_total_amount() const { return Intl::message(QStringLiteral("asset_total_amount"), QStringLiteral("总资产")); }
QString S::asset_total_debt() const { return Intl::message(QStringLiteral("asset_total_debt"), QStringLiteral("总负债")); }
QString S::auth_bio_retry() const { return Intl::message(QStringLiteral("auth_bio_retry"), QStringLiteral("重新验证")); }
QString S::auth_cancel_suffix() const { return Intl::message(QStringLiteral("auth_cancel_suffix"), QStringLiteral("授权失败，请稍后重试")); }
QString S::auth_clear_local_data() const { return Intl::message(QStringLiteral("auth_clear_local_data"), QStringLiteral("Clear this device's data")); }
QString S::auth_clear_local_data_confirm() const { return Intl::message(QStringLiteral("auth_clear_local_data_confirm"), QStringLiteral("Everything recorded on this device while signed out will be deleted for good. ")); }
QString S::auth_close_after_unlock() const { return Intl::message(QStringLiteral("auth_close_after_unlock"), QStringLiteral("The window closes after you unlock")); }
QString S::auth_failed() const { return Intl::message(QStringLiteral("auth_failed"), QStringLiteral("无法验证?")); }
QString S::auth_failed_guide() const { return Intl::message(QStringLiteral("auth_failed_guide"), QStringLiteral("如果无法进行安全验证，将不能进入Velmora，可选择退出登录，然后重新登录，同时，安全验证将被重置")); }
QString S::auth_failed_guide_local() const { return Intl::message(QStringLiteral("auth_failed_guide_local"), QStringLiteral("If you cannot pass the check, you can clear this device's data: the bills, accounts and everything else recorded here while signed out are deleted for good, and the app lock is reset")); }
QString S::auth_failed_tips() const { return Intl::message(QStringLiteral("auth_failed_tips"), QStringLiteral("请验证你的指纹或面部来解锁")); }
QString S::auth_weibo_cancel() const { return Intl::message(QStringLiteral("auth_weibo_cancel"), QStringLiteral("微博授权取消")); }
QString S::average() const { return Intl::message(QStringLiteral("average"), QStringLiteral("平均")); }
QString S::average_per_count() const { return Intl::message(QStringLiteral("average_per_count"), QStringLiteral("Ave per transaction")); }
QString S::average_per_day() const { return Intl::message(QStringLiteral("average_per_day"), QStringLiteral("Ave daily")); }
QString S::average_per_month() const { return Intl::message(QStringLiteral("average_per_month"), QStringLiteral("Ave monthly")); }
QString S::average_spend_daily() const { return Intl::message(QStringLiteral("average_spend_daily"), QStringLiteral("平均每日支出")); }
QString S::balance() const { return Intl::message(QStringLiteral("balance"), QStringLiteral("结余")); }
QString S::baoxiao() const { return Intl::message(QStringLiteral("baoxiao"), QStringLiteral("报销")); }
QString S::baoxiao_cancel() const { return Intl::message(QStringLiteral("baoxiao_cancel"), QStringLiteral("取消报销")); }
QString S::baoxiao_custom_money() const { return Intl::message(QStringLiteral("baoxiao_custom_money"), QStringLiteral("自定义金额")); }
QString S::baoxiao_date() const { return Intl::message(QStringLiteral("baoxiao_date"), QStringLiteral("报销日期")); }
QString S::baoxiao_ed() const { return Intl::message(QStringLiteral("baoxiao_ed"), QStringLiteral("已报销")); }
QString S::baoxiao_has_done() const { return Intl::message(QStringLiteral("baoxiao_has_done"), QStringLiteral("已结清")); }
QString S::baoxiao_income() const { return Intl::message(QStringLiteral("baoxiao_income"), QStringLiteral("报销收入")); }
QString S::baoxiao_money() const { return Intl::message(QStringLiteral("baoxiao_money"), QStringLiteral("报销金额")); }
QString S::baoxiao_money_hint() const { return Intl::message(QStringLiteral("baoxiao_money_hint"), QStringLiteral("可自定义报销金额")); }
QString S::baoxiao_money_total_select() const { return Intl::message(QStringLiteral("baoxiao_money_total_select"), QStringLiteral("选中总额")); }
QString S::baoxiao_not() const { return Intl::message(QStringLiteral("baoxiao_not"), QStringLiteral("未报销")); }
QString S::baoxiao_not_short() const { return Intl::message(QStringLiteral("baoxiao_not_short"), QStringLiteral("未报")); }
QString S::baoxiao_switch_hint() const { return Intl::message(QStringLiteral("baoxiao_switch_hint"), QStringLiteral("可以记录可报销账单")); }
QString S::baoxiao_title() const { return Intl::message(QStringLiteral("baoxiao_title"), QStringLiteral("报销管理")); }
QString S::baoxiao_title_month() const { return Intl::message(QStringLiteral("baoxiao_title_month"), QStringLiteral("本月报销")); }
QString S::baoxiao_total() const { return Intl::message(QStringLiteral("baoxiao_total"), QStringLiteral("总共")); }
QString S::bill() const { return Intl::message(QStringLiteral("bill"), QStringLiteral("账单")); }
QString S::bill_count_suffix() const { return Intl::message(QStringLiteral("bill_count_suffix"), QStringLiteral("笔账单")); }
QString S::bill_coupon_can_not_than_total_money() const { return Intl::message(QStringLiteral("bill_coupon_can_not_than_total_money"), QStringLiteral("优惠金额不能大于总金额")); }
QString S::bill_deleted_already() const { return Intl::message(QStringLiteral("bill_deleted_already"), QStringLiteral("This bill was already deleted")); }
QString S::bill_fee_can_not_than_total_money() const { return Intl::message(QStringLiteral("bill_fee_can_not_than_total_money"), QStringLiteral("手续费不能大于转出总金额")); }
QString S::bill_flag_both() const { return Intl::message(QStringLiteral("bill_flag_both"), QStringLiteral("不计收支&预算")); }
QString S::bill_flag_both_short() const { return Intl::message(QStringLiteral("bill_flag_both_short"), QStringLiteral("不计入")); }
QString S::bill_flag_close_hint() const { return Intl::message(QStringLiteral("bill_flag_close_hint"), QStringLiteral("确定要关闭此功能吗？记账界面将不会显示此选项，也可重新在 设置 页面开启")); }
QString S::bill_flag_guide() const { return Intl::message(QStringLiteral("bill_flag_guide"), QStringLiteral("什么是账单标记？")); }
QString S::bill_flag_hint() const { return Intl::message(QStringLiteral("bill_flag_hint"), QStringLiteral("将账单设置为是否计入收支、预算")); }
QString S::bill_flag_list_hint() const { return Intl::message(QStringLiteral("bill_flag_list_hint"), QStringLiteral("汇总所有标记为不计入的账单")); }
QString S::bill_flag_not_budget() const { return Intl::message(QStringLiteral("bill_flag_not_budget"), QStringLiteral("不计入预算")); }
QString S::bill_flag_not_budget_short() const { return Intl::message(QStringLiteral("bill_flag_not_budget_short"), QStringLiteral("不计预算")); }
QString S::bill_flag_not_count() const { return Intl::message(QStringLiteral("bill_flag_not_count"), QStringLiteral("不计入收支")); }
QString S::bill_flag_not_count_short() const { return Intl::message(QStringLiteral("bill_flag_not_count_short"), QStringLiteral("不计收支")); }
QString S::bill_flag_title() const { return Intl::message(QStringLiteral("bill_flag_title"), QStringLiteral("账单标记")); }
QString S::bill_image_add() const { return Intl::message(QStringLiteral("bill_image_add"), QStringLiteral("添加图片")); }
QString S::bill_image_by_camera() const { return Intl::message(QStringLiteral("bill_image_by_camera"), QStringLiteral("拍照")); }
QString S::bill_image_by_gallery() const { return Intl::message(QStringLiteral("bill_image_by_gallery"), QStringLiteral("选择相册")); }
QString S::bill_image_failed() const { return Intl::message(QStringLiteral("bill_image_failed"), QStringLiteral("A picture could not be uploaded: remove it and add it again")); }
QString S::bill_image_failed_retry() const { return Intl::message(QStringLiteral("bill_image_failed_retry"), QStringLiteral("A picture failed to upload: tap Retry or remove it")); }
QString S::bill_image_hint() const { return Intl::message(QStringLiteral("bill_image_hint"), QStringLiteral("可以在账单中插入图片")); }
QString S::bill_image_is_uploading() const { return Intl::message(QStringLiteral("bill_image_is_uploading"), QStringLiteral("图片还在上传中")); }
QString S::bill_image_max_count() const { return Intl::message(QStringLiteral("bill_image_max_count"), QStringLiteral("最多可添加6张图片")); }
QString S::bill_image_not_picture() const { return Intl::message(QStringLiteral("bill_image_not_picture"), QStringLiteral("This file is not a picture and cannot be added")); }
QString S::bill_image_over_limit() const { return Intl::message(QStringLiteral("bill_image_over_limit"), QStringLiteral("At most 6 pictures: %1 of those chosen were added")); }
QString S::bill_image_panel_close() const { return Intl::message(QStringLiteral("bill_image_panel_close"), QStringLiteral("关闭图片面板")); }
QString S::bill_image_tips_1() const { return Intl::message(QStringLiteral("bill_image_tips_1"), QStringLiteral("支持将消费小票照片附带进账单，此功能可在 \"设置\" 页面关闭")); }
QString S::bill_image_title() const { return Intl::message(QStringLiteral("bill_image_title"), QStringLiteral("账单图片")); }
QString S::bill_image_too_large() const { return Intl::message(QStringLiteral("bill_image_too_large"), QStringLiteral("This picture is too large to add")); }
QString S::bill_item_not_sync() const { return Intl::message(QStringLiteral("bill_item_not_sync"), QStringLiteral("[未同步]")); }
QString S::bill_list_title() const { return Intl::message(QStringLiteral("bill_list_title"), QStringLiteral("账单列表")); }
QString S::bill_money_too_large() const { return Intl::message(QStringLiteral("bill_money_too_large"), QStringLiteral("输入金额太大")); }
QString S::bill_preview_title() const { return Intl::message(QStringLiteral("bill_preview_title"), QStringLiteral("账单详情")); }
QString S::bill_remark_title() const { return Intl::message(QStringLiteral("bill_remark_title"), QStringLiteral("账单备注")); }
QString S::bill_save_disk_full() const { return Intl::message(QStringLiteral("bill_save_disk_full"), QStringLiteral("The disk is full: the bill was not saved")); }
QString S::bill_source() const { return Intl::message(QStringLiteral("bill_source"), QStringLiteral("来源")); }
QString S::bill_time() const { return Intl::message(QStringLiteral("bill_time"), QStringLiteral("账单时间")); }
QString S::bill_time_switch_hint() const { return Intl::message(QStringLiteral("bill_time_switch_hint"), QStringLiteral("账单时间可以精确到具体时分")); }
QString S::bind_email() const { return Intl::message(QStringLiteral("bind_email"), QStringLiteral("绑定邮箱")); }
QString S::bind_has() const { return Intl::message(QStringLiteral("bind_has"), QStringLiteral("已绑定")); }
QString S::bind_not() const { return Intl::message(QStringLiteral("bind_not"), QStringLiteral("未绑定")); }
QString S::bind_phone() const { return Intl::message(QStringLiteral("bind_phone"), QStringLiteral("绑定手机")); }
QString S::bind_weixin() const { return Intl::message(QStringLiteral("bind_weixin"), QStringLiteral("绑定微信")); }
QString S::bio_disabled() const { return Intl::message(QStringLiteral("bio_disabled"), QStringLiteral("此设备不支持指纹/面部识别")); }
QString S::bio_verify_failed() const { return Intl::message(QStringLiteral("bio_verify_failed"), QStringLiteral("指纹/面部识别验证不成功")); }
QString S::bio_verify_no_permission() const { return Intl::message(QStringLiteral("bio_verify_no_permission"), QStringLiteral("没有权限，请授权允许Velmora开启 面容 ID 或者 Touch ID")); }
QString S::bio_verify_tips() const { return Intl::message(QStringLiteral("bio_verify_tips"), QStringLiteral("请验证你的指纹或者面部")); }
QString S::book() const { return Intl::message(QStringLiteral("book"), QStringLiteral("账本")); }
QString S::book_can_not_edit_other_book() const { return Intl::message(QStringLiteral("book_can_not_edit_other_book"), QStringLiteral("暂不支持修改他人账本")); }
QString S::book_clear_title() const { return Intl::message(QStringLiteral("book_clear_title"), QStringLiteral("清除账单")); }
QString S::book_cover_empty() const { return Intl::message(QStringLiteral("book_cover_empty"), QStringLiteral("空白封面")); }
QString S::book_default_name() const { return Intl::message(QStringLiteral("book_default_name"), QStringLiteral("默认账本")); }
QString S::book_delete_alert() const { return Intl::message(QStringLiteral("book_delete_alert"), QStringLiteral("!!! 删除账本是一个非常危险的操作，且账本删除后不可恢复，请务必确认后再操作")); }
QString S::book_delete_confirm() const { return Intl::message(QStringLiteral("book_delete_confirm"), QStringLiteral("确认删除账本")); }
QString S::book_delete_name() const { return Intl::message(QStringLiteral("book_delete_name"), QStringLiteral("删除的账本")); }
QString S::book_hide_can_not_select() const { return Intl::message(QStringLiteral("book_hide_can_not_select"), QStringLiteral("已隐藏账本不支持选择")); }
QString S::book_hide_except_default() const { return Intl::message(QStringLiteral("book_hide_except_default"), QStringLiteral("默认账本不支持隐藏")); }
QString S::book_hide_tips_message() const { return Intl::message(QStringLiteral("book_hide_tips_message"), QStringLiteral("可在 \"已隐藏账本\" 页面恢复")); }
QString S::book_hide_title() const { return Intl::message(QStringLiteral("book_hide_title"), QStringLiteral("隐藏账本")); }
QString S::book_invite_code() const { return Intl::message(QStringLiteral("book_invite_code"), QStringLiteral("邀请码")); }
QString S::book_invite_code_empty() const { return Intl::message(QStringLiteral("book_invite_code_empty"), QStringLiteral("请输入邀请码")); }
QString S::book_item_cover() const { return Intl::message(QStringLiteral("book_item_cover"), QStringLiteral("封面图")); }
QString S::book_item_cover_hint() const { return Intl::message(QStringLiteral("book_item_cover_hint"), QStringLiteral("封面图会作为主页的背景图来展示")); }
QString S::book_join_confirm() const { return Intl::message(QStringLiteral("book_join_confirm"), QStringLiteral("加入此账本")); }
QString S::book_join_guide_1() const { return Intl::message(QStringLiteral("book_join_guide_1"), QStringLiteral("邀请码只能由账本创建者生成（在账本设置页）")); }
QString S::book_join_guide_2() const { return Intl::message(QStringLiteral("book_join_guide_2"), QStringLiteral("创建者将邀请码告知他人后，他人输入该邀请码，即可加入账本")); }
QString S::book_join_guide_3() const { return Intl::message(QStringLiteral("book_join_guide_3"), QStringLiteral("每个邀请码有效期为5分钟，过期后需要重新生成")); }
QString S::book_join_guide_title() const { return Intl::message(QStringLiteral("book_join_guide_title"), QStringLiteral("如何获得邀请码？")); }
QString S::book_member_invite() const { return Intl::message(QStringLiteral("book_member_invite"), QStringLiteral("邀请成员")); }
QString S::book_member_invite_code_tips2() const { return Intl::message(QStringLiteral("book_member_invite_code_tips2"), QStringLiteral("将此邀请码分享给你的朋友，对方可以输入邀请码加入此账本（5分钟内有效）")); }
QString S::book_member_invite_only_owner() const { return Intl::message(QStringLiteral("book_member_invite_only_owner"), QStringLiteral("只有账本创建者才能邀请成员")); }
QString S::book_member_leaving() const { return Intl::message(QStringLiteral("book_member_leaving"), QStringLiteral("Leaving the book…")); }
QString S::book_member_not_for_default_book() const { return Intl::message(QStringLiteral("book_member_not_for_default_book"), QStringLiteral("默认账本属于私人所有，暂不支持共享")); }
QString S::book_member_permission() const { return Intl::message(QStringLiteral("book_member_permission"), QStringLiteral("账本权限")); }
QString S::book_member_permission_member() const { return Intl::message(QStringLiteral("book_member_permission_member"), QStringLiteral("仅可对账本的分类、预算进行操作，不能邀请他人加入")); }
QString S::book_member_permission_more() const { return Intl::message(QStringLiteral("book_member_permission_more"), QStringLiteral("共享账本中的成员，仅可修改、删除自己的账单，其他成员的账单，可以查看，但无权限修改、删除")); }
QString S::book_member_permission_owner() const { return Intl::message(QStringLiteral("book_member_permission_owner"), QStringLiteral("拥有该账本的所有权限，可对账本的分类、预算、成员进行增加、修改、删除等操作，可邀请他人加入账本")); }
QString S::book_member_quit() const { return Intl::message(QStringLiteral("book_member_quit"), QStringLiteral("退出")); }
QString S::book_member_quit_confirm() const { return Intl::message(QStringLiteral("book_member_quit_confirm"), QStringLiteral("请务必慎重，确定要退出此共享账本吗？退出后，你在此账本记录的账单，将无法再查看")); }
QString S::book_member_quit_unsent() const { return Intl::message(QStringLiteral("book_member_quit_unsent"), QStringLiteral("%1 bills of this book are not synced yet and will be discarded when you leave")); }
QString S::book_member_remove_confirm() const { return Intl::message(QStringLiteral("book_member_remove_confirm"), QStringLiteral("确定要将此人移除吗？")); }
QString S::book_member_role_member() const { return Intl::message(QStringLiteral("book_member_role_member"), QStringLiteral("普通成员")); }
QString S::book_member_role_owner() const { return Intl::message(QStringLiteral("book_member_role_owner"), QStringLiteral("创建者")); }
QString S::book_member_title() const { return Intl::message(QStringLiteral("book_member_title"), QStringLiteral("账本成员")); }
QString S::book_preview_hint() const { return Intl::message(QStringLiteral("book_preview_hint"), QStringLiteral("（示例数据）")); }
QString S::book_range_hint() const { return Intl::message(QStringLiteral("book_range_hint"), QStringLiteral("首页月份的起始日期，包括预算、统计，也会随之调整")); }
QString S::book_range_multiple_not_same() const { return Intl::message(QStringLiteral("book_range_multiple_not_same"), QStringLiteral("多个账本的起始日不一致时，将以自然月来加载数据")); }
QString S::book_range_title() const { return Intl::message(QStringLiteral("book_range_title"), QStringLiteral("账单起始日")); }
QString S::book_range_title_custom() const { return Intl::message(QStringLiteral("book_range_title_custom"), QStringLiteral("自定义起始日")); }
QString S::book_share_title() const { return Intl::message(QStringLiteral("book_share_title"), QStringLiteral("共享账本")); }
QString S::book_type_hint() const { return Intl::message(QStringLiteral("book_type_hint"), QStringLiteral("不同类型对应不同的账单分类")); }
QString S::book_type_richang() const { return Intl::message(QStringLiteral("book_type_richang"), QStringLiteral("日常账本")); }
QString S::budget_category() const { return Intl::message(QStringLiteral("budget_category"), QStringLiteral("分类预算")); }
QString S::budget_category_empty_tips() const { return Intl::message(QStringLiteral("budget_category_empty_tips"), QStringLiteral("对分类设置更详细的预算")); }
QString S::budget_count_suffix() const { return Intl::message(QStringLiteral("budget_count_suffix"), QStringLiteral("笔支出")); }
QString S::budget_error_full_must_over_category() const { return Intl::message(QStringLiteral("budget_error_full_must_over_category"), QStringLiteral("总预算不能小于分类预算总和")); }
QString S::budget_error_limit_must_0() const { return Intl::message(QStringLiteral("budget_error_limit_must_0"), QStringLiteral("预算额度必须大于0")); }
QString S::budget_guide_title() const { return Intl::message(QStringLiteral("budget_guide_title"), QStringLiteral("预算使用指南")); }
QString S::budget_hide_title() const { return Intl::message(QStringLiteral("budget_hide_title"), QStringLiteral("隐藏此模块")); }
QString S::budget_input_category_limit_title() const { return Intl::message(QStringLiteral("budget_input_category_limit_title"), QStringLiteral("输入分类预算额度")); }
QString S::budget_input_full_limit_title() const { return Intl::message(QStringLiteral("budget_input_full_limit_title"), QStringLiteral("输入总预算额度")); }
QString S::budget_left_average() const { return Intl::message(QStringLiteral("budget_left_average"), QStringLiteral("剩余日均")); }
QString S::budget_manage_title() const { return Intl::message(QStringLiteral("budget_manage_title"), QStringLiteral("预算管理")); }
QString S::budget_money_left() const { return Intl::message(QStringLiteral("budget_money_left"), QStringLiteral("剩余")); }
QString S::budget_money_overflow() const { return Intl::message(QStringLiteral("budget_money_overflow"), QStringLiteral("超支")); }
QString S::budget_month() const { return Intl::message(QStringLiteral("budget_month"), QStringLiteral("月预算")); }
QString S::budget_month_left() const { return Intl::message(QStringLiteral("budget_month_left"), QStringLiteral("本月剩余")); }
QString S::budget_month_overflow() const { return Intl::message(QStringLiteral("budget_month_overflow"), QStringLiteral("本月超支")); }
QString S::budget_not_set() const { return Intl::message(QStringLiteral("budget_not_set"), QStringLiteral("未设置")); }
QString S::budget_rules() const { return Intl::message(QStringLiteral("budget_rules"), QStringLiteral("预算规则：")); }
QString S::budget_save_failed_restored() const { return Intl::message(QStringLiteral("budget_save_failed_restored"), QStringLiteral("The budgets were not saved; the previous budgets are shown again")); }
QString S::budget_saving_no_edit() const { return Intl::message(QStringLiteral("budget_saving_no_edit"), QStringLiteral("The budgets are being saved; change them once that is done")); }
QString S::budget_tip_1() const { return Intl::message(QStringLiteral("budget_tip_1"), QStringLiteral("左滑分类可以编辑")); }
QString S::budget_tip_2() const { return Intl::message(QStringLiteral("budget_tip_2"), QStringLiteral("总预算 >= 分类预算之和，一级分类预算 >= 二级分类预算之和")); }
QString S::budget_tip_5() const { return Intl::message(QStringLiteral("budget_tip_5"), QStringLiteral("如果 总预算=分类预算之和，则认为只设置了分类预算，支出只会计算分类下的支出")); }
QString S::budget_tip_copy() const { return Intl::message(QStringLiteral("budget_tip_copy"), QStringLiteral("设置月预算后，到下一月会自动复制，无需重新设置")); }
QString S::budget_tips_total_category_over_full() const { return Intl::message(QStringLiteral("budget_tips_total_category_over_full"), QStringLiteral("当分类预算总和大于总预算时，总预算额度调整为分类预算总和")); }
QString S::budget_today_left() const { return Intl::message(QStringLiteral("budget_today_left"), QStringLiteral("今日剩余")); }
QString S::budget_today_overflow() const { return Intl::message(QStringLiteral("budget_today_overflow"), QStringLiteral("今日超支")); }
QString S::budget_total() const { return Intl::message(QStringLiteral("budget_total"), QStringLiteral("总预算")); }
QString S::budget_total_prefix() const { return Intl::message(QStringLiteral("budget_total_prefix"), QStringLiteral("总额")); }
QString S::budget_total_spend_prefix() const { return Intl::message(QStringLiteral("budget_total_spend_prefix"), QStringLiteral("预算内支出")); }
QString S::budget_year() const { return Intl::message(QStringLiteral("budget_year"), QStringLiteral("年度预算")); }
QString S::calculator_two_long_digital() const { return Intl::message(QStringLiteral("calculator_two_long_digital"), QStringLiteral("最多2位小数")); }
QString S::calculator_two_long_number() const { return Intl::message(QStringLiteral("calculator_two_long_number"), QStringLiteral("数字长度不能超过8位")); }
QString S::calendar_hub_slide_tips() const { return Intl::message(QStringLiteral("calendar_hub_slide_tips"), QStringLiteral("左右滑动可切换月份")); }
QString S::calendar_hub_title() const { return Intl::message(QStringLiteral("calendar_hub_title"), QStringLiteral("日历视图")); }
QString S::cancel_account_auth_confirm() const { return Intl::message(QStringLiteral("cancel_account_auth_confirm"), QStringLiteral("开始授权并注销")); }
QString S::cancel_account_auth_tips_1() const { return Intl::message(QStringLiteral("cancel_account_auth_tips_1"), QStringLiteral("你当前账号通过")); }
QString S::cancel_account_auth_tips_2() const { return Intl::message(QStringLiteral("cancel_account_auth_tips_2"), QStringLiteral("注册，如果要注销，须先验证")); }
QString S::cancel_account_auth_tips_3() const { return Intl::message(QStringLiteral("cancel_account_auth_tips_3"), QStringLiteral("授权，才可以进行注销")); }
QString S::cancel_account_by_password() const { return Intl::message(QStringLiteral("cancel_account_by_password"), QStringLiteral("请输入你的密码后才能进行注销")); }
QString S::cancel_account_confirm() const { return Intl::message(QStringLiteral("cancel_account_confirm"), QStringLiteral("开始注销")); }
QString S::cancel_account_erasing() const { return Intl::message(QStringLiteral("cancel_account_erasing"), QStringLiteral("Erasing the data on this device…")); }
QString S::cancel_account_hint() const { return Intl::message(QStringLiteral("cancel_account_hint"), QStringLiteral("确定要注销账号吗？注销是极其危险的行为，请务必谨慎操作！")); }
QString S::cancel_account_risk() const { return Intl::message(QStringLiteral("cancel_account_risk"), QStringLiteral("风险告知")); }
QString S::cancel_account_risk_1_hint() const { return Intl::message(QStringLiteral("cancel_account_risk_1_hint"), QStringLiteral("注销操作不可逆，一旦注销，所有数据将彻底清空")); }
QString S::cancel_account_risk_1_title() const { return Intl::message(QStringLiteral("cancel_account_risk_1_title"), QStringLiteral("操作不可逆")); }
QString S::cancel_account_risk_3_hint() const { return Intl::message(QStringLiteral("cancel_account_risk_3_hint"), QStringLiteral("账号一旦注销，将无法再登录，所有绑定的其它登录方式也将失效")); }
QString S::cancel_account_risk_3_title() const { return Intl::message(QStringLiteral("cancel_account_risk_3_title"), QStringLiteral("永久注销，无法登录")); }
QString S::cancel_account_risk_4_hint() const { return Intl::message(QStringLiteral("cancel_account_risk_4_hint"), QStringLiteral("所有账单、资产、多账本等数据将无法找回，存储在Velmora服务器的数据也将被永久删除")); }
QString S::cancel_account_risk_4_title() const { return Intl::message(QStringLiteral("cancel_account_risk_4_title"), QStringLiteral("所有数据无法找回")); }
QString S::cancel_account_risk_hint() const { return Intl::message(QStringLiteral("cancel_account_risk_hint"), QStringLiteral("注销账号有以下风险")); }
QString S::cancel_account_risk_next() const { return Intl::message(QStringLiteral("cancel_account_risk_next"), QStringLiteral("已知晓风险，继续注销")); }
QString S::cancel_account_title() const { return Intl::message(QStringLiteral("cancel_account_title"), QStringLiteral("注销账号")); }
QString S::cancel_account_title_simply() const { return Intl::message(QStringLiteral("cancel_account_title_simply"), QStringLiteral("注销")); }
QString S::cancel_account_view_risk() const { return Intl::message(QStringLiteral("cancel_account_view_risk"), QStringLiteral("查看风险")); }
QString S::card_manage_title() const { return Intl::message(QStringLiteral("card_manage_title"), QStringLiteral("卡片备份")); }
QString S::card_sort_tip_msg() const { return Intl::message(QStringLiteral("card_sort_tip_msg"), QStringLiteral("长按卡片列表，上下拖拽可对卡片重新排序")); }
QString S::card_sort_tip_title() const { return Intl::message(QStringLiteral("card_sort_tip_title"), QStringLiteral("拖拽排序")); }
QString S::card_type() const { return Intl::message(QStringLiteral("card_type"), QStringLiteral("卡片类型")); }
QString S::category() const { return Intl::message(QStringLiteral("category"), QStringLiteral("Category")); }
QString S::category_delete_category() const { return Intl::message(QStringLiteral("category_delete_category"), QStringLiteral("删除的分类")); }
QString S::category_delete_confirm_msg_prefix() const { return Intl::message(QStringLiteral("category_delete_confirm_msg_prefix"), QStringLiteral("请务必谨慎，此操作不可逆，如确定要执行，")); }
QString S::category_delete_count_prefix() const { return Intl::message(QStringLiteral("category_delete_count_prefix"), QStringLiteral("此分类下已经有")); }
QString S::category_delete_count_suffix() const { return Intl::message(QStringLiteral("category_delete_count_suffix"), QStringLiteral("条账单，")); }
QString S::category_delete_move_to_new_book() const { return Intl::message(QStringLiteral("category_delete_move_to_new_book"), QStringLiteral("会将这些账单迁移到新的账本下")); }
QString S::category_delete_move_to_new_cate() const { return Intl::message(QStringLiteral("category_delete_move_to_new_cate"), QStringLiteral("迁移到新的分类")); }
QString S::category_delete_msg() const { return Intl::message(QStringLiteral("category_delete_msg"), QStringLiteral("确定要删除此分类吗？")); }
QString S::category_delete_my_count_suffix() const { return Intl::message(QStringLiteral("category_delete_my_count_suffix"), QStringLiteral("条你的账单，")); }
QString S::category_delete_option_both_prefix() const { return Intl::message(QStringLiteral("category_delete_option_both_prefix"), QStringLiteral("如果要删除【")); }
QString S::category_delete_option_both_suffix() const { return Intl::message(QStringLiteral("category_delete_option_both_suffix"), QStringLiteral("】分类，只能将自己的账单迁移到新分类，他人账单保持不变")); }
QString S::category_delete_option_only_my_prefix() const { return Intl::message(QStringLiteral("category_delete_option_only_my_prefix"), QStringLiteral("如果要删除【")); }
QString S::category_delete_option_only_my_suffix() const { return Intl::message(QStringLiteral("category_delete_option_only_my_suffix"), QStringLiteral("】分类，请给这些账单选择一个新的分类")); }
QString S::category_delete_option_only_other_prefix() const { return Intl::message(QStringLiteral("category_delete_option_only_other_prefix"), QStringLiteral("除非让他人先将分类下的账单迁移，否则不能删除此分类")); }
QString S::category_delete_option_with_category_prefix() const { return Intl::message(QStringLiteral("category_delete_option_with_category_prefix"), QStringLiteral("会将【")); }
QString S::category_delete_option_with_category_suffix() const { return Intl::message(QStringLiteral("category_delete_option_with_category_suffix"), QStringLiteral("】中的所有账单都迁移到【")); }
QString S::category_delete_option_with_category_suffix2() const { return Intl::message(QStringLiteral("category_delete_option_with_category_suffix2"), QStringLiteral("】中")); }
QString S::category_delete_other_count_suffix() const { return Intl::message(QStringLiteral("category_delete_other_count_suffix"), QStringLiteral("条他人的账单")); }
QString S::category_delete_title() const { return Intl::message(QStringLiteral("category_delete_title"), QStringLiteral("删除分类")); }
QString S::category_manage() const { return Intl::message(QStringLiteral("category_manage"), QStringLiteral("Categories")); }
QString S::category_mange_guide1() const { return Intl::message(QStringLiteral("category_mange_guide1"), QStringLiteral("二级分类")); }
QString S::category_mange_guide1_hint() const { return Intl::message(QStringLiteral("category_mange_guide1_hint"), QStringLiteral("分类支持两级，点开一级可以在下面添加二级")); }
QString S::category_mange_guide2() const { return Intl::message(QStringLiteral("category_mange_guide2"), QStringLiteral("排序/修改/删除")); }
QString S::category_mange_guide2_hint() const { return Intl::message(QStringLiteral("category_mange_guide2_hint"), QStringLiteral("点击右上角按钮可以进行排序，单击分类可修改")); }
QString S::category_mange_guide3() const { return Intl::message(QStringLiteral("category_mange_guide3"), QStringLiteral("保持简洁")); }
QString S::category_mange_guide3_hint() const { return Intl::message(QStringLiteral("category_mange_guide3_hint"), QStringLiteral("建议分类不要设置太详细，二级分类非必须，如果设置分类太多，会增加操作复杂度")); }
QString S::category_move_to_level1() const { return Intl::message(QStringLiteral("category_move_to_level1"), QStringLiteral("Change to level 1")); }
QString S::category_move_to_level1_msg() const { return Intl::message(QStringLiteral("category_move_to_level1_msg"), QStringLiteral("Are you sure you want to change this category to level 1 ？")); }
QString S::category_move_to_level2() const { return Intl::message(QStringLiteral("category_move_to_level2"), QStringLiteral("Change to level 2")); }
QString S::category_move_to_other_parent() const { return Intl::message(QStringLiteral("category_move_to_other_parent"), QStringLiteral("Move to other level 1")); }
QString S::category_multiple_select_tips() const { return Intl::message(QStringLiteral("category_multiple_select_tips"), QStringLiteral("1. 开启多选后，可批量添加；\n2. 如已有同名的分类，则不会重复创建；\n3. 建议不要配置太多分类，否则只会增加使用复杂度。")); }
QString S::category_option_stat() const { return Intl::message(QStringLiteral("category_option_stat"), QStringLiteral("查看统计数据")); }
QString S::category_sort_by_desktop() const { return Intl::message(QStringLiteral("category_sort_by_desktop"), QStringLiteral("鼠标按住右侧按钮即可拖动排序")); }
QString S::category_sort_by_drag() const { return Intl::message(QStringLiteral("category_sort_by_drag"), QStringLiteral("长按即可拖动排序")); }
QString S::category_sort_level_1() const { return Intl::message(QStringLiteral("category_sort_level_1"), QStringLiteral("一级分类排序")); }
QString S::category_sort_level_2() const { return Intl::message(QStringLiteral("category_sort_level_2"), QStringLiteral("二级分类排序")); }
QString S::category_stat_title() const { return Intl::message(QStringLiteral("category_stat_title"), QStringLiteral("分类统计")); }
QString S::category_submit_icon() const { return Intl::message(QStringLiteral("category_submit_icon"), QStringLiteral("Icon")); }
QString S::category_submit_multiple() const { return Intl::message(QStringLiteral("category_submit_multiple"), QStringLiteral("Add multiple")); }
QString S::category_submit_repeat() const { return Intl::message(QStringLiteral("category_submit_repeat"), QStringLiteral("Duplicate categories")); }
QString S::category_submit_repeat_hint() const { return Intl::message(QStringLiteral("category_submit_repeat_hint"), QStringLiteral("The following categories have been added")); }
QString S::category_sync_refused() const { return Intl::message(QStringLiteral("category_sync_refused"), QStringLiteral("The server did not accept the category %1. Its bills stay unsynced until you edit the category or choose another one.")); }
QString S::category_title_add() const { return Intl::message(QStringLiteral("category_title_add"), QStringLiteral("添加分类")); }
QString S::change_log_all() const { return Intl::message(QStringLiteral("change_log_all"), QStringLiteral("详细介绍")); }
QString S::change_log_title() const { return Intl::message(QStringLiteral("change_log_title"), QStringLiteral("Change Logs")); }
QString S::change_log_type_add() const { return Intl::message(QStringLiteral("change_log_type_add"), QStringLiteral("新增")); }
QString S::change_log_type_fixed() const { return Intl::message(QStringLiteral("change_log_type_fixed"), QStringLiteral("修复")); }
QString S::change_log_type_optimized() const { return Intl::message(QStringLiteral("change_log_type_optimized"), QStringLiteral("优化")); }
QString S::choose_asset_empty_tips() const { return Intl::message(QStringLiteral("choose_asset_empty_tips"), QStringLiteral("没有找到对应的账户")); }
QString S::choose_asset_for_credit() const { return Intl::message(QStringLiteral("choose_asset_for_credit"), QStringLiteral("选择信用卡账户")); }
QString S::choose_asset_for_income() const { return Intl::message(QStringLiteral("choose_asset_for_income"), QStringLiteral("选择入账账户")); }
QString S::choose_asset_for_outcome() const { return Intl::message(QStringLiteral("choose_asset_for_outcome"), QStringLiteral("选择扣款账户")); }
QString S::choose_asset_none() const { return Intl::message(QStringLiteral("choose_asset_none"), QStringLiteral("不选择账户")); }
QString S::choose_category() const { return Intl::message(QStringLiteral("choose_category"), QStringLiteral("选择分类")); }
QString S::choose_new_category() const { return Intl::message(QStringLiteral("choose_new_category"), QStringLiteral("选择新分类")); }
QString S::clear_book_confirm_msg() const { return Intl::message(QStringLiteral("clear_book_confirm_msg"), QStringLiteral("这是一个危险操作，请在下方输入此确认码: ")); }
QString S::clear_book_tips() const { return Intl::message(QStringLiteral("clear_book_tips"), QStringLiteral("!!! 清除账单是一个非常危险的操作，所有账单清除后，将无法再恢复，请不要随意使用此功能")); }
QString S::click_to_copy() const { return Intl::message(QStringLiteral("click_to_copy"), QStringLiteral("点击复制")); }
QString S::common_add() const { return Intl::message(QStringLiteral("common_add"), QStringLiteral("Add")); }
QString S::common_add_with_plus() const { return Intl::message(QStringLiteral("common_add_with_plus"), QStringLiteral("+ Add")); }
QString S::common_bank() const { return Intl::message(QStringLiteral("common_bank"), QStringLiteral("银行")); }
QString S::common_cancel() const { return Intl::message(QStringLiteral("common_cancel"), QStringLiteral("Cancel")); }
QString S::common_click_to_input() const { return Intl::message(QStringLiteral("common_click_to_input"), QStringLiteral("Input...")); }
QString S::common_close() const { return Intl::message(QStringLiteral("common_close"), QStringLiteral("Close")); }
QString S::common_comma() const { return Intl::message(QStringLiteral("common_comma"), QStringLiteral(", ")); }
QString S::common_confirm() const { return Intl::message(QStringLiteral("common_confirm"), QStringLiteral("Confirm")); }
QString S::common_delete() const { return Intl::message(QStringLiteral("common_delete"), QStringLiteral("Delete")); }
QString S::common_delete_confirm() const { return Intl::message(QStringLiteral("common_delete_confirm"), QStringLiteral("Confirm to Delete")); }
QString S::common_edit() const { return Intl::message(QStringLiteral("common_edit"), QStringLiteral("Edit")); }
QString S::common_end_date() const { return Intl::message(QStringLiteral("common_end_date"), QStringLiteral("End date")); }
QString S::common_error_failed() const { return Intl::message(QStringLiteral("common_error_failed"), QStringLiteral("操作失败，请稍后重试")); }
QString S::common_guide_title() const { return Intl::message(QStringLiteral("common_guide_title"), QStringLiteral("操作指南")); }
QString S::common_help() const { return Intl::message(QStringLiteral("common_help"), QStringLiteral("Help")); }
QString S::common_hi() const { return Intl::message(QStringLiteral("common_hi"), QStringLiteral("Hi")); }
QString S::common_hidden() const { return Intl::message(QStringLiteral("common_hidden"), QStringLiteral("已隐藏")); }
QString S::common_i_see() const { return Intl::message(QStringLiteral("common_i_see"), QStringLiteral("好的，知道了")); }
QString S::common_load_error() const { return Intl::message(QStringLiteral("common_load_error"), QStringLiteral("Load Error!")); }
QString S::common_load_more() const { return Intl::message(QStringLiteral("common_load_more"), QStringLiteral("Load more")); }
QString S::common_manage() const { return Intl::message(QStringLiteral("common_manage"), QStringLiteral("Manage")); }
QString S::common_money_space() const { return Intl::message(QStringLiteral("common_money_space"), QStringLiteral(" ")); }
QString S::common_month() const { return Intl::message(QStringLiteral("common_month"), QStringLiteral("")); }
QString S::common_more() const { return Intl::message(QStringLiteral("common_more"), QStringLiteral("More")); }
QString S::common_name() const { return Intl::message(QStringLiteral("common_name"), QStringLiteral("Name")); }
QString S::common_next() const { return Intl::message(QStringLiteral("common_next"), QStringLiteral("Next step")); }
QString S::common_no() const { return Intl::message(QStringLiteral("common_no"), QStringLiteral("No")); }
QString S::common_no_bills() const { return Intl::message(QStringLiteral("common_no_bills"), QStringLiteral("No data found")); }
QString S::common_no_data() const { return Intl::message(QStringLiteral("common_no_data"), QStringLiteral("No data")); }
QString S::common_no_income_data() const { return Intl::message(QStringLiteral("common_no_income_data"), QStringLiteral("No revenue data")); }
QString S::common_no_spend_data() const { return Intl::message(QStringLiteral("common_no_spend_data"), QStringLiteral("No expenditure data")); }
QString S::common_none() const { return Intl::message(QStringLiteral("common_none"), QStringLiteral("None")); }
QString S::common_not_select() const { return Intl::message(QStringLiteral("common_not_select"), QStringLiteral("Not selected")); }
QString S::common_not_set() const { return Intl::message(QStringLiteral("common_not_set"), QStringLiteral("Not set")); }
QString S::common_option() const { return Intl::message(QStringLiteral("common_option"), QStringLiteral("Options")); }
QString S::common_password() const { return Intl::message(QStringLiteral("common_password"), QStringLiteral("Password")); }
QString S::common_please_notice() const { return Intl::message(QStringLiteral("common_please_notice"), QStringLiteral("注意")); }
QString S::common_refresh() const { return Intl::message(QStringLiteral("common_refresh"), QStringLiteral("Refresh")); }
QString S::common_refresh_too_quick() const { return Intl::message(QStringLiteral("common_refresh_too_quick"), QStringLiteral("请勿频繁操作")); }
QString S::common_remove() const { return Intl::message(QStringLiteral("common_remove"), QStringLiteral("Remove")); }
QString S::common_retry() const { return Intl::message(QStringLiteral("common_retry"), QStringLiteral("Retry")); }
QString S::common_save() const { return Intl::message(QStringLiteral("common_save"), QStringLiteral("Save")); }
QString S::common_save_orders() const { return Intl::message(QStringLiteral("common_save_orders"), QStringLiteral("Save order")); }
QString S::common_saved_refresh_later() const { return Intl::message(QStringLiteral("common_saved_refresh_later"), QStringLiteral("Saved. It will appear after the next refresh")); }
QString S::common_search() const { return Intl::message(QStringLiteral("common_search"), QStringLiteral("Search")); }
QString S::common_see_more() const { return Intl::message(QStringLiteral("common_see_more"), QStringLiteral("详细介绍")); }
QString S::common_select_all() const { return Intl::message(QStringLiteral("common_select_all"), QStringLiteral("全选")); }
QString S::common_select_all_cancel() const { return Intl::message(QStringLiteral("common_select_all_cancel"), QStringLiteral("取消全选")); }
QString S::common_select_start_date() const { return Intl::message(QStringLiteral("common_select_start_date"), QStringLiteral("请选择开始日期")); }
QString S::common_setting() const { return Intl::message(QStringLiteral("common_setting"), QStringLiteral("Setting")); }
QString S::common_share() const { return Intl::message(QStringLiteral("common_share"), QStringLiteral("Share")); }
QString S::common_share_failed() const { return Intl::message(QStringLiteral("common_share_failed"), QStringLiteral("Share failed.")); }
QString S::common_shuoming() const { return Intl::message(QStringLiteral("common_shuoming"), QStringLiteral("About")); }
QString S::common_sort() const { return Intl::message(QStringLiteral("common_sort"), QStringLiteral("Sort")); }
QString S::common_start_date() const { return Intl::message(QStringLiteral("common_start_date"), QStringLiteral("Start date")); }
QString S::common_theme() const { return Intl::message(QStringLiteral("common_theme"), QStringLiteral("Theme")); }
QString S::common_tiao() const { return Intl::message(QStringLiteral("common_tiao"), QStringLiteral("条")); }
QString S::common_tips() const { return Intl::message(QStringLiteral("common_tips"), QStringLiteral("Tips")); }
QString S::common_to_select() const { return Intl::message(QStringLiteral("common_to_select"), QStringLiteral("Please select")); }
QString S::common_total() const { return Intl::message(QStringLiteral("common_total"), QStringLiteral("Total")); }
QString S::common_warning() const { return Intl::message(QStringLiteral("common_warning"), QStringLiteral("Warning")); }
QString S::common_welcome() const { return Intl::message(QStringLiteral("common_welcome"), QStringLiteral("Welcome to Velmora")); }
QString S::common_welcome_for_small() const { return Intl::message(QStringLiteral("common_welcome_for_small"), QStringLiteral("Hi! Welcome to Velmora")); }
QString S::common_year() const { return Intl::message(QStringLiteral("common_year"), QStringLiteral("")); }
QString S::common_yes() const { return Intl::message(QStringLiteral("common_yes"), QStringLiteral("Yes")); }
QString S::coupon() const { return Intl::message(QStringLiteral("coupon"), QStringLiteral("Coupon")); }
QString S::coupon_eg_1() const { return Intl::message(QStringLiteral("coupon_eg_1"), QStringLiteral("购物 100.00 元，优惠 1.00 元，那么，第一步填写 100.00，优惠金额填写 1.00 ，最终实际支出为 100.00-1.00=99.00，对应账户扣款为 99.00")); }
QString S::coupon_eg_2() const { return Intl::message(QStringLiteral("coupon_eg_2"), QStringLiteral("还信用卡 1000.00 元，但是有还款优惠 4.00 元，那么第一步金额填写 1000.00 ，优惠金额填写 4.00 元，那么实际扣除金额 1000.00-4.00=996.00 ")); }
QString S::coupon_hint_settings() const { return Intl::message(QStringLiteral("coupon_hint_settings"), QStringLiteral("可以在记账界面记录优惠券")); }
QString S::coupon_hint_spend() const { return Intl::message(QStringLiteral("coupon_hint_spend"), QStringLiteral("实际支出 = 总金额 - 优惠金额")); }
QString S::coupon_hint_transfer() const { return Intl::message(QStringLiteral("coupon_hint_transfer"), QStringLiteral("转入金额 = 转出金额 + 优惠金额")); }
QString S::coupon_panel_close_tips() const { return Intl::message(QStringLiteral("coupon_panel_close_tips"), QStringLiteral("关闭优惠券输入框")); }
QString S::coupon_short() const { return Intl::message(QStringLiteral("coupon_short"), QStringLiteral("Coupon")); }
QString S::coupon_tips_rules() const { return Intl::message(QStringLiteral("coupon_tips_rules"), QStringLiteral("可以在发生 支出 或者 转账（或信用卡还款）时，当作一部分金额抵扣，例如：")); }
QString S::credit_card_title() const { return Intl::message(QStringLiteral("credit_card_title"), QStringLiteral("信用卡")); }
QString S::credit_huankuan() const { return Intl::message(QStringLiteral("credit_huankuan"), QStringLiteral("信用卡还款")); }
QString S::credit_huankuan_in() const { return Intl::message(QStringLiteral("credit_huankuan_in"), QStringLiteral("信用卡还款（入）")); }
QString S::credit_huankuan_out() const { return Intl::message(QStringLiteral("credit_huankuan_out"), QStringLiteral("信用卡还款（出）")); }
QString S::crop_image_failed() const { return Intl::message(QStringLiteral("crop_image_failed"), QStringLiteral("The picture could not be cropped, please try again")); }
QString S::crop_image_tips() const { return Intl::message(QStringLiteral("crop_image_tips"), QStringLiteral("可通过手指触摸缩放调整裁剪范围")); }
QString S::cross_platform_android() const { return Intl::message(QStringLiteral("cross_platform_android"), QStringLiteral("Android Phone")); }
QString S::cross_platform_android_watch() const { return Intl::message(QStringLiteral("cross_platform_android_watch"), QStringLiteral("Android Watch")); }
QString S::cross_platform_androidhd() const { return Intl::message(QStringLiteral("cross_platform_androidhd"), QStringLiteral("Android Pad")); }
QString S::cross_platform_apple() const { return Intl::message(QStringLiteral("cross_platform_apple"), QStringLiteral("iPhone/iPad")); }
QString S::cross_platform_hint_android() const { return Intl::message(QStringLiteral("cross_platform_hint_android"), QStringLiteral("已支持 iPhone、Mac、Windows 等，多设备使用无限制")); }
QString S::cross_platform_hint_apple() const { return Intl::message(QStringLiteral("cross_platform_hint_apple"), QStringLiteral("已支持 iPad、Mac 等，多设备使用无限制")); }
QString S::cross_platform_hint_windows() const { return Intl::message(QStringLiteral("cross_platform_hint_windows"), QStringLiteral("已支持 安卓、iPhone、Mac、Windows 等，多设备使用无限制")); }
QString S::cross_platform_hongmeng() const { return Intl::message(QStringLiteral("cross_platform_hongmeng"), QStringLiteral("华为鸿蒙手表")); }
QString S::cross_platform_intro1_hint() const { return Intl::message(QStringLiteral("cross_platform_intro1_hint"), QStringLiteral("在手机、电脑、平板同时使用")); }
QString S::cross_platform_intro1_title() const { return Intl::message(QStringLiteral("cross_platform_intro1_title"), QStringLiteral("全平台")); }
QString S::cross_platform_intro2_hint() const { return Intl::message(QStringLiteral("cross_platform_intro2_hint"), QStringLiteral("数据自动同步，多设备无限制")); }
QString S::cross_platform_intro2_title() const { return Intl::message(QStringLiteral("cross_platform_intro2_title"), QStringLiteral("云同步")); }
QString S::cross_platform_link() const { return Intl::message(QStringLiteral("cross_platform_link"), QStringLiteral("下载地址")); }
QString S::cross_platform_link_android() const { return Intl::message(QStringLiteral("cross_platform_link_android"), QStringLiteral("请直接在 Android 手机的应用市场搜索 \"Velmora\" 下载安装")); }
QString S::cross_platform_link_android_watch() const { return Intl::message(QStringLiteral("cross_platform_link_android_watch"), QStringLiteral("请直接在 Android 手表的应用市场搜索 \"Velmora\" 下载安装")); }
QString S::cross_platform_link_hongmeng() const { return Intl::message(QStringLiteral("cross_platform_link_hongmeng"), QStringLiteral("请直接在鸿蒙手表的应用市场搜索 \"Velmora\" 下载安装")); }
QString S::cross_platform_link_ios() const { return Intl::message(QStringLiteral("cross_platform_link_ios"), catalogue_links::appStoreLinkIphone(false)); }
QString S::cross_platform_link_mac() const { return Intl::message(QStringLiteral("cross_platform_link_mac"), catalogue_links::appStoreLinkMac(false)); }
QString S::cross_platform_mac() const { return Intl::message(QStringLiteral("cross_platform_mac"), QStringLiteral("Mac")); }
QString S::cross_platform_more() const { return Intl::message(QStringLiteral("cross_platform_more"), QStringLiteral("更多其他平台")); }
QString S::cross_platform_platform_group() const { return Intl::message(QStringLiteral("cross_platform_platform_group"), QStringLiteral("已支持的平台")); }
QString S::cross_platform_title() const { return Intl::message(QStringLiteral("cross_platform_title"), QStringLiteral("全平台通用")); }
QString S::cross_platform_windows() const { return Intl::message(QStringLiteral("cross_platform_windows"), QStringLiteral("Windows(Beta)")); }
QString S::currency_base() const { return Intl::message(QStringLiteral("currency_base"), QStringLiteral("Base currency")); }
QString S::currency_base_change_confirm() const { return Intl::message(QStringLiteral("currency_base_change_confirm"), QStringLiteral("Yes, change it")); }
QString S::currency_base_change_tips() const { return Intl::message(QStringLiteral("currency_base_change_tips"), QStringLiteral("更换本位币，将产生以下影响，请谨慎操作：\n1. 若旧账单有币种转换，变更后，仍然保留旧的转换货币；\n2.若旧账单没有币种转换，则会以新的币种显示；\n3.所有统计数据将以新的本位币进行汇总；\n4.含有多币种的资产，将转换为本位币汇总；")); }
QString S::currency_base_choose() const { return Intl::message(QStringLiteral("currency_base_choose"), QStringLiteral("Select base currency")); }
QString S::currency_base_guide() const { return Intl::message(QStringLiteral("currency_base_guide"), QStringLiteral("What is base currency")); }
QString S::currency_base_guide_message1() const { return Intl::message(QStringLiteral("currency_base_guide_message1"), QStringLiteral("本位币一般指当前国家使用的货币，比如 美元USD；")); }
QString S::currency_base_guide_message2() const { return Intl::message(QStringLiteral("currency_base_guide_message2"), QStringLiteral("所有非本位币的币种消费，在统计时，均会转换为本位币单位；")); }
QString S::currency_base_guide_message3() const { return Intl::message(QStringLiteral("currency_base_guide_message3"), QStringLiteral("本位币不要轻易调整，因为会影响到账单的统计；")); }
QString S::currency_base_hint() const { return Intl::message(QStringLiteral("currency_base_hint"), QStringLiteral("以此币种作为换算币种")); }
QString S::currency_convert_detail_title() const { return Intl::message(QStringLiteral("currency_convert_detail_title"), QStringLiteral("Conversion details")); }
QString S::currency_convert_tips() const { return Intl::message(QStringLiteral("currency_convert_tips"), QStringLiteral("The exchange rate can be converted automatically or adjusted manually")); }
QString S::currency_convert_title() const { return Intl::message(QStringLiteral("currency_convert_title"), QStringLiteral("Currency")); }
QString S::currency_convert_to_base() const { return Intl::message(QStringLiteral("currency_convert_to_base"), QStringLiteral("")); }
QString S::currency_converting() const { return Intl::message(QStringLiteral("currency_converting"), QStringLiteral("Converting...")); }
QString S::currency_list() const { return Intl::message(QStringLiteral("currency_list"), QStringLiteral("Currency list")); }
QString S::currency_list_switch_hint() const { return Intl::message(QStringLiteral("currency_list_switch_hint"), QStringLiteral("选中的币种将会在记账时启用")); }
QString S::currency_manage_title() const { return Intl::message(QStringLiteral("currency_manage_title"), QStringLiteral("Currency Management")); }
QString S::currency_not_supported() const { return Intl::message(QStringLiteral("currency_not_supported"), QStringLiteral("This currency is not supported")); }
QString S::currency_out_money() const { return Intl::message(QStringLiteral("currency_out_money"), QStringLiteral("Deduction")); }
QString S::currency_out_money_hint() const { return Intl::message(QStringLiteral("currency_out_money_hint"), QStringLiteral("consistent with deduction account")); }
QString S::currency_price() const { return Intl::message(QStringLiteral("currency_price"), QStringLiteral("Rate")); }
QString S::currency_refund_money_hint() const { return Intl::message(QStringLiteral("currency_refund_money_hint"), QStringLiteral("consistent with original bill")); }
QString S::currency_switch_hint() const { return Intl::message(QStringLiteral("currency_switch_hint"), QStringLiteral("记录多种币种的账单、资产")); }
QString S::currency_target_money() const { return Intl::message(QStringLiteral("currency_target_money"), QStringLiteral("Inflow")); }
QString S::currency_update_tips() const { return Intl::message(QStringLiteral("currency_update_tips"), QStringLiteral("The rate automatically updated every 30 minutes")); }
QString S::date() const { return Intl::message(QStringLiteral("date"), QStringLiteral("Date")); }
QString S::date_filter_last_month() const { return Intl::message(QStringLiteral("date_filter_last_month"), QStringLiteral("上月")); }
QString S::date_filter_last_year() const { return Intl::message(QStringLiteral("date_filter_last_year"), QStringLiteral("去年")); }
QString S::date_filter_this_month() const { return Intl::message(QStringLiteral("date_filter_this_month"), QStringLiteral("本月")); }
QString S::date_filter_this_year() const { return Intl::message(QStringLiteral("date_filter_this_year"), QStringLiteral("今年")); }
QString S::date_month_suffix() const { return Intl::message(QStringLiteral("date_month_suffix"), QStringLiteral("月")); }
QString S::date_prefix() const { return Intl::message(QStringLiteral("date_prefix"), QStringLiteral("")); }
QString S::date_qiantian() const { return Intl::message(QStringLiteral("date_qiantian"), QStringLiteral("-2Days")); }
QString S::date_qiantian_short() const { return Intl::message(QStringLiteral("date_qiantian_short"), QStringLiteral("-2Days")); }
QString S::date_title_custom() const { return Intl::message(QStringLiteral("date_title_custom"), QStringLiteral("自定义日期")); }
QString S::date_today() const { return Intl::message(QStringLiteral("date_today"), QStringLiteral("Today")); }
QString S::date_today_short() const { return Intl::message(QStringLiteral("date_today_short"), QStringLiteral("Today")); }
QString S::date_year_suffix() const { return Intl::message(QStringLiteral("date_year_suffix"), QStringLiteral("年")); }
QString S::date_yesterday() const { return Intl::message(QStringLiteral("date_yesterday"), QStringLiteral("-1Day")); }
QString S::date_yesterday_short() const { return Intl::message(QStringLiteral("date_yesterday_short"), QStringLiteral("-1Day")); }
QString S::debgloan_has_cleared() const { return Intl::message(QStringLiteral("debgloan_has_cleared"), QStringLiteral("债务已经结清")); }
QString S::debtloan_add_date() const { return Intl::message(QStringLiteral("debtloan_add_date"), QStringLiteral("添加日期")); }
QString S::debtloan_cancel_finish_msg() const { return Intl::message(QStringLiteral("debtloan_cancel_finish_msg"), QStringLiteral("取消结束状态后，此债务继续出现在债务列表中，确定要执行吗？")); }
QString S::debtloan_finish_msg() const { return Intl::message(QStringLiteral("debtloan_finish_msg"), QStringLiteral("结束债务后，此债务将不能够继续使用，确定要执行吗？")); }
QString S::debtloan_left() const { return Intl::message(QStringLiteral("debtloan_left"), QStringLiteral("剩余欠款")); }
QString S::debtloan_summary_prefix() const { return Intl::message(QStringLiteral("debtloan_summary_prefix"), QStringLiteral("共")); }
QString S::debtloan_summary_suffix() const { return Intl::message(QStringLiteral("debtloan_summary_suffix"), QStringLiteral("项")); }
QString S::delete_bill_msg() const { return Intl::message(QStringLiteral("delete_bill_msg"), QStringLiteral("确定要删除此账单吗？")); }
QString S::delete_bill_msg_with_refund_prefix() const { return Intl::message(QStringLiteral("delete_bill_msg_with_refund_prefix"), QStringLiteral("确定要删除此账单吗？与此账单关联的")); }
QString S::delete_bill_msg_with_refund_suffix() const { return Intl::message(QStringLiteral("delete_bill_msg_with_refund_suffix"), QStringLiteral("条退款记录也将会一起删除掉")); }
QString S::delete_card_msg() const { return Intl::message(QStringLiteral("delete_card_msg"), QStringLiteral("确定要删除此卡号吗？")); }
QString S::email() const { return Intl::message(QStringLiteral("email"), QStringLiteral("邮箱")); }
QString S::email_is_wrong() const { return Intl::message(QStringLiteral("email_is_wrong"), QStringLiteral("请输入正确的邮箱")); }
QString S::empty_debtloan_finished() const { return Intl::message(QStringLiteral("empty_debtloan_finished"), QStringLiteral("没有已结束债务")); }
QString S::empty_debtloan_list() const { return Intl::message(QStringLiteral("empty_debtloan_list"), QStringLiteral("没有债务记录")); }
QString S::error_can_not_delete_default_book() const { return Intl::message(QStringLiteral("error_can_not_delete_default_book"), QStringLiteral("暂不支持删除默认账本")); }
QString S::error_can_not_delete_other_book() const { return Intl::message(QStringLiteral("error_can_not_delete_other_book"), QStringLiteral("不能删除他人账本")); }
QString S::error_can_not_option_other_bill() const { return Intl::message(QStringLiteral("error_can_not_option_other_bill"), QStringLiteral("不能操作他人账单")); }
QString S::error_choose_book_to_clear() const { return Intl::message(QStringLiteral("error_choose_book_to_clear"), QStringLiteral("请选择要清除的账本")); }
QString S::error_choose_date_range() const { return Intl::message(QStringLiteral("error_choose_date_range"), QStringLiteral("请选择日期范围")); }
QString S::error_confirm_code_wrong() const { return Intl::message(QStringLiteral("error_confirm_code_wrong"), QStringLiteral("确认码错误！")); }
QString S::error_end_date_before_start_date() const { return Intl::message(QStringLiteral("error_end_date_before_start_date"), QStringLiteral("开始日期不能晚于截止日期")); }
QString S::error_no_transfer_in_asset() const { return Intl::message(QStringLiteral("error_no_transfer_in_asset"), QStringLiteral("请选择转入账户")); }
QString S::error_no_transfer_out_asset() const { return Intl::message(QStringLiteral("error_no_transfer_out_asset"), QStringLiteral("请选择转出账户")); }
QString S::error_only_book_owner_can_clear() const { return Intl::message(QStringLiteral("error_only_book_owner_can_clear"), QStringLiteral("只有账本拥有者才能清除账单")); }
QString S::export_account() const { return Intl::message(QStringLiteral("export_account"), QStringLiteral("关联账户")); }
QString S::export_account_hint() const { return Intl::message(QStringLiteral("export_account_hint"), QStringLiteral("只会将与此账户关联的账单导出")); }
QString S::export_bill_type() const { return Intl::message(QStringLiteral("export_bill_type"), QStringLiteral("账单类型")); }
QString S::export_book() const { return Intl::message(QStringLiteral("export_book"), QStringLiteral("从哪个账本导出")); }
QString S::export_date_range() const { return Intl::message(QStringLiteral("export_date_range"), QStringLiteral("时间范围")); }
QString S::export_failed() const { return Intl::message(QStringLiteral("export_failed"), QStringLiteral("导出失败！")); }
QString S::export_failed_network() const { return Intl::message(QStringLiteral("export_failed_network"), QStringLiteral("Export failed: the server cannot be reached. Check the network and try again.")); }
QString S::export_file_mistranslate() const { return Intl::message(QStringLiteral("export_file_mistranslate"), QStringLiteral("导出文件乱码？")); }
QString S::export_file_path() const { return Intl::message(QStringLiteral("export_file_path"), QStringLiteral("文件路径")); }
QString S::export_file_saved_at() const { return Intl::message(QStringLiteral("export_file_saved_at"), QStringLiteral("The file is saved at: ")); }
QString S::export_file_share_title() const { return Intl::message(QStringLiteral("export_file_share_title"), QStringLiteral("Export file")); }
QString S::export_file_view() const { return Intl::message(QStringLiteral("export_file_view"), QStringLiteral("查看")); }
QString S::export_finished() const { return Intl::message(QStringLiteral("export_finished"), QStringLiteral("导出完成！")); }
QString S::export_group_common() const { return Intl::message(QStringLiteral("export_group_common"), QStringLiteral("基础选项")); }
QString S::export_group_vip() const { return Intl::message(QStringLiteral("export_group_vip"), QStringLiteral("高级选项")); }
QString S::export_guide_hint() const { return Intl::message(QStringLiteral("export_guide_hint"), QStringLiteral("导出为 Excel/CSV 格式的文件，可直接在电脑上编辑")); }
QString S::export_guide_title() const { return Intl::message(QStringLiteral("export_guide_title"), QStringLiteral("导出教程")); }
QString S::export_not_login_tips() const { return Intl::message(QStringLiteral("export_not_login_tips"), QStringLiteral("未登录用户没有数据来源，所以无法导出")); }
QString S::export_result() const { return Intl::message(QStringLiteral("export_result"), QStringLiteral("导出结果")); }
QString S::export_start() const { return Intl::message(QStringLiteral("export_start"), QStringLiteral("开始导出")); }
QString S::export_title() const { return Intl::message(QStringLiteral("export_title"), QStringLiteral("账单导出")); }
QString S::fee() const { return Intl::message(QStringLiteral("fee"), QStringLiteral("Fee")); }
QString S::fee_for_transfer_eg() const { return Intl::message(QStringLiteral("fee_for_transfer_eg"), QStringLiteral("如提现 1000.00 元，手续费 1.00 元，到账 1000.00 元，则总金额填写 1001.00，手续费填写 1.00")); }
QString S::fee_for_transfer_hint() const { return Intl::message(QStringLiteral("fee_for_transfer_hint"), QStringLiteral("转入金额 = 转出金额 - 手续费")); }
QString S::feedback_title() const { return Intl::message(QStringLiteral("feedback_title"), QStringLiteral("意见反馈")); }
QString S::file_filter_pictures() const { return Intl::message(QStringLiteral("file_filter_pictures"), QStringLiteral("Pictures (%1)")); }
QString S::find_password() const { return Intl::message(QStringLiteral("find_password"), QStringLiteral("找回密码")); }
QString S::form_sign_in_ended() const { return Intl::message(QStringLiteral("form_sign_in_ended"), QStringLiteral("The sign-in changed since this page opened: nothing was saved")); }
QString S::from_asset() const { return Intl::message(QStringLiteral("from_asset"), QStringLiteral("转出账户")); }
QString S::group_title_account_info() const { return Intl::message(QStringLiteral("group_title_account_info"), QStringLiteral("输入账户信息")); }
QString S::hint_choose_book_more() const { return Intl::message(QStringLiteral("hint_choose_book_more"), QStringLiteral("多个账本联合查询会比较耗时")); }
QString S::hint_debt_account() const { return Intl::message(QStringLiteral("hint_debt_account"), QStringLiteral("会将借入金额累加到此账户中")); }
QString S::hint_debt_incount() const { return Intl::message(QStringLiteral("hint_debt_incount"), QStringLiteral("开启后，此债务欠款将计入资产列表的总借入")); }
QString S::hint_loan_account() const { return Intl::message(QStringLiteral("hint_loan_account"), QStringLiteral("会从此账户扣除借入金额")); }
QString S::hint_loan_incount() const { return Intl::message(QStringLiteral("hint_loan_incount"), QStringLiteral("开启后，此债务欠款将计入资产列表的总借出")); }
QString S::hint_pay_debt_account() const { return Intl::message(QStringLiteral("hint_pay_debt_account"), QStringLiteral("会将还款金额从此账户扣除")); }
QString S::hint_pay_loan_account() const { return Intl::message(QStringLiteral("hint_pay_loan_account"), QStringLiteral("会将收款金额累加到此账户中")); }
QString S::image() const { return Intl::message(QStringLiteral("image"), QStringLiteral("图片")); }
QString S::image_damaged() const { return Intl::message(QStringLiteral("image_damaged"), QStringLiteral("This picture is damaged and cannot be opened")); }
QString S::import_bind_account() const { return Intl::message(QStringLiteral("import_bind_account"), QStringLiteral("关联账户")); }
QString S::import_bind_account_hint() const { return Intl::message(QStringLiteral("import_bind_account_hint"), QStringLiteral("支付宝、微信导入时，可以关联到你的资产账户，其他平台的账户则会自动从Excel中获取")); }
QString S::import_book() const { return Intl::message(QStringLiteral("import_book"), QStringLiteral("选择导入账本")); }
QString S::import_by_excel() const { return Intl::message(QStringLiteral("import_by_excel"), QStringLiteral("选择导入文件（Excel/CSV格式）")); }
QString S::import_failed() const { return Intl::message(QStringLiteral("import_failed"), QStringLiteral("导入失败")); }
QString S::import_file_not_regular() const { return Intl::message(QStringLiteral("import_file_not_regular"), QStringLiteral("Choose an Excel or CSV file")); }
QString S::import_guide_title() const { return Intl::message(QStringLiteral("import_guide_title"), QStringLiteral("导入教程")); }
QString S::import_not_change_asset_hint() const { return Intl::message(QStringLiteral("import_not_change_asset_hint"), QStringLiteral("提示：导入只是将账单关联到对应账户下，并不改变账户余额，如需变动余额可在导入后手动修改账户。")); }
QString S::import_not_login_tips() const { return Intl::message(QStringLiteral("import_not_login_tips"), QStringLiteral("未登录用户因为无法区分数据来源，所以暂不支持导入")); }
QString S::import_option_group() const { return Intl::message(QStringLiteral("import_option_group"), QStringLiteral("导入选项")); }
QString S::import_pack_delete_confirm() const { return Intl::message(QStringLiteral("import_pack_delete_confirm"), QStringLiteral("确定删除")); }
QString S::import_pack_delete_msg() const { return Intl::message(QStringLiteral("import_pack_delete_msg"), QStringLiteral("确定要删除吗？同时会将此次导入的所有账单也一同删除，请谨慎操作！")); }
QString S::import_pack_empty() const { return Intl::message(QStringLiteral("import_pack_empty"), QStringLiteral("暂无导入记录")); }
QString S::import_pack_empty_msg() const { return Intl::message(QStringLiteral("import_pack_empty_msg"), QStringLiteral("如果导入过数据后，会在这里显示每一次导入的账单")); }
QString S::import_pack_file() const { return Intl::message(QStringLiteral("import_pack_file"), QStringLiteral("文件")); }
QString S::import_preview_bill_count_more_prefix() const { return Intl::message(QStringLiteral("import_preview_bill_count_more_prefix"), QStringLiteral("此处仅展示了")); }
QString S::import_preview_bill_count_prefix() const { return Intl::message(QStringLiteral("import_preview_bill_count_prefix"), QStringLiteral("共发现")); }
QString S::import_preview_bill_count_suffix() const { return Intl::message(QStringLiteral("import_preview_bill_count_suffix"), QStringLiteral("条账单")); }
QString S::import_preview_bill_income() const { return Intl::message(QStringLiteral("import_preview_bill_income"), QStringLiteral("收入账单")); }
QString S::import_preview_bill_spend() const { return Intl::message(QStringLiteral("import_preview_bill_spend"), QStringLiteral("支出账单")); }
QString S::import_preview_bill_transfer() const { return Intl::message(QStringLiteral("import_preview_bill_transfer"), QStringLiteral("转账账单")); }
QString S::import_preview_btn_cancel() const { return Intl::message(QStringLiteral("import_preview_btn_cancel"), QStringLiteral("取消导入")); }
QString S::import_preview_btn_confirm() const { return Intl::message(QStringLiteral("import_preview_btn_confirm"), QStringLiteral("确定导入")); }
QString S::import_preview_new_asset() const { return Intl::message(QStringLiteral("import_preview_new_asset"), QStringLiteral("新增账户")); }
QString S::import_preview_new_income_cate() const { return Intl::message(QStringLiteral("import_preview_new_income_cate"), QStringLiteral("新增收入分类")); }
QString S::import_preview_new_spend_cate() const { return Intl::message(QStringLiteral("import_preview_new_spend_cate"), QStringLiteral("新增支出分类")); }
QString S::import_preview_summary() const { return Intl::message(QStringLiteral("import_preview_summary"), QStringLiteral("汇总")); }
QString S::import_preview_title() const { return Intl::message(QStringLiteral("import_preview_title"), QStringLiteral("导入结果预览")); }
QString S::import_record_title() const { return Intl::message(QStringLiteral("import_record_title"), QStringLiteral("已导入管理")); }
QString S::import_source() const { return Intl::message(QStringLiteral("import_source"), QStringLiteral("选择导入来源")); }
QString S::import_source_empty() const { return Intl::message(QStringLiteral("import_source_empty"), QStringLiteral("No import sources are available; please try again when online")); }
QString S::import_title() const { return Intl::message(QStringLiteral("import_title"), QStringLiteral("账单导入")); }
QString S::import_upload_failed() const { return Intl::message(QStringLiteral("import_upload_failed"), QStringLiteral("上传失败，请退出页面重试")); }
QString S::import_upload_repeat_alert() const { return Intl::message(QStringLiteral("import_upload_repeat_alert"), QStringLiteral("导入重复")); }
QString S::import_upload_repeat_alert_msg() const { return Intl::message(QStringLiteral("import_upload_repeat_alert_msg"), QStringLiteral("为避免导入的账单重复，目前不允许同一个文件导入多次")); }
QString S::import_upload_repeat_how() const { return Intl::message(QStringLiteral("import_upload_repeat_how"), QStringLiteral("如何解决？")); }
QString S::import_upload_repeat_how_msg() const { return Intl::message(QStringLiteral("import_upload_repeat_how_msg"), QStringLiteral("如果想再次导入，请进入【已导入管理】页面，删除该文件的导入记录后重新导入即可")); }
QString S::income() const { return Intl::message(QStringLiteral("income"), QStringLiteral("收入")); }
QString S::income_real() const { return Intl::message(QStringLiteral("income_real"), QStringLiteral("实际收入")); }
QString S::income_short() const { return Intl::message(QStringLiteral("income_short"), QStringLiteral("收")); }
QString S::inflow() const { return Intl::message(QStringLiteral("inflow"), QStringLiteral("Inflow")); }
QString S::input_bill_remark_hint() const { return Intl::message(QStringLiteral("input_bill_remark_hint"), QStringLiteral("点此输入备注...")); }
QString S::input_password() const { return Intl::message(QStringLiteral("input_password"), QStringLiteral("输入密码")); }
QString S::input_password_hint() const { return Intl::message(QStringLiteral("input_password_hint"), QStringLiteral("请输入新的密码（6~20位）")); }
QString S::input_password_too_long() const { return Intl::message(QStringLiteral("input_password_too_long"), QStringLiteral("密码长度不能超过20位")); }
QString S::input_password_too_short() const { return Intl::message(QStringLiteral("input_password_too_short"), QStringLiteral("密码长度至少为6位")); }
QString S::installment_ave_fee_tips_average() const { return Intl::message(QStringLiteral("installment_ave_fee_tips_average"), QStringLiteral("每期扣除利息")); }
QString S::installment_ave_fee_tips_average_first_1() const { return Intl::message(QStringLiteral("installment_ave_fee_tips_average_first_1"), QStringLiteral("首期扣除利息")); }
QString S::installment_ave_fee_tips_average_first_2() const { return Intl::message(QStringLiteral("installment_ave_fee_tips_average_first_2"), QStringLiteral("，后续每期扣除利息")); }
QString S::installment_ave_fee_tips_average_last_1() const { return Intl::message(QStringLiteral("installment_ave_fee_tips_average_last_1"), QStringLiteral("每期扣除利息")); }
QString S::installment_ave_fee_tips_average_last_2() const { return Intl::message(QStringLiteral("installment_ave_fee_tips_average_last_2"), QStringLiteral("，最后一期扣除利息")); }
QString S::installment_ave_fee_tips_first_1() const { return Intl::message(QStringLiteral("installment_ave_fee_tips_first_1"), QStringLiteral("从第一期扣除利息")); }
QString S::installment_ave_fee_tips_first_2() const { return Intl::message(QStringLiteral("installment_ave_fee_tips_first_2"), QStringLiteral("，后续每期将再无利息")); }
QString S::installment_ave_fee_tips_last_1() const { return Intl::message(QStringLiteral("installment_ave_fee_tips_last_1"), QStringLiteral("从最后一期扣除利息")); }
QString S::installment_ave_fee_tips_last_2() const { return Intl::message(QStringLiteral("installment_ave_fee_tips_last_2"), QStringLiteral("，其它期将再无利息")); }
QString S::installment_ave_money_tips_average() const { return Intl::message(QStringLiteral("installment_ave_money_tips_average"), QStringLiteral("每期扣除本金")); }
QString S::installment_ave_money_tips_first_1() const { return Intl::message(QStringLiteral("installment_ave_money_tips_first_1"), QStringLiteral("首期扣除本金")); }
QString S::installment_ave_money_tips_first_2() const { return Intl::message(QStringLiteral("installment_ave_money_tips_first_2"), QStringLiteral("，后续每期扣除本金")); }
QString S::installment_ave_money_tips_last_1() const { return Intl::message(QStringLiteral("installment_ave_money_tips_last_1"), QStringLiteral("每期扣除本金")); }
QString S::installment_ave_money_tips_last_2() const { return Intl::message(QStringLiteral("installment_ave_money_tips_last_2"), QStringLiteral("，最后一期扣除本金")); }
QString S::installment_bill_record() const { return Intl::message(QStringLiteral("installment_bill_record"), QStringLiteral("入账记录")); }
QString S::installment_bill_type() const { return Intl::message(QStringLiteral("installment_bill_type"), QStringLiteral("账单分类")); }
QString S::installment_count_hint() const { return Intl::message(QStringLiteral("installment_count_hint"), QStringLiteral("0期")); }
QString S::installment_delete_message() const { return Intl::message(QStringLiteral("installment_delete_message"), QStringLiteral("确定要删除此分期吗？此分期下已经记录的账单将会继续保留")); }
QString S::installment_detail_title() const { return Intl::message(QStringLiteral("installment_detail_title"), QStringLiteral("分期详情页")); }
QString S::installment_fee_type() const { return Intl::message(QStringLiteral("installment_fee_type"), QStringLiteral("利息扣除方式")); }
QString S::installment_fee_type_average() const { return Intl::message(QStringLiteral("installment_fee_type_average"), QStringLiteral("按月均摊")); }
QString S::installment_fee_type_first() const { return Intl::message(QStringLiteral("installment_fee_type_first"), QStringLiteral("首期全部扣除")); }
QString S::installment_fee_type_last() const { return Intl::message(QStringLiteral("installment_fee_type_last"), QStringLiteral("尾期全部扣除")); }
QString S::installment_from_account() const { return Intl::message(QStringLiteral("installment_from_account"), QStringLiteral("信用卡账户")); }
QString S::installment_has_count() const { return Intl::message(QStringLiteral("installment_has_count"), QStringLiteral("已执行期数")); }
QString S::installment_has_count_hint_prefix() const { return Intl::message(QStringLiteral("installment_has_count_hint_prefix"), QStringLiteral("已执行期数是根据开始日期自动推算的，你选择的开始日期为")); }
QString S::installment_has_count_hint_suffix() const { return Intl::message(QStringLiteral("installment_has_count_hint_suffix"), QStringLiteral("所以已执行期数为")); }
QString S::installment_incount() const { return Intl::message(QStringLiteral("installment_incount"), QStringLiteral("计入信用卡欠款")); }
QString S::installment_incount_tips() const { return Intl::message(QStringLiteral("installment_incount_tips"), QStringLiteral("信用卡总欠款中，一般会包含分期未还的金额，如果你的信用卡有例外，请不要开启此开关")); }
QString S::installment_left_ave_first() const { return Intl::message(QStringLiteral("installment_left_ave_first"), QStringLiteral("均分-首期")); }
QString S::installment_left_ave_first_tips() const { return Intl::message(QStringLiteral("installment_left_ave_first_tips"), QStringLiteral("平均计算，剩下的余数，算到第一期")); }
QString S::installment_left_ave_last() const { return Intl::message(QStringLiteral("installment_left_ave_last"), QStringLiteral("均分-尾期")); }
QString S::installment_left_ave_last_tips() const { return Intl::message(QStringLiteral("installment_left_ave_last_tips"), QStringLiteral("平均计算，剩下的余数，算到最后一期")); }
QString S::installment_left_fee() const { return Intl::message(QStringLiteral("installment_left_fee"), QStringLiteral("剩余利息")); }
QString S::installment_left_money() const { return Intl::message(QStringLiteral("installment_left_money"), QStringLiteral("剩余本金")); }
QString S::installment_left_pay() const { return Intl::message(QStringLiteral("installment_left_pay"), QStringLiteral("剩余应还")); }
QString S::installment_left_round_first() const { return Intl::message(QStringLiteral("installment_left_round_first"), QStringLiteral("四舍五入-首期")); }
QString S::installment_left_round_first_tips() const { return Intl::message(QStringLiteral("installment_left_round_first_tips"), QStringLiteral("平均计算，然后四舍五入，剩下的余数，算到第一期")); }
QString S::installment_left_round_last() const { return Intl::message(QStringLiteral("installment_left_round_last"), QStringLiteral("四舍五入-尾期")); }
QString S::installment_left_round_last_tips() const { return Intl::message(QStringLiteral("installment_left_round_last_tips"), QStringLiteral("平均计算，然后四舍五入，剩下的余数，算到最后一期")); }
QString S::installment_left_type_tips() const { return Intl::message(QStringLiteral("installment_left_type_tips"), QStringLiteral("当总金额或者总利息除以总期数，无法除尽时，产生的余数就要额外处理")); }
QString S::installment_left_type_title() const { return Intl::message(QStringLiteral("installment_left_type_title"), QStringLiteral("余数计算方式")); }
QString S::installment_list_title() const { return Intl::message(QStringLiteral("installment_list_title"), QStringLiteral("Installment")); }
QString S::installment_next_date_prefix() const { return Intl::message(QStringLiteral("installment_next_date_prefix"), QStringLiteral("下次执行日期")); }
QString S::installment_plan() const { return Intl::message(QStringLiteral("installment_plan"), QStringLiteral("入账计划")); }
QString S::installment_plan_max_tips() const { return Intl::message(QStringLiteral("installment_plan_max_tips"), QStringLiteral("最多展示120头条预览数据")); }
QString S::installment_save_message() const { return Intl::message(QStringLiteral("installment_save_message"), QStringLiteral("确定要提交此分期信息吗？")); }
QString S::installment_sort_money() const { return Intl::message(QStringLiteral("installment_sort_money"), QStringLiteral("剩余本金")); }
QString S::installment_sort_start() const { return Intl::message(QStringLiteral("installment_sort_start"), QStringLiteral("开始日期")); }
QString S::installment_sort_status() const { return Intl::message(QStringLiteral("installment_sort_status"), QStringLiteral("分期状态")); }
QString S::installment_sort_subtitle() const { return Intl::message(QStringLiteral("installment_sort_subtitle"), QStringLiteral("重复点击可切换顺序或倒序")); }
QString S::installment_sort_time() const { return Intl::message(QStringLiteral("installment_sort_time"), QStringLiteral("创建日期")); }
QString S::installment_sort_title() const { return Intl::message(QStringLiteral("installment_sort_title"), QStringLiteral("排序方式")); }
QString S::installment_sort_total_money() const { return Intl::message(QStringLiteral("installment_sort_total_money"), QStringLiteral("分期本金")); }
QString S::installment_start_date() const { return Intl::message(QStringLiteral("installment_start_date"), QStringLiteral("开始日期")); }
QString S::installment_start_date_hint() const { return Intl::message(QStringLiteral("installment_start_date_hint"), QStringLiteral("首期账单入账日期")); }
QString S::installment_status_count_1() const { return Intl::message(QStringLiteral("installment_status_count_1"), QStringLiteral("分期已经完成 ")); }
QString S::installment_status_count_2() const { return Intl::message(QStringLiteral("installment_status_count_2"), QStringLiteral(" 期，剩余 ")); }
QString S::installment_status_count_3() const { return Intl::message(QStringLiteral("installment_status_count_3"), QStringLiteral(" 期")); }
QString S::installment_status_error() const { return Intl::message(QStringLiteral("installment_status_error"), QStringLiteral("分期数据错误，无法执行")); }
QString S::installment_status_finished() const { return Intl::message(QStringLiteral("installment_status_finished"), QStringLiteral("恭喜，你的分期账单已经完成！")); }
QString S::installment_step_1() const { return Intl::message(QStringLiteral("installment_step_1"), QStringLiteral("分期信息")); }
QString S::installment_step_3() const { return Intl::message(QStringLiteral("installment_step_3"), QStringLiteral("金额&利息")); }
QString S::installment_submit_title() const { return Intl::message(QStringLiteral("installment_submit_title"), QStringLiteral("Add Installment")); }
QString S::installment_tips1() const { return Intl::message(QStringLiteral("installment_tips1"), QStringLiteral("1. 分期功能，专门用于管理信用卡分期的场景，请按照你的信用卡分期情况设置；")); }
QString S::installment_tips2() const { return Intl::message(QStringLiteral("installment_tips2"), QStringLiteral("2. 入账的账单类型为支出；")); }
QString S::installment_tips3() const { return Intl::message(QStringLiteral("installment_tips3"), QStringLiteral("3. 分期设置后不支持修改，请设置前仔细确认；")); }
QString S::installment_tips4() const { return Intl::message(QStringLiteral("installment_tips4"), QStringLiteral("4. 分期入账的账单，与手动记录的账单无区别，可以修改、删除；")); }
QString S::installment_title() const { return Intl::message(QStringLiteral("installment_title"), QStringLiteral("Name")); }
QString S::installment_title_hint() const { return Intl::message(QStringLiteral("installment_title_hint"), QStringLiteral("比如 购买iPhone")); }
QString S::installment_total() const { return Intl::message(QStringLiteral("installment_total"), QStringLiteral("Total Installment")); }
QString S::installment_total_count() const { return Intl::message(QStringLiteral("installment_total_count"), QStringLiteral("分期期数")); }
QString S::installment_total_fee() const { return Intl::message(QStringLiteral("installment_total_fee"), QStringLiteral("分期利息")); }
QString S::installment_total_money() const { return Intl::message(QStringLiteral("installment_total_money"), QStringLiteral("分期本金")); }
QString S::installment_total_pay() const { return Intl::message(QStringLiteral("installment_total_pay"), QStringLiteral("应还总额")); }
QString S::labs_title() const { return Intl::message(QStringLiteral("labs_title"), QStringLiteral("实验室")); }
QString S::last_date_of_month() const { return Intl::message(QStringLiteral("last_date_of_month"), QStringLiteral("月末")); }
QString S::leave_form_confirm() const { return Intl::message(QStringLiteral("leave_form_confirm"), QStringLiteral("Your changes are not saved. Leave anyway?")); }
QString S::list_rest_needs_network() const { return Intl::message(QStringLiteral("list_rest_needs_network"), QStringLiteral("Showing what this device has stored; the rest needs a network connection")); }
QString S::local_delete_failed() const { return Intl::message(QStringLiteral("local_delete_failed"), QStringLiteral("The data on this device could not be deleted; the ledger is as it was")); }
QString S::location_hint() const { return Intl::message(QStringLiteral("location_hint"), QStringLiteral("如果你位于非中国大陆地区，建议选择 【海外地区】，这样图片等服务将会更加快速。")); }
QString S::location_option_china() const { return Intl::message(QStringLiteral("location_option_china"), QStringLiteral("Chinese mainland")); }
QString S::location_option_overseas() const { return Intl::message(QStringLiteral("location_option_overseas"), QStringLiteral("Not Chinese mainland")); }
QString S::location_title() const { return Intl::message(QStringLiteral("location_title"), QStringLiteral("地区")); }
QString S::login() const { return Intl::message(QStringLiteral("login"), QStringLiteral("登录")); }
QString S::login_by_third() const { return Intl::message(QStringLiteral("login_by_third"), QStringLiteral("第三方登录")); }
QString S::login_by_third_hint_for_pc() const { return Intl::message(QStringLiteral("login_by_third_hint_for_pc"), QStringLiteral("电脑端暂不支持第三方登录，可以在Velmora手机端，进入资料页，绑定邮箱后，再在电脑端通过邮箱登录")); }
QString S::login_cannot_get_verify_code() const { return Intl::message(QStringLiteral("login_cannot_get_verify_code"), QStringLiteral("收不到验证码？")); }
QString S::login_cannot_get_verify_code_weixin() const { return Intl::message(QStringLiteral("login_cannot_get_verify_code_weixin"), catalogue_links::verifyCodeMailHelp()); }
QString S::login_failed_without_wechat() const { return Intl::message(QStringLiteral("login_failed_without_wechat"), QStringLiteral("无法使用微信授权认证")); }
QString S::login_forget_pwd() const { return Intl::message(QStringLiteral("login_forget_pwd"), QStringLiteral("忘记密码？")); }
QString S::login_get_verify_code() const { return Intl::message(QStringLiteral("login_get_verify_code"), QStringLiteral("获得验证码")); }
QString S::login_phone_or_email() const { return Intl::message(QStringLiteral("login_phone_or_email"), QStringLiteral("手机号码 或 邮箱")); }
QString S::login_record_current() const { return Intl::message(QStringLiteral("login_record_current"), QStringLiteral("当前设备")); }
QString S::login_record_delete_confirm_msg() const { return Intl::message(QStringLiteral("login_record_delete_confirm_msg"), QStringLiteral("删除此登录记录后，该设备上将无法在当前账户使用Velmora，除非重新登录，确定删除吗？")); }
QString S::login_record_manage() const { return Intl::message(QStringLiteral("login_record_manage"), QStringLiteral("登录设备管理")); }
QString S::login_record_tips_delete() const { return Intl::message(QStringLiteral("login_record_tips_delete"), QStringLiteral("删除记录")); }
QString S::login_record_tips_delete_hint() const { return Intl::message(QStringLiteral("login_record_tips_delete_hint"), QStringLiteral("删除后，该设备上将无法使用Velmora，除非重新登录")); }
QString S::login_record_tips_repeat() const { return Intl::message(QStringLiteral("login_record_tips_repeat"), QStringLiteral("重复记录")); }
QString S::login_record_tips_repeat_hint() const { return Intl::message(QStringLiteral("login_record_tips_repeat_hint"), QStringLiteral("如果是同一设备，卸载重装后再登录，那么会出现重复的登录记录")); }
QString S::login_record_tips_reset() const { return Intl::message(QStringLiteral("login_record_tips_reset"), QStringLiteral("重置密码")); }
QString S::login_record_tips_reset_hint() const { return Intl::message(QStringLiteral("login_record_tips_reset_hint"), QStringLiteral("修改密码后，所有设备的登录状态将失效，需要重新登录才能使用")); }
QString S::login_save_failed() const { return Intl::message(QStringLiteral("login_save_failed"), QStringLiteral("登录信息保存失败，请确认磁盘空间充足后重试")); }
QString S::login_start() const { return Intl::message(QStringLiteral("login_start"), QStringLiteral("开始登录")); }
QString S::login_tip_asset_hint() const { return Intl::message(QStringLiteral("login_tip_asset_hint"), QStringLiteral("现金、信用卡、债务统一帮你管理")); }
QString S::login_tip_cloud() const { return Intl::message(QStringLiteral("login_tip_cloud"), QStringLiteral("云同步")); }
QString S::login_tip_cloud_hint() const { return Intl::message(QStringLiteral("login_tip_cloud_hint"), QStringLiteral("注册后，免费为你提供可靠的数据存储")); }
QString S::login_tip_now() const { return Intl::message(QStringLiteral("login_tip_now"), QStringLiteral("立即登录")); }
QString S::login_tip_offline() const { return Intl::message(QStringLiteral("login_tip_offline"), QStringLiteral("离线使用")); }
QString S::login_tip_offline_hint() const { return Intl::message(QStringLiteral("login_tip_offline_hint"), QStringLiteral("没有网络也可以记录账单")); }
QString S::login_tip_stat_hint() const { return Intl::message(QStringLiteral("login_tip_stat_hint"), QStringLiteral("饼图、折线图、按月、按年、全方位数据分析功能")); }
QString S::login_tip_try() const { return Intl::message(QStringLiteral("login_tip_try"), QStringLiteral("试用一下")); }
QString S::login_tip_without_login_hint() const { return Intl::message(QStringLiteral("login_tip_without_login_hint"), QStringLiteral("提示：不注册账号，也可以记账，但是不支持云同步")); }
QString S::logout() const { return Intl::message(QStringLiteral("logout"), QStringLiteral("退出登录")); }
QString S::logout_confirm_msg() const { return Intl::message(QStringLiteral("logout_confirm_msg"), QStringLiteral("确定要退出登录吗？")); }
QString S::logout_save_failed() const { return Intl::message(QStringLiteral("logout_save_failed"), QStringLiteral("The sign-out could not be saved: make sure the disk has free space; it is saved as soon as there is room")); }
QString S::logout_unsynced_msg() const { return Intl::message(QStringLiteral("logout_unsynced_msg"), QStringLiteral("Bills kept on this device until this account signs in again to sync them")); }
QString S::main_bill_empty_hint() const { return Intl::message(QStringLiteral("main_bill_empty_hint"), QStringLiteral("点击顶部可切换月份")); }
QString S::main_bill_empty_title() const { return Intl::message(QStringLiteral("main_bill_empty_title"), QStringLiteral("本月还没有账单哦")); }
QString S::main_budget_entry() const { return Intl::message(QStringLiteral("main_budget_entry"), QStringLiteral("首页显示预算模块")); }
QString S::manage_category_hint_for_not_login() const { return Intl::message(QStringLiteral("manage_category_hint_for_not_login"), QStringLiteral("登录后才可以自定义分类数据")); }
QString S::member_count() const { return Intl::message(QStringLiteral("member_count"), QStringLiteral("成员数")); }
QString S::member_filter_hint() const { return Intl::message(QStringLiteral("member_filter_hint"), QStringLiteral("已选中账本中的成员")); }
QString S::member_stat_list_prefix() const { return Intl::message(QStringLiteral("member_stat_list_prefix"), QStringLiteral("的账单")); }
QString S::money() const { return Intl::message(QStringLiteral("money"), QStringLiteral("金额")); }
QString S::money_color_green_spend() const { return Intl::message(QStringLiteral("money_color_green_spend"), QStringLiteral("绿色支出，红色收入")); }
QString S::money_color_red_spend() const { return Intl::message(QStringLiteral("money_color_red_spend"), QStringLiteral("红色支出，绿色收入")); }
QString S::money_color_title() const { return Intl::message(QStringLiteral("money_color_title"), QStringLiteral("收支金额颜色")); }
QString S::money_input_dialog_sub_title() const { return Intl::message(QStringLiteral("money_input_dialog_sub_title"), QStringLiteral("手续费和优惠券只能二选一")); }
QString S::money_input_dialog_title() const { return Intl::message(QStringLiteral("money_input_dialog_title"), QStringLiteral("输入金额")); }
QString S::month_balance() const { return Intl::message(QStringLiteral("month_balance"), QStringLiteral("月结余")); }
QString S::month_income() const { return Intl::message(QStringLiteral("month_income"), QStringLiteral("月收入")); }
QString S::month_spend() const { return Intl::message(QStringLiteral("month_spend"), QStringLiteral("月支出")); }
QString S::month_stat() const { return Intl::message(QStringLiteral("month_stat"), QStringLiteral("月份")); }
QString S::multiple_currency_title() const { return Intl::message(QStringLiteral("multiple_currency_title"), QStringLiteral("Multi-Currency")); }
QString S::net_assets() const { return Intl::message(QStringLiteral("net_assets"), QStringLiteral("净资产")); }
QString S::network_route() const { return Intl::message(QStringLiteral("network_route"), QStringLiteral("Route")); }
QString S::network_route_default() const { return Intl::message(QStringLiteral("network_route_default"), QStringLiteral("Default")); }
QString S::network_route_hint() const { return Intl::message(QStringLiteral("network_route_hint"), QStringLiteral("如果网络请求出现 Timeout 提示，请尝试切换其他线路使用")); }
QString S::network_route_switch() const { return Intl::message(QStringLiteral("network_route_switch"), QStringLiteral("Network switchover completed")); }
QString S::network_route_title() const { return Intl::message(QStringLiteral("network_route_title"), QStringLiteral("Network route")); }
QString S::nickname() const { return Intl::message(QStringLiteral("nickname"), QStringLiteral("昵称")); }
QString S::nickname_input_hint() const { return Intl::message(QStringLiteral("nickname_input_hint"), QStringLiteral("请填写昵称")); }
QString S::no_bill_data() const { return Intl::message(QStringLiteral("no_bill_data"), QStringLiteral("没有账单数据")); }
QString S::no_credit_asset_hint() const { return Intl::message(QStringLiteral("no_credit_asset_hint"), QStringLiteral("没有找到信用卡类型的账户")); }
QString S::no_need_currency_convert() const { return Intl::message(QStringLiteral("no_need_currency_convert"), QStringLiteral("无需转换汇率")); }
QString S::not_support() const { return Intl::message(QStringLiteral("not_support"), QStringLiteral("暂未支持")); }
QString S::only_ios_android_support_auth_prefix() const { return Intl::message(QStringLiteral("only_ios_android_support_auth_prefix"), QStringLiteral("目前仅 iOS 和 Android 设备支持")); }
QString S::only_ios_support_auth_prefix() const { return Intl::message(QStringLiteral("only_ios_support_auth_prefix"), QStringLiteral("目前仅 iOS 设备支持")); }
QString S::outflow() const { return Intl::message(QStringLiteral("outflow"), QStringLiteral("Outflow")); }
QString S::permission_camera_desc_android() const { return Intl::message(QStringLiteral("permission_camera_desc_android"), QStringLiteral("请在 \"设置\"-\"Velmora\"-\"权限\" 中开启相机权限")); }
QString S::permission_camera_desc_ios() const { return Intl::message(QStringLiteral("permission_camera_desc_ios"), QStringLiteral("请在 \"设置\"-\"隐私\"-\"相机\" 中允许Velmora访问")); }
QString S::permission_image_desc_ios() const { return Intl::message(QStringLiteral("permission_image_desc_ios"), QStringLiteral("请在 \"设置\"-\"隐私\"-\"照片\" 中允许Velmora访问")); }
QString S::permission_storage_desc_android() const { return Intl::message(QStringLiteral("permission_storage_desc_android"), QStringLiteral("请在 \"设置\"-\"Velmora\"-\"权限\" 中开启存储权限")); }
QString S::permission_toast() const { return Intl::message(QStringLiteral("permission_toast"), QStringLiteral("获取权限失败")); }
QString S::phone() const { return Intl::message(QStringLiteral("phone"), QStringLiteral("手机号码")); }
QString S::phone_is_wrong() const { return Intl::message(QStringLiteral("phone_is_wrong"), QStringLiteral("请输入正确的手机号")); }
QString S::platform_wechat() const { return Intl::message(QStringLiteral("platform_wechat"), QStringLiteral("微信")); }
QString S::platform_weibo() const { return Intl::message(QStringLiteral("platform_weibo"), QStringLiteral("微博")); }
QString S::quick_open_hint() const { return Intl::message(QStringLiteral("quick_open_hint"), QStringLiteral("打开App将直接进入记账界面")); }
QString S::quick_open_title() const { return Intl::message(QStringLiteral("quick_open_title"), QStringLiteral("秒开模式")); }
QString S::refresh_token_failed() const { return Intl::message(QStringLiteral("refresh_token_failed"), QStringLiteral("升级失败，请重试，或者选择下方 重新登录 即可")); }
QString S::refresh_token_ing() const { return Intl::message(QStringLiteral("refresh_token_ing"), QStringLiteral("正在升级配置...")); }
QString S::refresh_token_logout() const { return Intl::message(QStringLiteral("refresh_token_logout"), QStringLiteral("重新登录")); }
QString S::refresh_token_retry() const { return Intl::message(QStringLiteral("refresh_token_retry"), QStringLiteral("点击重试")); }
QString S::refund_account() const { return Intl::message(QStringLiteral("refund_account"), QStringLiteral("Entry account")); }
QString S::refund_account_hint() const { return Intl::message(QStringLiteral("refund_account_hint"), QStringLiteral("The amount be returned to")); }
QString S::refund_income_title() const { return Intl::message(QStringLiteral("refund_income_title"), QStringLiteral("Refund Income")); }
QString S::refund_inflow() const { return Intl::message(QStringLiteral("refund_inflow"), QStringLiteral("退款入账")); }
QString S::refund_info() const { return Intl::message(QStringLiteral("refund_info"), QStringLiteral("Refund info")); }
QString S::refund_money() const { return Intl::message(QStringLiteral("refund_money"), QStringLiteral("Amount")); }
QString S::refund_money_all() const { return Intl::message(QStringLiteral("refund_money_all"), QStringLiteral("Fully refunded")); }
QString S::refund_money_prefix() const { return Intl::message(QStringLiteral("refund_money_prefix"), QStringLiteral("Refunded")); }
QString S::refund_not_found_record() const { return Intl::message(QStringLiteral("refund_not_found_record"), QStringLiteral("No refund record found")); }
QString S::refund_not_found_source_bill() const { return Intl::message(QStringLiteral("refund_not_found_source_bill"), QStringLiteral("Original bill not found")); }
QString S::refund_not_support_type() const { return Intl::message(QStringLiteral("refund_not_support_type"), QStringLiteral("This type of bill is not supported for refund")); }
QString S::refund_source_bill_not_found() const { return Intl::message(QStringLiteral("refund_source_bill_not_found"), QStringLiteral("原账单未找到，无法进行退款")); }
QString S::refund_time() const { return Intl::message(QStringLiteral("refund_time"), QStringLiteral("Refund time")); }
QString S::refund_title() const { return Intl::message(QStringLiteral("refund_title"), QStringLiteral("Refund")); }
QString S::refund_title_add() const { return Intl::message(QStringLiteral("refund_title_add"), QStringLiteral("Add Refund")); }
QString S::refund_title_edit() const { return Intl::message(QStringLiteral("refund_title_edit"), QStringLiteral("Edit Refund")); }
QString S::refund_title_records() const { return Intl::message(QStringLiteral("refund_title_records"), QStringLiteral("Refund records")); }
QString S::refund_title_source_bill() const { return Intl::message(QStringLiteral("refund_title_source_bill"), QStringLiteral("Original bill")); }
QString S::register_account() const { return Intl::message(QStringLiteral("register_account"), QStringLiteral("注册账号")); }
QString S::register_by_bind_not_supported_prefix() const { return Intl::message(QStringLiteral("register_by_bind_not_supported_prefix"), QStringLiteral("已不再支持通过 ")); }
QString S::register_by_bind_not_supported_suffix() const { return Intl::message(QStringLiteral("register_by_bind_not_supported_suffix"), QStringLiteral(" 创建新账户，请使用其他方式注册。")); }
QString S::register_date() const { return Intl::message(QStringLiteral("register_date"), QStringLiteral("注册日期")); }
QString S::register_day_prefix() const { return Intl::message(QStringLiteral("register_day_prefix"), QStringLiteral("已使用")); }
QString S::register_day_suffix() const { return Intl::message(QStringLiteral("register_day_suffix"), QStringLiteral("天")); }
QString S::register_day_suffix_1() const { return Intl::message(QStringLiteral("register_day_suffix_1"), QStringLiteral("天")); }
QString S::register_done() const { return Intl::message(QStringLiteral("register_done"), QStringLiteral("完成注册")); }
QString S::register_new_account() const { return Intl::message(QStringLiteral("register_new_account"), QStringLiteral("注册账号")); }
QString S::register_set_info() const { return Intl::message(QStringLiteral("register_set_info"), QStringLiteral("填写资料")); }
QString S::remark() const { return Intl::message(QStringLiteral("remark"), QStringLiteral("Remark")); }
QString S::remark_has_copied() const { return Intl::message(QStringLiteral("remark_has_copied"), QStringLiteral("Remark copied")); }
QString S::repeat_task_value_format_day() const { return Intl::message(QStringLiteral("repeat_task_value_format_day"), QStringLiteral("")); }
QString S::repeat_task_value_format_month() const { return Intl::message(QStringLiteral("repeat_task_value_format_month"), QStringLiteral("")); }
QString S::repeattaks_end_by_date_include() const { return Intl::message(QStringLiteral("repeattaks_end_by_date_include"), QStringLiteral("包含当天")); }
QString S::repeattask_account_error() const { return Intl::message(QStringLiteral("repeattask_account_error"), QStringLiteral("请选择资产账户信息")); }
QString S::repeattask_account_error_same() const { return Intl::message(QStringLiteral("repeattask_account_error_same"), QStringLiteral("转入转出账户不能相同")); }
QString S::repeattask_bill_list_empty() const { return Intl::message(QStringLiteral("repeattask_bill_list_empty"), QStringLiteral("暂无账单记录")); }
QString S::repeattask_bill_record2() const { return Intl::message(QStringLiteral("repeattask_bill_record2"), QStringLiteral("账单记录")); }
QString S::repeattask_book() const { return Intl::message(QStringLiteral("repeattask_book"), QStringLiteral("账本")); }
QString S::repeattask_book_first() const { return Intl::message(QStringLiteral("repeattask_book_first"), QStringLiteral("请先选择账本")); }
QString S::repeattask_category_and_book_not_same() const { return Intl::message(QStringLiteral("repeattask_category_and_book_not_same"), QStringLiteral("账本和分类不匹配")); }
QString S::repeattask_count() const { return Intl::message(QStringLiteral("repeattask_count"), QStringLiteral("执行次数")); }
QString S::repeattask_delete_confirm() const { return Intl::message(QStringLiteral("repeattask_delete_confirm"), QStringLiteral("确定要删除此周期记账吗？")); }
QString S::repeattask_end() const { return Intl::message(QStringLiteral("repeattask_end"), QStringLiteral("结束方式")); }
QString S::repeattask_end_by_count() const { return Intl::message(QStringLiteral("repeattask_end_by_count"), QStringLiteral("设置执行次数")); }
QString S::repeattask_end_by_count_prefix() const { return Intl::message(QStringLiteral("repeattask_end_by_count_prefix"), QStringLiteral("执行")); }
QString S::repeattask_end_by_count_suffix() const { return Intl::message(QStringLiteral("repeattask_end_by_count_suffix"), QStringLiteral("次后结束")); }
QString S::repeattask_end_by_date() const { return Intl::message(QStringLiteral("repeattask_end_by_date"), QStringLiteral("设置结束日期")); }
QString S::repeattask_end_by_date_prefix() const { return Intl::message(QStringLiteral("repeattask_end_by_date_prefix"), QStringLiteral("在")); }
QString S::repeattask_end_by_date_suffix() const { return Intl::message(QStringLiteral("repeattask_end_by_date_suffix"), QStringLiteral("日后结束")); }
QString S::repeattask_end_never() const { return Intl::message(QStringLiteral("repeattask_end_never"), QStringLiteral("永不结束")); }
QString S::repeattask_from_account() const { return Intl::message(QStringLiteral("repeattask_from_account"), QStringLiteral("扣款账户")); }
QString S::repeattask_in_account() const { return Intl::message(QStringLiteral("repeattask_in_account"), QStringLiteral("转入账户")); }
QString S::repeattask_installment_title() const { return Intl::message(QStringLiteral("repeattask_installment_title"), QStringLiteral("分期·周期")); }
QString S::repeattask_list_title() const { return Intl::message(QStringLiteral("repeattask_list_title"), QStringLiteral("周期记账")); }
QString S::repeattask_money() const { return Intl::message(QStringLiteral("repeattask_money"), QStringLiteral("账单金额")); }
QString S::repeattask_multiple_currency_hint() const { return Intl::message(QStringLiteral("repeattask_multiple_currency_hint"), QStringLiteral("账单汇率将会在生成账单时实时获取")); }
QString S::repeattask_no_end_count() const { return Intl::message(QStringLiteral("repeattask_no_end_count"), QStringLiteral("请输入结束次数")); }
QString S::repeattask_not_run_anymore() const { return Intl::message(QStringLiteral("repeattask_not_run_anymore"), QStringLiteral("不再执行")); }
QString S::repeattask_out_account() const { return Intl::message(QStringLiteral("repeattask_out_account"), QStringLiteral("转出账户")); }
QString S::repeattask_repeat() const { return Intl::message(QStringLiteral("repeattask_repeat"), QStringLiteral("重复周期")); }
QString S::repeattask_repeat_bystep() const { return Intl::message(QStringLiteral("repeattask_repeat_bystep"), QStringLiteral("每N天")); }
QString S::repeattask_repeat_bystep_hint() const { return Intl::message(QStringLiteral("repeattask_repeat_bystep_hint"), QStringLiteral("自开始日期起，每间隔 N 天记录一次账单")); }
QString S::repeattask_repeat_bystep_prefix() const { return Intl::message(QStringLiteral("repeattask_repeat_bystep_prefix"), QStringLiteral("每")); }
QString S::repeattask_repeat_bystep_suffix() const { return Intl::message(QStringLiteral("repeattask_repeat_bystep_suffix"), QStringLiteral("天")); }
QString S::repeattask_repeat_day() const { return Intl::message(QStringLiteral("repeattask_repeat_day"), QStringLiteral("每天")); }
QString S::repeattask_repeat_day_hint() const { return Intl::message(QStringLiteral("repeattask_repeat_day_hint"), QStringLiteral("每天都会在同一时间自动记录一笔账单")); }
QString S::repeattask_repeat_error() const { return Intl::message(QStringLiteral("repeattask_repeat_error"), QStringLiteral("请选择重复周期")); }
QString S::repeattask_repeat_max_prefix() const { return Intl::message(QStringLiteral("repeattask_repeat_max_prefix"), QStringLiteral("最多能添加")); }
QString S::repeattask_repeat_max_suffix() const { return Intl::message(QStringLiteral("repeattask_repeat_max_suffix"), QStringLiteral("条")); }
QString S::repeattask_repeat_month() const { return Intl::message(QStringLiteral("repeattask_repeat_month"), QStringLiteral("每月")); }
QString S::repeattask_repeat_month_hint() const { return Intl::message(QStringLiteral("repeattask_repeat_month_hint"), QStringLiteral("每月在选中日期记录一笔账单，最多可选择10个日期")); }
QString S::repeattask_repeat_month_hint2() const { return Intl::message(QStringLiteral("repeattask_repeat_month_hint2"), QStringLiteral("如果选择了31日（或者30日），而当月没有31日（或者30日）时，则不会执行，如果选中月末，则每月最后一天将执行")); }
QString S::repeattask_repeat_week() const { return Intl::message(QStringLiteral("repeattask_repeat_week"), QStringLiteral("每周")); }
QString S::repeattask_repeat_week_hint() const { return Intl::message(QStringLiteral("repeattask_repeat_week_hint"), QStringLiteral("每周在选中的星期记录一笔账单，如果全选，则等同于每天")); }
QString S::repeattask_repeat_year() const { return Intl::message(QStringLiteral("repeattask_repeat_year"), QStringLiteral("每年")); }
QString S::repeattask_repeat_year_hint() const { return Intl::message(QStringLiteral("repeattask_repeat_year_hint"), QStringLiteral("每年在选中日期记录一笔账单，最多可选择10个日期")); }
QString S::repeattask_start_date() const { return Intl::message(QStringLiteral("repeattask_start_date"), QStringLiteral("开始日期")); }
QString S::repeattask_start_date_error() const { return Intl::message(QStringLiteral("repeattask_start_date_error"), QStringLiteral("请选择开始日期")); }
QString S::repeattask_start_date_hint() const { return Intl::message(QStringLiteral("repeattask_start_date_hint"), QStringLiteral("从此日期开始执行（包含当天）")); }
QString S::repeattask_suspend() const { return Intl::message(QStringLiteral("repeattask_suspend"), QStringLiteral("暂停")); }
QString S::repeattask_suspend_confirm() const { return Intl::message(QStringLiteral("repeattask_suspend_confirm"), QStringLiteral("周期任务暂停后，将不会自动执行，除非再次手动开启，确定要暂停吗？")); }
QString S::repeattask_target_account() const { return Intl::message(QStringLiteral("repeattask_target_account"), QStringLiteral("入账账户")); }
QString S::repeattask_tips_1() const { return Intl::message(QStringLiteral("repeattask_tips_1"), QStringLiteral("1. 自动为你记录账单，周期，结束方式，类型，都可以自行设置；")); }
QString S::repeattask_tips_2() const { return Intl::message(QStringLiteral("repeattask_tips_2"), QStringLiteral("2. 周期任务支持修改，但是修改只对后续生成的账单生效，已经生成的账单不影响；")); }
QString S::repeattask_tips_3() const { return Intl::message(QStringLiteral("repeattask_tips_3"), QStringLiteral("3. 周期记账生成的账单，与手动记录的账单无区别，可以修改、删除；")); }
QString S::repeattask_type_and_category() const { return Intl::message(QStringLiteral("repeattask_type_and_category"), QStringLiteral("类型+分类")); }
QString S::repeattask_type_and_category_error() const { return Intl::message(QStringLiteral("repeattask_type_and_category_error"), QStringLiteral("请选择账单类型")); }
QString S::repeattast_next_time_suffix() const { return Intl::message(QStringLiteral("repeattast_next_time_suffix"), QStringLiteral("将再次执行")); }
QString S::repeattast_sort_count() const { return Intl::message(QStringLiteral("repeattast_sort_count"), QStringLiteral("执行次数")); }
QString S::repeattast_sort_status() const { return Intl::message(QStringLiteral("repeattast_sort_status"), QStringLiteral("任务状态")); }
QString S::repeattast_sort_time() const { return Intl::message(QStringLiteral("repeattast_sort_time"), QStringLiteral("添加时间")); }
QString S::repeattast_sort_type() const { return Intl::message(QStringLiteral("repeattast_sort_type"), QStringLiteral("账单类型")); }
QString S::request_failed_answer() const { return Intl::message(QStringLiteral("request_failed_answer"), QStringLiteral("Request failed, the server's reply could not be read")); }
QString S::request_failed_network() const { return Intl::message(QStringLiteral("request_failed_network"), QStringLiteral("Request failed, please check your network connection")); }
QString S::request_failed_retry() const { return Intl::message(QStringLiteral("request_failed_retry"), QStringLiteral("Request failed, please try again later")); }
QString S::request_failed_server() const { return Intl::message(QStringLiteral("request_failed_server"), QStringLiteral("Request failed, the server could not handle it")); }
QString S::request_failed_timeout() const { return Intl::message(QStringLiteral("request_failed_timeout"), QStringLiteral("Request failed, the connection timed out")); }
QString S::save_debtloan() const { return Intl::message(QStringLiteral("save_debtloan"), QStringLiteral("Save")); }
QString S::search_bank_empty_hint() const { return Intl::message(QStringLiteral("search_bank_empty_hint"), QStringLiteral("没有找到银行？")); }
QString S::search_input_hint() const { return Intl::message(QStringLiteral("search_input_hint"), QStringLiteral("点此输入关键字(匹配分类、备注、金额)")); }
QString S::search_money_max() const { return Intl::message(QStringLiteral("search_money_max"), QStringLiteral("最大金额")); }
QString S::search_money_min() const { return Intl::message(QStringLiteral("search_money_min"), QStringLiteral("最小金额")); }
QString S::search_money_title() const { return Intl::message(QStringLiteral("search_money_title"), QStringLiteral("金额范围")); }
QString S::search_page_count_suffix() const { return Intl::message(QStringLiteral("search_page_count_suffix"), QStringLiteral("笔")); }
QString S::search_summary() const { return Intl::message(QStringLiteral("search_summary"), QStringLiteral("搜索汇总")); }
QString S::search_title() const { return Intl::message(QStringLiteral("search_title"), QStringLiteral("搜索账单")); }
QString S::security_code_step_1() const { return Intl::message(QStringLiteral("security_code_step_1"), QStringLiteral("1.请输入密码")); }
QString S::security_code_step_2() const { return Intl::message(QStringLiteral("security_code_step_2"), QStringLiteral("2.验证新密码")); }
QString S::security_code_step_error() const { return Intl::message(QStringLiteral("security_code_step_error"), QStringLiteral("请确保两次输入密码一致")); }
QString S::security_code_title() const { return Intl::message(QStringLiteral("security_code_title"), QStringLiteral("请输入安全密码来解锁")); }
QString S::security_code_verify_failed() const { return Intl::message(QStringLiteral("security_code_verify_failed"), QStringLiteral("密码错误，请重新输入")); }
QString S::security_protect_by_bio() const { return Intl::message(QStringLiteral("security_protect_by_bio"), QStringLiteral("指纹/面部解锁")); }
QString S::security_protect_by_both_hint() const { return Intl::message(QStringLiteral("security_protect_by_both_hint"), QStringLiteral("如果同时开启，则在人脸验证失败后，可输入数字密码；如果进入后台超过 1 分钟后重新打开，需要重新验证。")); }
QString S::security_protect_by_code() const { return Intl::message(QStringLiteral("security_protect_by_code"), QStringLiteral("数字密码")); }
QString S::security_protect_by_code_hint() const { return Intl::message(QStringLiteral("security_protect_by_code_hint"), QStringLiteral("When on, the app asks for your PIN when it opens and when you come back after more than a minute away.")); }
QString S::security_protect_by_none() const { return Intl::message(QStringLiteral("security_protect_by_none"), QStringLiteral("不设置")); }
QString S::security_protect_closed() const { return Intl::message(QStringLiteral("security_protect_closed"), QStringLiteral("安全验证已关闭")); }
QString S::security_protect_opened() const { return Intl::message(QStringLiteral("security_protect_opened"), QStringLiteral("安全验证已开启")); }
QString S::security_protect_save_failed() const { return Intl::message(QStringLiteral("security_protect_save_failed"), QStringLiteral("密码保护保存失败，已保留原来的设置，请确认磁盘空间充足后重试")); }
QString S::security_protect_title() const { return Intl::message(QStringLiteral("security_protect_title"), QStringLiteral("密码保护")); }
QString S::select_date() const { return Intl::message(QStringLiteral("select_date"), QStringLiteral("选择日期")); }
QString S::select_time() const { return Intl::message(QStringLiteral("select_time"), QStringLiteral("选择时间")); }
QString S::semantics_sort_by_money() const { return Intl::message(QStringLiteral("semantics_sort_by_money"), QStringLiteral("按金额排序")); }
QString S::semantics_sort_by_time() const { return Intl::message(QStringLiteral("semantics_sort_by_time"), QStringLiteral("按时间排序")); }
QString S::settings_expand_sub_list() const { return Intl::message(QStringLiteral("settings_expand_sub_list"), QStringLiteral("展开二级分类")); }
QString S::settings_expand_sub_list_hint() const { return Intl::message(QStringLiteral("settings_expand_sub_list_hint"), QStringLiteral("记账时，如果第一个分类有二级分类，则展开")); }
QString S::settings_save_failed() const { return Intl::message(QStringLiteral("settings_save_failed"), QStringLiteral("The setting could not be saved: make sure the disk has free space; it is saved as soon as there is room")); }
QString S::settings_screen_resolution() const { return Intl::message(QStringLiteral("settings_screen_resolution"), QStringLiteral("Screen resolution")); }
QString S::share_card_bill_count() const { return Intl::message(QStringLiteral("share_card_bill_count"), QStringLiteral("账单数量")); }
QString S::share_card_data() const { return Intl::message(QStringLiteral("share_card_data"), QStringLiteral("数据")); }
QString S::share_card_image_failed() const { return Intl::message(QStringLiteral("share_card_image_failed"), QStringLiteral("生成报告失败！")); }
QString S::share_card_max_category() const { return Intl::message(QStringLiteral("share_card_max_category"), QStringLiteral("支出最多")); }
QString S::share_card_max_spend() const { return Intl::message(QStringLiteral("share_card_max_spend"), QStringLiteral("最大一笔")); }
QString S::share_card_min_category() const { return Intl::message(QStringLiteral("share_card_min_category"), QStringLiteral("支出最少")); }
QString S::share_card_min_spend() const { return Intl::message(QStringLiteral("share_card_min_spend"), QStringLiteral("最小一笔")); }
QString S::share_card_record_daycount() const { return Intl::message(QStringLiteral("share_card_record_daycount"), QStringLiteral("全年累计记账")); }
QString S::share_card_reg_start_prefix() const { return Intl::message(QStringLiteral("share_card_reg_start_prefix"), QStringLiteral("从")); }
QString S::share_card_reg_start_prefix2() const { return Intl::message(QStringLiteral("share_card_reg_start_prefix2"), QStringLiteral("开始，我已经使用Velmora")); }
QString S::share_card_reg_start_suffix() const { return Intl::message(QStringLiteral("share_card_reg_start_suffix"), QStringLiteral("天啦！")); }
QString S::share_card_save_success() const { return Intl::message(QStringLiteral("share_card_save_success"), QStringLiteral("报告已保存到相册中")); }
QString S::share_card_save_success_pc() const { return Intl::message(QStringLiteral("share_card_save_success_pc"), QStringLiteral("报告已保存到电脑中")); }
QString S::share_card_title_year() const { return Intl::message(QStringLiteral("share_card_title_year"), QStringLiteral("年度报告")); }
QString S::share_card_type_poor() const { return Intl::message(QStringLiteral("share_card_type_poor"), QStringLiteral("入不敷出")); }
QString S::share_card_type_poor_hint() const { return Intl::message(QStringLiteral("share_card_type_poor_hint"), QStringLiteral("再接再厉")); }
QString S::share_card_type_rich() const { return Intl::message(QStringLiteral("share_card_type_rich"), QStringLiteral("年年有鱼")); }
QString S::share_card_type_rich_hint() const { return Intl::message(QStringLiteral("share_card_type_rich_hint"), QStringLiteral("攒钱达人")); }
QString S::share_card_type_zero() const { return Intl::message(QStringLiteral("share_card_type_zero"), QStringLiteral("平稳度日")); }
QString S::share_card_type_zero_hint() const { return Intl::message(QStringLiteral("share_card_type_zero_hint"), QStringLiteral("收支平衡")); }
QString S::share_card_year_entry() const { return Intl::message(QStringLiteral("share_card_year_entry"), QStringLiteral("年度报告")); }
QString S::signed_out_bills_add() const { return Intl::message(QStringLiteral("signed_out_bills_add"), QStringLiteral("Add to this account")); }
QString S::signed_out_bills_keep() const { return Intl::message(QStringLiteral("signed_out_bills_keep"), QStringLiteral("Keep on this device")); }
QString S::signed_out_bills_msg() const { return Intl::message(QStringLiteral("signed_out_bills_msg"), QStringLiteral("Add them to this account and sync them? Bills you don't add stay on this device and show again when you sign out.")); }
QString S::signed_out_bills_title() const { return Intl::message(QStringLiteral("signed_out_bills_title"), QStringLiteral("Bills recorded while signed out")); }
QString S::spend() const { return Intl::message(QStringLiteral("spend"), QStringLiteral("支出")); }
QString S::spend_real() const { return Intl::message(QStringLiteral("spend_real"), QStringLiteral("实际支出")); }
QString S::spend_short() const { return Intl::message(QStringLiteral("spend_short"), QStringLiteral("支")); }
QString S::start_clear_book() const { return Intl::message(QStringLiteral("start_clear_book"), QStringLiteral("开始清除")); }
QString S::start_clear_book_running() const { return Intl::message(QStringLiteral("start_clear_book_running"), QStringLiteral("Clearing the bills…")); }
QString S::starter_cate_bonus() const { return Intl::message(QStringLiteral("starter_cate_bonus"), QStringLiteral("Bonus")); }
QString S::starter_cate_daily() const { return Intl::message(QStringLiteral("starter_cate_daily"), QStringLiteral("Daily goods")); }
QString S::starter_cate_dining() const { return Intl::message(QStringLiteral("starter_cate_dining"), QStringLiteral("Dining")); }
QString S::starter_cate_education() const { return Intl::message(QStringLiteral("starter_cate_education"), QStringLiteral("Education")); }
QString S::starter_cate_fun() const { return Intl::message(QStringLiteral("starter_cate_fun"), QStringLiteral("Entertainment")); }
QString S::starter_cate_housing() const { return Intl::message(QStringLiteral("starter_cate_housing"), QStringLiteral("Housing")); }
QString S::starter_cate_investment() const { return Intl::message(QStringLiteral("starter_cate_investment"), QStringLiteral("Investments")); }
QString S::starter_cate_medical() const { return Intl::message(QStringLiteral("starter_cate_medical"), QStringLiteral("Medical")); }
QString S::starter_cate_other() const { return Intl::message(QStringLiteral("starter_cate_other"), QStringLiteral("Other")); }
QString S::starter_cate_phone() const { return Intl::message(QStringLiteral("starter_cate_phone"), QStringLiteral("Phone & internet")); }
QString S::starter_cate_salary() const { return Intl::message(QStringLiteral("starter_cate_salary"), QStringLiteral("Salary")); }
QString S::starter_cate_shopping() const { return Intl::message(QStringLiteral("starter_cate_shopping"), QStringLiteral("Shopping")); }
QString S::starter_cate_side_job() const { return Intl::message(QStringLiteral("starter_cate_side_job"), QStringLiteral("Side jobs")); }
QString S::starter_cate_transport() const { return Intl::message(QStringLiteral("starter_cate_transport"), QStringLiteral("Transport")); }
QString S::stat_max_bill_money() const { return Intl::message(QStringLiteral("stat_max_bill_money"), QStringLiteral("最大一笔")); }
QString S::stat_min_bill_money() const { return Intl::message(QStringLiteral("stat_min_bill_money"), QStringLiteral("最小一笔")); }
QString S::stat_title_category() const { return Intl::message(QStringLiteral("stat_title_category"), QStringLiteral("统计")); }
QString S::stat_title_custom() const { return Intl::message(QStringLiteral("stat_title_custom"), QStringLiteral("自定义筛选")); }
QString S::stat_title_daily() const { return Intl::message(QStringLiteral("stat_title_daily"), QStringLiteral("日收支统计")); }
QString S::stat_title_month() const { return Intl::message(QStringLiteral("stat_title_month"), QStringLiteral("月收支统计")); }
QString S::stat_title_preview() const { return Intl::message(QStringLiteral("stat_title_preview"), QStringLiteral("收支总览")); }
QString S::stat_title_spend_bar() const { return Intl::message(QStringLiteral("stat_title_spend_bar"), QStringLiteral("支出分布")); }
QString S::stat_title_table_daily() const { return Intl::message(QStringLiteral("stat_title_table_daily"), QStringLiteral("日报表")); }
QString S::stat_title_table_month() const { return Intl::message(QStringLiteral("stat_title_table_month"), QStringLiteral("月报表")); }
QString S::statistics_title() const { return Intl::message(QStringLiteral("statistics_title"), QStringLiteral("统计报表")); }
QString S::status_done() const { return Intl::message(QStringLiteral("status_done"), QStringLiteral("已完成")); }
QString S::status_error() const { return Intl::message(QStringLiteral("status_error"), QStringLiteral("错误")); }
QString S::status_ing() const { return Intl::message(QStringLiteral("status_ing"), QStringLiteral("进行中")); }
QString S::status_none() const { return Intl::message(QStringLiteral("status_none"), QStringLiteral("--")); }
QString S::status_suspend() const { return Intl::message(QStringLiteral("status_suspend"), QStringLiteral("已暂停")); }
QString S::str_book_type() const { return Intl::message(QStringLiteral("str_book_type"), QStringLiteral("账本类型")); }
QString S::str_edit() const { return Intl::message(QStringLiteral("str_edit"), QStringLiteral("修改")); }
QString S::str_type() const { return Intl::message(QStringLiteral("str_type"), QStringLiteral("类型")); }
QString S::target_asset() const { return Intl::message(QStringLiteral("target_asset"), QStringLiteral("转入账户")); }
QString S::theme_id_auto() const { return Intl::message(QStringLiteral("theme_id_auto"), QStringLiteral("System")); }
QString S::theme_id_dark() const { return Intl::message(QStringLiteral("theme_id_dark"), QStringLiteral("Dark")); }
QString S::theme_id_white() const { return Intl::message(QStringLiteral("theme_id_white"), QStringLiteral("Light")); }
QString S::thousands_switch() const { return Intl::message(QStringLiteral("thousands_switch"), QStringLiteral("金额千分位")); }
QString S::thousands_switch_hint() const { return Intl::message(QStringLiteral("thousands_switch_hint"), QStringLiteral("金额显示千分位，比如")); }
QString S::time() const { return Intl::message(QStringLiteral("time"), QStringLiteral("Time")); }
QString S::title_add_debt() const { return Intl::message(QStringLiteral("title_add_debt"), QStringLiteral("添加借入")); }
QString S::title_add_loan() const { return Intl::message(QStringLiteral("title_add_loan"), QStringLiteral("添加借出")); }
QString S::title_add_new_debtloan() const { return Intl::message(QStringLiteral("title_add_new_debtloan"), QStringLiteral("添加新债务")); }
QString S::title_append_debt() const { return Intl::message(QStringLiteral("title_append_debt"), QStringLiteral("追加借入")); }
QString S::title_append_loan() const { return Intl::message(QStringLiteral("title_append_loan"), QStringLiteral("追加借出")); }
QString S::title_bank_feedback() const { return Intl::message(QStringLiteral("title_bank_feedback"), QStringLiteral("缺失银行反馈")); }
QString S::title_book_add() const { return Intl::message(QStringLiteral("title_book_add"), QStringLiteral("新建账本")); }
QString S::title_book_add_hint() const { return Intl::message(QStringLiteral("title_book_add_hint"), QStringLiteral("创建新账本，分类默认由系统提供")); }
QString S::title_book_copy() const { return Intl::message(QStringLiteral("title_book_copy"), QStringLiteral("复制账本")); }
QString S::title_book_copy_hint() const { return Intl::message(QStringLiteral("title_book_copy_hint"), QStringLiteral("创建新账本，复制已有账本的分类、名称、封面图")); }
QString S::title_book_create_time() const { return Intl::message(QStringLiteral("title_book_create_time"), QStringLiteral("创建时间")); }
QString S::title_book_delete() const { return Intl::message(QStringLiteral("title_book_delete"), QStringLiteral("删除账本")); }
QString S::title_book_detail() const { return Intl::message(QStringLiteral("title_book_detail"), QStringLiteral("账本设置")); }
QString S::title_book_edit() const { return Intl::message(QStringLiteral("title_book_edit"), QStringLiteral("修改账本")); }
QString S::title_book_guide() const { return Intl::message(QStringLiteral("title_book_guide"), QStringLiteral("多账本使用指南")); }
QString S::title_book_hidden() const { return Intl::message(QStringLiteral("title_book_hidden"), QStringLiteral("已隐藏账本")); }
QString S::title_book_join() const { return Intl::message(QStringLiteral("title_book_join"), QStringLiteral("加入他人账本")); }
QString S::title_book_join_hint() const { return Intl::message(QStringLiteral("title_book_join_hint"), QStringLiteral("通过邀请码加入他人账本一起记账")); }
QString S::title_book_manage() const { return Intl::message(QStringLiteral("title_book_manage"), QStringLiteral("多账本")); }
QString S::title_book_new() const { return Intl::message(QStringLiteral("title_book_new"), QStringLiteral("新建账本")); }
QString S::title_book_select_type() const { return Intl::message(QStringLiteral("title_book_select_type"), QStringLiteral("选择账本类型")); }
QString S::title_choose_asset_type() const { return Intl::message(QStringLiteral("title_choose_asset_type"), QStringLiteral("选择资产类型")); }
QString S::title_choose_bank() const { return Intl::message(QStringLiteral("title_choose_bank"), QStringLiteral("选择银行")); }
QString S::title_choose_book() const { return Intl::message(QStringLiteral("title_choose_book"), QStringLiteral("选择账本")); }
QString S::title_choose_book_to_clear() const { return Intl::message(QStringLiteral("title_choose_book_to_clear"), QStringLiteral("选择要清除的账本")); }
QString S::title_choose_book_to_copy() const { return Intl::message(QStringLiteral("title_choose_book_to_copy"), QStringLiteral("选择要复制的账本")); }
QString S::title_clear_book() const { return Intl::message(QStringLiteral("title_clear_book"), QStringLiteral("清除的账本")); }
QString S::title_clear_book_end() const { return Intl::message(QStringLiteral("title_clear_book_end"), QStringLiteral("截止日期（包括此日）")); }
QString S::title_clear_book_start() const { return Intl::message(QStringLiteral("title_clear_book_start"), QStringLiteral("开始日期（包括此日）")); }
QString S::title_debt_account() const { return Intl::message(QStringLiteral("title_debt_account"), QStringLiteral("借入账户")); }
QString S::title_debt_incount() const { return Intl::message(QStringLiteral("title_debt_incount"), QStringLiteral("计入总借入")); }
QString S::title_debt_list() const { return Intl::message(QStringLiteral("title_debt_list"), QStringLiteral("借入管理")); }
QString S::title_debt_pay_image() const { return Intl::message(QStringLiteral("title_debt_pay_image"), QStringLiteral("还款凭证")); }
QString S::title_debtloan_add_image() const { return Intl::message(QStringLiteral("title_debtloan_add_image"), QStringLiteral("借据照片")); }
QString S::title_debtloan_append() const { return Intl::message(QStringLiteral("title_debtloan_append"), QStringLiteral("追加借款")); }
QString S::title_debtloan_date() const { return Intl::message(QStringLiteral("title_debtloan_date"), QStringLiteral("借款日期")); }
QString S::title_debtloan_finish() const { return Intl::message(QStringLiteral("title_debtloan_finish"), QStringLiteral("结束债务")); }
QString S::title_debtloan_finish_status() const { return Intl::message(QStringLiteral("title_debtloan_finish_status"), QStringLiteral("已结束")); }
QString S::title_debtloan_finished() const { return Intl::message(QStringLiteral("title_debtloan_finished"), QStringLiteral("已结束债务")); }
QString S::title_debtloan_left_get_amount() const { return Intl::message(QStringLiteral("title_debtloan_left_get_amount"), QStringLiteral("剩余待收")); }
QString S::title_debtloan_left_pay_amount() const { return Intl::message(QStringLiteral("title_debtloan_left_pay_amount"), QStringLiteral("剩余待还")); }
QString S::title_debtloan_money() const { return Intl::message(QStringLiteral("title_debtloan_money"), QStringLiteral("借款金额")); }
QString S::title_debtloan_name() const { return Intl::message(QStringLiteral("title_debtloan_name"), QStringLiteral("借款人名称")); }
QString S::title_debtloan_payed_amount() const { return Intl::message(QStringLiteral("title_debtloan_payed_amount"), QStringLiteral("已还金额")); }
QString S::title_debtloan_total_amount() const { return Intl::message(QStringLiteral("title_debtloan_total_amount"), QStringLiteral("借款总额")); }
QString S::title_edit_bill() const { return Intl::message(QStringLiteral("title_edit_bill"), QStringLiteral("修改账单")); }
QString S::title_edit_debtloan() const { return Intl::message(QStringLiteral("title_edit_debtloan"), QStringLiteral("修改债务")); }
QString S::title_edit_debtloan_bill() const { return Intl::message(QStringLiteral("title_edit_debtloan_bill"), QStringLiteral("修改债务账单")); }
QString S::title_help() const { return Intl::message(QStringLiteral("title_help"), QStringLiteral("Help")); }
QString S::title_lixi_income_money() const { return Intl::message(QStringLiteral("title_lixi_income_money"), QStringLiteral("利息收入（可不填）")); }
QString S::title_lixi_outcome_money() const { return Intl::message(QStringLiteral("title_lixi_outcome_money"), QStringLiteral("利息支出（可不填）")); }
QString S::title_loan_account() const { return Intl::message(QStringLiteral("title_loan_account"), QStringLiteral("借出账户")); }
QString S::title_loan_incount() const { return Intl::message(QStringLiteral("title_loan_incount"), QStringLiteral("计入总借出")); }
QString S::title_loan_list() const { return Intl::message(QStringLiteral("title_loan_list"), QStringLiteral("借出管理")); }
QString S::title_loan_pay_image() const { return Intl::message(QStringLiteral("title_loan_pay_image"), QStringLiteral("收款凭证")); }
QString S::title_member_stat() const { return Intl::message(QStringLiteral("title_member_stat"), QStringLiteral("成员统计")); }
QString S::title_pay_date() const { return Intl::message(QStringLiteral("title_pay_date"), QStringLiteral("还款日期")); }
QString S::title_pay_debt() const { return Intl::message(QStringLiteral("title_pay_debt"), QStringLiteral("还款")); }
QString S::title_pay_debt_account() const { return Intl::message(QStringLiteral("title_pay_debt_account"), QStringLiteral("还款账户")); }
QString S::title_pay_debt_date() const { return Intl::message(QStringLiteral("title_pay_debt_date"), QStringLiteral("还款日期")); }
QString S::title_pay_loa_account() const { return Intl::message(QStringLiteral("title_pay_loa_account"), QStringLiteral("收款账户")); }
QString S::title_pay_loan() const { return Intl::message(QStringLiteral("title_pay_loan"), QStringLiteral("收款")); }
QString S::title_pay_loan_date() const { return Intl::message(QStringLiteral("title_pay_loan_date"), QStringLiteral("收款日期")); }
QString S::title_pay_money() const { return Intl::message(QStringLiteral("title_pay_money"), QStringLiteral("还款金额")); }
QString S::title_settings_about() const { return Intl::message(QStringLiteral("title_settings_about"), QStringLiteral("设置·关于")); }
QString S::title_theme() const { return Intl::message(QStringLiteral("title_theme"), QStringLiteral("Theme")); }
QString S::title_total_debt() const { return Intl::message(QStringLiteral("title_total_debt"), QStringLiteral("总借入")); }
QString S::title_total_loan() const { return Intl::message(QStringLiteral("title_total_loan"), QStringLiteral("总借出")); }
QString S::title_user_guide() const { return Intl::message(QStringLiteral("title_user_guide"), QStringLiteral("用户指南")); }
QString S::toast_alert_too_frequency() const { return Intl::message(QStringLiteral("toast_alert_too_frequency"), QStringLiteral("Please don't request frequently")); }
QString S::top_5() const { return Intl::message(QStringLiteral("top_5"), QStringLiteral("Top 5")); }
QString S::total() const { return Intl::message(QStringLiteral("total"), QStringLiteral("Total")); }
QString S::total_amount() const { return Intl::message(QStringLiteral("total_amount"), QStringLiteral("Total amount")); }
QString S::total_count() const { return Intl::message(QStringLiteral("total_count"), QStringLiteral("Total count")); }
QString S::total_income() const { return Intl::message(QStringLiteral("total_income"), QStringLiteral("总收入")); }
QString S::total_pure_income() const { return Intl::message(QStringLiteral("total_pure_income"), QStringLiteral("纯收入")); }
QString S::total_pure_spend() const { return Intl::message(QStringLiteral("total_pure_spend"), QStringLiteral("纯支出")); }
QString S::total_spend() const { return Intl::message(QStringLiteral("total_spend"), QStringLiteral("总支出")); }
QString S::tranfser() const { return Intl::message(QStringLiteral("tranfser"), QStringLiteral("转账")); }
QString S::tranfser_credit_simple() const { return Intl::message(QStringLiteral("tranfser_credit_simple"), QStringLiteral("还款")); }
QString S::tranfser_money() const { return Intl::message(QStringLiteral("tranfser_money"), QStringLiteral("转账金额")); }
QString S::transfee_panel_close_tips() const { return Intl::message(QStringLiteral("transfee_panel_close_tips"), QStringLiteral("关闭手续费输入框")); }
QString S::transfer_asset_can_not_same() const { return Intl::message(QStringLiteral("transfer_asset_can_not_same"), QStringLiteral("转入和转出资产不能相同")); }
QString S::transfer_choose_in_asset() const { return Intl::message(QStringLiteral("transfer_choose_in_asset"), QStringLiteral("选择转入账户")); }
QString S::transfer_choose_out_asset() const { return Intl::message(QStringLiteral("transfer_choose_out_asset"), QStringLiteral("选择转出账户")); }
QString S::transfer_huankuan_tips() const { return Intl::message(QStringLiteral("transfer_huankuan_tips"), QStringLiteral("当转入账户是信用卡时，会默认为还款，也可以去掉勾选 \"信用卡还款\"，改为转账")); }
QString S::transfer_in() const { return Intl::message(QStringLiteral("transfer_in"), QStringLiteral("转入")); }
QString S::transfer_in_real() const { return Intl::message(QStringLiteral("transfer_in_real"), QStringLiteral("实际转入")); }
QString S::transfer_mark_as_huankuan() const { return Intl::message(QStringLiteral("transfer_mark_as_huankuan"), QStringLiteral("标记为还款")); }
QString S::transfer_mark_as_huankuan_hint() const { return Intl::message(QStringLiteral("transfer_mark_as_huankuan_hint"), QStringLiteral("转入账户是信用卡，则默认将此记录作为还款")); }
QString S::transfer_out() const { return Intl::message(QStringLiteral("transfer_out"), QStringLiteral("转出")); }
QString S::transfer_out_real() const { return Intl::message(QStringLiteral("transfer_out_real"), QStringLiteral("实际转出")); }
QString S::unbind_email() const { return Intl::message(QStringLiteral("unbind_email"), QStringLiteral("解绑邮箱")); }
QString S::unbind_email_msg() const { return Intl::message(QStringLiteral("unbind_email_msg"), QStringLiteral("确定要解除绑定邮箱吗？以后将不能通过邮箱登录此账户")); }
QString S::unbind_phone() const { return Intl::message(QStringLiteral("unbind_phone"), QStringLiteral("解绑手机")); }
QString S::unbind_phone_msg() const { return Intl::message(QStringLiteral("unbind_phone_msg"), QStringLiteral("确定要解绑手机吗？从新版本开始，已经停止绑定手机号码功能，解绑后将不能再绑定手机号")); }
QString S::unbind_weixin_msg() const { return Intl::message(QStringLiteral("unbind_weixin_msg"), QStringLiteral("确定要解除绑定微信吗？以后将不能通过微信直接登录此账户")); }
QString S::upgrade_download() const { return Intl::message(QStringLiteral("upgrade_download"), QStringLiteral("立即更新")); }
QString S::upgrade_ignore() const { return Intl::message(QStringLiteral("upgrade_ignore"), QStringLiteral("暂不更新")); }
QString S::upgrade_title() const { return Intl::message(QStringLiteral("upgrade_title"), QStringLiteral("新版本来临！")); }
QString S::upload_image() const { return Intl::message(QStringLiteral("upload_image"), QStringLiteral("+ 上传图片")); }
QString S::upload_image_failed() const { return Intl::message(QStringLiteral("upload_image_failed"), QStringLiteral("The picture could not be uploaded, please try again later")); }
QString S::upload_image_refused() const { return Intl::message(QStringLiteral("upload_image_refused"), QStringLiteral("The picture server refused this picture. Remove it and add it again.")); }
QString S::upload_image_tips() const { return Intl::message(QStringLiteral("upload_image_tips"), QStringLiteral("为确保软件的正常运行，请勿上传涉及 色情、政治、暴力 等任何违规内容的图片，否则，我们将会进行封号处理")); }
QString S::upload_image_unreachable() const { return Intl::message(QStringLiteral("upload_image_unreachable"), QStringLiteral("The picture could not be uploaded: the picture server cannot be reached. Remove it and add it again.")); }
QString S::upload_image_unreadable() const { return Intl::message(QStringLiteral("upload_image_unreadable"), QStringLiteral("The picture could not be read and was not uploaded. Remove it and add it again.")); }
QString S::vibrate_switch() const { return Intl::message(QStringLiteral("vibrate_switch"), QStringLiteral("按键震动")); }
QString S::weekly_hide_hint() const { return Intl::message(QStringLiteral("weekly_hide_hint"), QStringLiteral("可在设置页重新开启")); }
QString S::weekly_stat_range() const { return Intl::message(QStringLiteral("weekly_stat_range"), QStringLiteral("显示范围")); }
QString S::weekly_stat_title_latest7days_balance() const { return Intl::message(QStringLiteral("weekly_stat_title_latest7days_balance"), QStringLiteral("最近七日结余")); }
QString S::weekly_stat_title_latest7days_income() const { return Intl::message(QStringLiteral("weekly_stat_title_latest7days_income"), QStringLiteral("最近七日收入")); }
QString S::weekly_stat_title_latest7days_short() const { return Intl::message(QStringLiteral("weekly_stat_title_latest7days_short"), QStringLiteral("最近七日")); }
QString S::weekly_stat_title_latest7days_spend() const { return Intl::message(QStringLiteral("weekly_stat_title_latest7days_spend"), QStringLiteral("最近七日支出")); }
QString S::weekly_stat_title_none() const { return Intl::message(QStringLiteral("weekly_stat_title_none"), QStringLiteral("不显示")); }
QString S::weekly_stat_title_setting() const { return Intl::message(QStringLiteral("weekly_stat_title_setting"), QStringLiteral("首页显示本周汇总")); }
QString S::weekly_stat_title_week_balance() const { return Intl::message(QStringLiteral("weekly_stat_title_week_balance"), QStringLiteral("本周结余")); }
QString S::weekly_stat_title_week_income() const { return Intl::message(QStringLiteral("weekly_stat_title_week_income"), QStringLiteral("本周收入")); }
QString S::weekly_stat_title_week_short() const { return Intl::message(QStringLiteral("weekly_stat_title_week_short"), QStringLiteral("本周")); }
QString S::weekly_stat_title_week_spend() const { return Intl::message(QStringLiteral("weekly_stat_title_week_spend"), QStringLiteral("本周支出")); }
QString S::weekly_stat_type() const { return Intl::message(QStringLiteral("weekly_stat_type"), QStringLiteral("数据类型")); }
QString S::zhaiwu_can_not_edit() const { return Intl::message(QStringLiteral("zhaiwu_can_not_edit"), QStringLiteral("债务记录无法编辑，若有需要，请删除后重新添加")); }
QString S::zhaiwu_debt() const { return Intl::message(QStringLiteral("zhaiwu_debt"), QStringLiteral("债务-借入")); }
QString S::zhaiwu_hunakuan() const { return Intl::message(QStringLiteral("zhaiwu_hunakuan"), QStringLiteral("债务-还款")); }
QString S::zhaiwu_lixi_income() const { return Intl::message(QStringLiteral("zhaiwu_lixi_income"), QStringLiteral("债务-利息收入")); }
QString S::zhaiwu_lixi_outcome() const { return Intl::message(QStringLiteral("zhaiwu_lixi_outcome"), QStringLiteral("债务-利息支出")); }
QString S::zhaiwu_loan() const { return Intl::message(QStringLiteral("zhaiwu_loan"), QStringLiteral("债务-借出")); }
QString S::zhaiwu_shoukuan() const { return Intl::message(QStringLiteral("zhaiwu_shoukuan"), QStringLiteral("债务-收款")); }
