#pragma once
// The error texts of download tasks and missions: "error_code:{0},message:{1},url:{2}", with the fixed
// codes and message forms below. Internal to towns/.
#include <initializer_list>
#include <string>
#include <string_view>

namespace NV::GameLobby::detail {

// Codes and message forms; {n} is replaced by the n-th argument of `FormatMessage`.
inline constexpr std::string_view kTaskFailedCode = "C19101";
inline constexpr std::string_view kTaskFailedMessage = "用户强制取消任务:{0}";
inline constexpr std::string_view kTaskFailedPlace = "无";
inline constexpr std::string_view kNoUrlCode = "C19203";
inline constexpr std::string_view kNoUrlMessage = "任务没有设置URL无法开始:{0}";
inline constexpr std::string_view kMissingFileCode = "C19301";
inline constexpr std::string_view kMissingFileMessage = "下载路径:{0}";
inline constexpr std::string_view kMoveFailedCode = "C19304";
inline constexpr std::string_view kMoveFailedMessage = "从{0}到{1}移动失败";
inline constexpr std::string_view kMoveFailedPlace = "文件操作";
inline constexpr std::string_view kDigestMismatchCode = "C19315";
inline constexpr std::string_view kDigestMismatchMessage = "下载路径:{0},需要:{1},实际:{2}";
// A finished file whose length is not the one its head states (the package zip, single resource files).
inline constexpr std::string_view kSizeMismatchCode = "C19316";
inline constexpr std::string_view kSizeMismatchMessage = "下载路径:{0},需要大小:{1},实际大小:{2}";
// A package that arrived whole but could not be unpacked and installed (damaged, too large, no room).
inline constexpr std::string_view kUnpackFailedCode = "C19401";
inline constexpr std::string_view kUnpackFailedMessage = "安装包解压失败:{0},原因:{1}";
inline constexpr std::string_view kUnpackFailedPlace = "安装";

// Fixed log texts.
inline constexpr std::string_view kReportTimeoutLog = "请求回调超时,任务失败！";
inline constexpr std::string_view kPausedLog = "下载被暂停";
inline constexpr std::string_view kDigestMismatchLog = "文件MD5不匹配，尝试重新去下载:{0}";

// `form` with each "{n}" replaced by `args[n]`; a placeholder without an argument stays as written.
std::string FormatMessage(std::string_view form, std::initializer_list<std::string_view> args);
// "error_code:{0},message:{1},url:{2}".
std::string FormatError(std::string_view code, std::string_view message, std::string_view url);

}  // namespace NV::GameLobby::detail
