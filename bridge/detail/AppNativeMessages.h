/*
 * Describes each host call as constant data, so that a wrapper's behaviour follows from four
 * choices: how it is sent, how the answer is read, where it is sent and what stands in for the
 * answer elsewhere. The choices depend on each other: block replies need a form that can register
 * a block, and a typed reader needs a synchronous one. A new message needs both a record in msg
 * and a pointer in kHostMessages; a record left out of the list still compiles, but a walk over
 * the list does not see it.
 */
#pragma once
// The host messages that `AppNativeCommunicatorExtension` sends, one record each: the message name, the
// call form, how the reply is read and on which platforms the message is sent. The wrappers are one line
// each over these records; tests walk the list to check that every message is covered. Internal to the
// bridge and its tests.
#include <array>
#include <cstdint>
#include <string_view>

namespace NV::Third::Native::detail {

// Decides where the answer comes from and what a missing owner does. The synchronous forms answer
// in the call itself, while the block forms answer later through a callback tied to the life of
// go.
enum class CallForm {
  kSync,           // parameter list, then `QuickCallNative`
  kSyncEmptyText,  // synchronous with the empty parameter text instead of a list
  // Without go the host still acts on the message, but there is no block id through which a reply
  // could reach the caller.
  kBlock,          // a one-shot block owned by `go`; without `go` sent with no block
  kBlockIfOwner,   // the same, but nothing is sent without `go`
  // Needs a block whose once flag is false. create_block hands out blocks with once set to true,
  // so the flag has to be cleared before add_block; otherwise the first reply would retire the id
  // and later ones would be ignored.
  kKept,           // a block that answers every reply until `go` dies; nothing is sent without `go`
  kNoOwner,        // always sent with no block: the completion never runs
};

// The kinds from kText to kNode read the value of a synchronous reply, and those from kRaw on
// describe what a block's callback gets. Among the synchronous kinds the choice also settles a
// missing reply: raise, answer nothing, or answer false.
enum class ReplyRead {
  kNone,         // the reply is ignored
  kText,         // value as text; no reply raises `NoNativeReplyError`
  kTextOrNull,   // value as text; no reply answers nothing
  kInt32,        // value as int32; no reply raises
  kInt64,        // value as int64; no reply raises
  kBool,         // value as bool; no reply raises
  // False therefore has two meanings, a host that said no and a host that did not reply; use kBool
  // where the caller must tell them apart.
  kBoolOrFalse,  // value as bool; no reply answers false
  kNode,         // the value node; no reply answers nothing
  kRaw,          // block reply text handed to the callback unchanged
  // A reply that is the JSON literal null also arrives as null, so the callback cannot tell it
  // from text that failed to parse.
  kParsed,       // block reply parsed as JSON (null when it is not JSON) for the callback
  // For example, a "code" of 0 is a success and a "code" of 5 is a failure, whatever "message"
  // says.
  kAccount,      // block reply {"code", "message"[, "domain"]}: success when "code" reads 0
  kAnyReply,     // any block reply runs the callback
};

// A closed gate means the message is not sent at all, so the host sees nothing and no reply can
// follow.
enum class Gate {
  kAlways,
  kIPhoneOnly,
  kAndroidOnly,
  // Sent only from a desktop tool; a device build answers `closedAnswer` itself.
  kComputerOnly,
};

// An aggregate filled by position: name, form, read, gate, closedAnswer. Trailing fields may be
// left out and take their defaults, but a later one cannot be given without those before it.
// Reordering the fields would break the records below. closedAnswer is a number, so it can serve
// the integer and bool readers but has nothing to offer a text or node reader; a gated record of
// those kinds would need another rule.
struct HostMessage {
  std::string_view name;
  CallForm form = CallForm::kSync;
  ReplyRead read = ReplyRead::kNone;
  Gate gate = Gate::kAlways;
  // What a typed reader answers while the gate is closed.
  std::int64_t closedAnswer = 0;
};

namespace msg {
using enum CallForm;
using enum ReplyRead;
using enum Gate;

// Environment, keys and device.
inline constexpr HostMessage get_environment{"get_environment", kSyncEmptyText, kNode};
// The three key messages share one reading, so a host that does not reply raises instead of
// yielding an empty key.
inline constexpr HostMessage nuko_key{"nuko_key", kSync, kText};
inline constexpr HostMessage nuko_key_p1{"nuko_key_p1", kSync, kText};
inline constexpr HostMessage nuko_key_p1_p2{"nuko_key_p1_p2", kSync, kText};
inline constexpr HostMessage app_region{"app_region", kSync, kText};
inline constexpr HostMessage date_string_with_system_timezone{"date_string_with_system_timezone", kSync,
                                                              kText};
// Read as 64 bits because an int32 ends at 2147483647; a larger value would not survive the
// narrower reading.
inline constexpr HostMessage current_server_time{"current_server_time", kSync, kInt64};
// On a device build the gate is closed, so the reader returns 1000000 without a call to the host.
// Code that compares free space there is comparing with this constant, not with a measurement.
inline constexpr HostMessage device_free_space{"device_free_space", kSync, kInt64, kComputerOnly, 1000000};
inline constexpr HostMessage get_folders_size{"get_folders_size", kSync, kInt64};
// With only a name given, the record is a synchronous call on every platform whose reply is
// ignored. The other name-only records below behave the same way.
inline constexpr HostMessage pasteboard_text{"pasteboard_text"};
inline constexpr HostMessage show_toast{"show_toast"};
inline constexpr HostMessage show_debug_alert_view{"show_debug_alert_view"};
// With kNone there is no answer to supply, so on other platforms the call simply has no effect and
// closedAnswer is not used.
inline constexpr HostMessage keep_app_alive{"keep_app_alive", kSync, kNone, kIPhoneOnly};
inline constexpr HostMessage main_page_did_show{"main_page_did_show", kSync, kNone, kAndroidOnly};
inline constexpr HostMessage client_begin_restart_action{"client_begin_restart_action"};
// The reply text reaches the callback unparsed, so any structure in it is for the callback to
// read.
inline constexpr HostMessage app_show_launch_view{"app_show_launch_view", kBlock, kRaw};
inline constexpr HostMessage show_native_launcher_view{"show_native_launcher_view", kBlock, kRaw};
inline constexpr HostMessage get_alternate_icon_name{"get_alternate_icon_name", kSync, kText};
// kRaw has no effect together with kNoOwner: no block is registered, so a completion passed by the
// caller is never run. Nothing may be made to wait for it.
inline constexpr HostMessage set_alternate_icon_name{"set_alternate_icon_name", kNoOwner, kRaw};
// Account.
inline constexpr HostMessage login{"login", kBlock, kAccount};
// Unlike login, this takes no block, so the caller gets no result from it.
inline constexpr HostMessage logout{"logout"};
// A returned 0 is a real answer from the host, because a missing reply raises instead.
inline constexpr HostMessage login_state{"login_state", kSync, kInt32};
// These account queries answer nothing when the host does not reply, so callers must check for a
// missing node before reading fields from it.
inline constexpr HostMessage get_login_info{"get_login_info", kSync, kNode};
inline constexpr HostMessage get_user_info{"get_user_info", kSync, kNode};
inline constexpr HostMessage current_account{"current_account", kSync, kNode};
inline constexpr HostMessage last_account{"last_account", kSync, kNode};
// One-shot like login: a second reply carrying the same block id finds no active block and is
// dropped.
inline constexpr HostMessage refresh_user_info{"refresh_user_info", kBlock, kAccount};
inline constexpr HostMessage fetch_user_status{"fetch_user_status", kBlock, kAccount};
// The synchronous counterpart of fetch_user_status: it returns a plain number at once, with no
// "code" or "message" to check.
inline constexpr HostMessage user_status{"user_status", kSync, kInt32};
inline constexpr HostMessage register_message{"register_message", kSync, kNode};
inline constexpr HostMessage error_message_for_domain{"error_message_for_domain", kSync, kText};
// Analytics and crash reports.
inline constexpr HostMessage log_action{"log_action"};
inline constexpr HostMessage bugly_report_error{"bugly_report_error"};
// A/B configuration.
inline constexpr HostMessage get_ab_config_with_block{"get_ab_config_with_block"};
// Ignoring the reply means a host that did not take the configuration goes unnoticed here.
inline constexpr HostMessage set_ab_config{"set_ab_config"};
// A device build answers 80 without asking the host; only a desktop tool gets the host's own
// number.
inline constexpr HostMessage get_abtest_group_id{"get_abtest_group_id", kSync, kInt32, kComputerOnly, 80};
// Permissions and photos.
inline constexpr HostMessage authorization_status_for_photo{"authorization_status_for_photo", kSync, kInt32};
// The status queries are synchronous and need no owner, unlike the request messages below.
inline constexpr HostMessage authorization_status_for_photo_add_only{
    "authorization_status_for_photo_add_only", kSync, kInt32};
inline constexpr HostMessage authorization_status_for_camera{"authorization_status_for_camera", kSync,
                                                             kInt32};
inline constexpr HostMessage authorization_status_for_audio{"authorization_status_for_audio", kSync, kInt32};
// Without go nothing is sent, so no request is made whose outcome nobody could receive. A caller
// that passes no owner gets neither a request nor a callback.
inline constexpr HostMessage request_authorization_status_for_photo{"request_authorization_status_for_photo",
                                                                    kBlockIfOwner, kRaw};
inline constexpr HostMessage request_authorization_status_for_photo_add_only{
    "request_authorization_status_for_photo_add_only", kBlockIfOwner, kRaw};
inline constexpr HostMessage request_authorization_status_for_camera{
    "request_authorization_status_for_camera", kBlockIfOwner, kRaw};
inline constexpr HostMessage request_authorization_status_for_audio{"request_authorization_status_for_audio",
                                                                    kBlockIfOwner, kRaw};
inline constexpr HostMessage show_setting_alert_view{"show_setting_alert_view", kBlockIfOwner, kRaw};
// The owner is required here as well: without go the image is not passed to the host.
inline constexpr HostMessage save_image{"save_image", kBlockIfOwner, kRaw};
// Web pages, app stores and other apps.
inline constexpr HostMessage show_webview_with_url_and_direction{"show_webview_with_url_and_direction"};
// The arrival of a reply is the signal, and its text is not examined. Without go the message is
// still sent, but that signal is lost.
inline constexpr HostMessage show_webview_with_url_and_nav_config{"show_webview_with_url_and_nav_config",
                                                                  kBlock, kAnyReply};
inline constexpr HostMessage preload_webview_with_url{"preload_webview_with_url"};
inline constexpr HostMessage hide_all_web_view{"hide_all_web_view"};
// Raises when there is no reply, whereas the privacy and terms texts below answer nothing; callers
// of the two groups need different handling.
inline constexpr HostMessage feedback_url_with_extra{"feedback_url_with_extra", kSync, kText};
inline constexpr HostMessage show_privacy_center_with_user_info{"show_privacy_center_with_user_info"};
// Callers must cope with an absent text here, which is not the same as an empty one.
inline constexpr HostMessage privacy_center_title{"privacy_center_title", kSync, kTextOrNull};
inline constexpr HostMessage privacy_url{"privacy_url", kSync, kTextOrNull};
inline constexpr HostMessage terms_url{"terms_url", kSync, kTextOrNull};
inline constexpr HostMessage privacy_url_with_overseas{"privacy_url_with_overseas", kSync, kTextOrNull};
inline constexpr HostMessage terms_url_with_overseas{"terms_url_with_overseas", kSync, kTextOrNull};
inline constexpr HostMessage privacy_url_title{"privacy_url_title", kSync, kTextOrNull};
inline constexpr HostMessage terms_url_title{"terms_url_title", kSync, kTextOrNull};
inline constexpr HostMessage is_display_business_webview{"is_display_business_webview", kSync, kBool};
inline constexpr HostMessage open_url{"open_url"};
// A missing reply counts as "cannot open". can_open_app below is stricter and raises in that case.
inline constexpr HostMessage can_open_url{"can_open_url", kSync, kBoolOrFalse};
inline constexpr HostMessage can_open_app{"can_open_app", kSync, kBool};
inline constexpr HostMessage open_app{"open_app", kSync, kBool};
inline constexpr HostMessage open_app_store_to_app{"open_app_store_to_app"};
inline constexpr HostMessage open_app_store_to_app_page{"open_app_store_to_app_page"};
inline constexpr HostMessage open_app_store_to_app_with_ppid{"open_app_store_to_app_with_ppid"};
// Sent without a block like set_alternate_icon_name, so its completion does not run either.
inline constexpr HostMessage open_inner_app_store_to_app{"open_inner_app_store_to_app", kNoOwner, kRaw};
inline constexpr HostMessage open_current_app_store{"open_current_app_store"};
inline constexpr HostMessage open_app_preference{"open_app_preference"};
inline constexpr HostMessage show_app_store_comments{"show_app_store_comments"};
inline constexpr HostMessage show_zan{"show_zan"};
inline constexpr HostMessage show_in_app_review{"show_in_app_review"};
inline constexpr HostMessage check_recommend_apps_status_with_block{"check_recommend_apps_status_with_block",
                                                                    kBlock, kRaw};
// The one record with a kept block: the same callback may run many times, so it must not assume a
// single call or release what later calls need. The block goes when go dies. On device builds the
// message is not sent and the callback gets no replies.
inline constexpr HostMessage show_recommend_view_with_selected_and_hide_block{
    "show_recommend_view_with_selected_and_hide_block", kKept, kRaw, kComputerOnly};
// Shares the desktop gate of the recommend view, as do the hide and open-store messages, so on a
// device none of this group reaches the host.
inline constexpr HostMessage handle_selected_app{"handle_selected_app", kSync, kNone, kComputerOnly};
inline constexpr HostMessage hide_recommend_view{"hide_recommend_view", kSync, kNone, kComputerOnly};
inline constexpr HostMessage handle_selected_app_open_store_in_app{"handle_selected_app_open_store_in_app",
                                                                   kSync, kNone, kComputerOnly};
// Adverts.
inline constexpr HostMessage is_support_show_ad{"is_support_show_ad", kSync, kBool};
inline constexpr HostMessage is_show_banner_ad{"is_show_banner_ad", kSync, kBool};
// The messages from here to hide_banner_ad share one shape: one reply, parsed before the callback
// sees it. Each callback must accept null, which is what a reply that is not JSON becomes.
inline constexpr HostMessage get_ad_platform_list{"get_ad_platform_list", kBlock, kParsed};
inline constexpr HostMessage get_ad_id_info{"get_ad_id_info", kBlock, kParsed};
inline constexpr HostMessage get_ad_show_rule{"get_ad_show_rule", kBlock, kParsed};
inline constexpr HostMessage get_rewarded_ad_config{"get_rewarded_ad_config", kBlock, kParsed};
inline constexpr HostMessage preload_ad{"preload_ad", kBlock, kParsed};
// The block is retired by its first reply, so a host that reported several stages under one id
// would have only the first delivered.
inline constexpr HostMessage show_ad{"show_ad", kBlock, kParsed};
inline constexpr HostMessage show_banner_ad{"show_banner_ad", kBlock, kParsed};
inline constexpr HostMessage hide_banner_ad{"hide_banner_ad", kBlock, kParsed};
// Downloads.
inline constexpr HostMessage add_simple_download_task{"add_simple_download_task"};
// No block is registered, so progress cannot come back as a reply; download reports enter the
// queue through AddDownLoadProgressInfo.
inline constexpr HostMessage add_download_task_for_url{"add_download_task_for_url"};
inline constexpr HostMessage clear_download_task_for_url{"clear_download_task_for_url"};
inline constexpr HostMessage clear_all_download_tasks{"clear_all_download_tasks"};
// Sound and network state.
inline constexpr HostMessage play_audio_with_url{"play_audio_with_url", kBlock, kRaw};
// The callback depends on go staying alive: once the owner's handler is dropped, a late reply
// finds no block and is ignored.
inline constexpr HostMessage play_audio_at_path{"play_audio_at_path", kBlock, kRaw};
inline constexpr HostMessage stop_current_audio_player{"stop_current_audio_player"};
// Off iPhone the host is not asked and the answer is 0, which is false for a bool reader. A false
// result there does not mean that the host refused.
inline constexpr HostMessage set_audio_session{"set_audio_session", kSync, kBool, kIPhoneOnly, 0};
inline constexpr HostMessage reset_audio_category{"reset_audio_category"};
// The three network readings raise when the host does not reply, so a missing answer cannot pass
// for a status of 0.
inline constexpr HostMessage current_network_status{"current_network_status", kSync, kInt32};
inline constexpr HostMessage previous_network_status{"previous_network_status", kSync, kInt32};
inline constexpr HostMessage network_error_status{"network_error_status", kSync, kInt32};
// The call's own reply is ignored; host messages arrive separately through AddNormalNotification,
// by name and without a block id.
inline constexpr HostMessage regist_system_notification{"regist_system_notification"};
}  // namespace msg

// Every message above, in table order.
inline constexpr std::array kHostMessages = {
    &msg::get_environment,
    &msg::nuko_key,
    &msg::nuko_key_p1,
    &msg::nuko_key_p1_p2,
    &msg::app_region,
    &msg::date_string_with_system_timezone,
    &msg::current_server_time,
    &msg::device_free_space,
    &msg::get_folders_size,
    &msg::pasteboard_text,
    &msg::show_toast,
    &msg::show_debug_alert_view,
    &msg::keep_app_alive,
    &msg::main_page_did_show,
    &msg::client_begin_restart_action,
    &msg::app_show_launch_view,
    &msg::show_native_launcher_view,
    &msg::get_alternate_icon_name,
    &msg::set_alternate_icon_name,
    &msg::login,
    &msg::logout,
    &msg::login_state,
    &msg::get_login_info,
    &msg::get_user_info,
    &msg::current_account,
    &msg::last_account,
    &msg::refresh_user_info,
    &msg::fetch_user_status,
    &msg::user_status,
    &msg::register_message,
    &msg::error_message_for_domain,
    &msg::log_action,
    &msg::bugly_report_error,
    &msg::get_ab_config_with_block,
    &msg::set_ab_config,
    &msg::get_abtest_group_id,
    &msg::authorization_status_for_photo,
    &msg::authorization_status_for_photo_add_only,
    &msg::authorization_status_for_camera,
    &msg::authorization_status_for_audio,
    &msg::request_authorization_status_for_photo,
    &msg::request_authorization_status_for_photo_add_only,
    &msg::request_authorization_status_for_camera,
    &msg::request_authorization_status_for_audio,
    &msg::show_setting_alert_view,
    &msg::save_image,
    &msg::show_webview_with_url_and_direction,
    &msg::show_webview_with_url_and_nav_config,
    &msg::preload_webview_with_url,
    &msg::hide_all_web_view,
    &msg::feedback_url_with_extra,
    &msg::show_privacy_center_with_user_info,
    &msg::privacy_center_title,
    &msg::privacy_url,
    &msg::terms_url,
    &msg::privacy_url_with_overseas,
    &msg::terms_url_with_overseas,
    &msg::privacy_url_title,
    &msg::terms_url_title,
    &msg::is_display_business_webview,
    &msg::open_url,
    &msg::can_open_url,
    &msg::can_open_app,
    &msg::open_app,
    &msg::open_app_store_to_app,
    &msg::open_app_store_to_app_page,
    &msg::open_app_store_to_app_with_ppid,
    &msg::open_inner_app_store_to_app,
    &msg::open_current_app_store,
    &msg::open_app_preference,
    &msg::show_app_store_comments,
    &msg::show_zan,
    &msg::show_in_app_review,
    &msg::check_recommend_apps_status_with_block,
    &msg::show_recommend_view_with_selected_and_hide_block,
    &msg::handle_selected_app,
    &msg::hide_recommend_view,
    &msg::handle_selected_app_open_store_in_app,
    &msg::is_support_show_ad,
    &msg::is_show_banner_ad,
    &msg::get_ad_platform_list,
    &msg::get_ad_id_info,
    &msg::get_ad_show_rule,
    &msg::get_rewarded_ad_config,
    &msg::preload_ad,
    &msg::show_ad,
    &msg::show_banner_ad,
    &msg::hide_banner_ad,
    &msg::add_simple_download_task,
    &msg::add_download_task_for_url,
    &msg::clear_download_task_for_url,
    &msg::clear_all_download_tasks,
    &msg::play_audio_with_url,
    &msg::play_audio_at_path,
    &msg::stop_current_audio_player,
    &msg::set_audio_session,
    &msg::reset_audio_category,
    &msg::current_network_status,
    &msg::previous_network_status,
    &msg::network_error_status,
    &msg::regist_system_notification,
};

}  // namespace NV::Third::Native::detail
