/*
 * Answers a host message by name. A table maps each name to a small function that builds the reply
 * from the parsed parameters; `DefaultReply` finds that function and runs it, and
 * `DefaultReplyMessages` lists the names. The functions use `Value` for a synchronous reply or
 * `Block` for a block reply, and two of them queue a host message to follow. The table is built
 * once but holds functions, not texts, so the settings and the clock are read at each call.
 */
#include "platform/host/default_replies.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/engine/settings.h"

namespace host {
namespace {

using nlohmann::json;
using Make = std::function<DefaultReplyText(const json& params)>;

// Fills the synchronous reply and leaves the block unset: `Value(0)` gives {"value":0} and no
// block text.
DefaultReplyText Value(const json& value) {
  return {json{{"value", value}}.dump(), std::nullopt, {}};
}
// The counterpart of `Value`: the synchronous reply stays "". An empty object is still an answer,
// since it sets the block to "{}" instead of leaving it unset.
DefaultReplyText Block(const json& reply) {
  return {"", reply.dump(), {}};
}

// A string parameter, or "" when it is absent or of another type: for ["a",5], index 0 gives "a",
// and 1 and 2 give "".
std::string Text(const json& params, std::size_t index) {
  if (!params.is_array() || index >= params.size() || !params[index].is_string()) return {};
  return params[index].get<std::string>();
}

// The host's own derivation of a key from a base key and one or two words: deterministic, 32 characters
// from [A-Za-z0-9] (a valid AES-256 key as UTF-8), and different for every input. The production host's
// derivation is its own; the lobby only relies on these properties. Inputs are length-prefixed so that
// ("ab","c") and ("a","bc") differ.
std::string DeriveKey(std::string_view message, const std::vector<std::string>& parts) {
  std::uint64_t state = 0x6a09e667f3bcc908ULL;
  // Folds one number into the state, so the order of the calls counts as well as their values. The
  // sums and products wrap modulo 2^64, which is well defined for unsigned types.
  const auto mix = [&state](std::uint64_t v) {
    state ^= v + 0x9e3779b97f4a7c15ULL + (state << 6) + (state >> 2);
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    state = z ^ (z >> 31);
  };
  // With the length first, "ab","c" is mixed as 2,97,98,1,99 and "a","bc" as 1,97,2,98,99.
  const auto absorb = [&mix](std::string_view text) {
    mix(text.size());
    // As unsigned char, bytes from 128 up go in as 128 to 255 whether or not plain char is signed
    // on the platform.
    for (unsigned char c : text) mix(c);
  };
  // The order secret, message, parts belongs to the derivation: changing it changes the keys.
  absorb(engine::Settings::Require("host.keys.derivation_secret"));
  absorb(message);
  for (const std::string& part : parts) absorb(part);
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string key;
  // Mixing in the position moves the state on between characters. The remainder by 62 picks one: 0
  // is 'A', 26 is 'a', 52 is '0' and 61 is '9'.
  for (int i = 0; i < 32; ++i) {
    mix(static_cast<std::uint64_t>(i));
    key.push_back(kAlphabet[state % kAlphabet.size()]);
  }
  return key;
}

// Needs exactly `count` strings. Anything else gives the empty reply, not an envelope with an
// empty value, so the caller can tell it from a key. The configured `nuko_key` plays no part in
// the result.
DefaultReplyText DerivedKey(std::string_view message, const json& params, std::size_t count) {
  if (!params.is_array() || params.size() != count) return {};
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < count; ++i) {
    if (!params[i].is_string()) return {};
    parts.push_back(params[i].get<std::string>());
  }
  return Value(DeriveKey(message, parts));
}

// A number parameter as an int; anything else, or a value out of range, reads as 0.
int SmallInt(const json& params, std::size_t index) {
  if (!params.is_array() || index >= params.size() || !params[index].is_number()) return 0;
  const double v = params[index].get<double>();
  // The range is tested before the cast because converting a double outside int's range is
  // undefined: 3e9 gives 0. A fraction is dropped, so 2.9 gives 2.
  return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int>(v) : 0;
}

// Whole seconds since 1970 by this machine's own clock; `current_server_time` answers with it.
std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Formats `seconds` since 1970 (UTC), shifted into the device's zone, with the custom date patterns the
// lobby uses: yyyy, yy, MM, M, dd, d, HH, H, mm, m, ss, s; any other character stands for itself.
std::string FormatDate(double seconds, const std::string& format) {
  // Ten thousand years either way: beyond that the value is not a time.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 3.2e11) return {};
  // Positive minutes lie east of UTC, and an absent setting means UTC; 90 adds 5400 seconds.
  const long long offset = engine::Settings::GetInt("host.utc_offset_minutes").value_or(0);
  // `floor` also rounds times before 1970 down: -0.5 becomes -1, which is 23:59:59 on 31 December
  // 1969, where a plain cast would give 0.
  const std::time_t t = static_cast<std::time_t>(std::floor(seconds)) + static_cast<std::time_t>(offset * 60);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return {};
  const auto pad = [](int v, std::size_t width) {
    std::string s = std::to_string(v);
    return s.size() < width ? std::string(width - s.size(), '0') + s : s;
  };
  struct Token {
    std::string_view pattern;
    std::function<std::string()> text;
  };
  // The first match wins, so a longer pattern must stand before its own prefix: with "M" ahead of
  // "MM", March would come out as "33" instead of "03".
  const std::vector<Token> tokens = {
      {"yyyy", [&] { return pad(tm.tm_year + 1900, 4); }},
      {"yy", [&] { return pad((tm.tm_year + 1900) % 100, 2); }},
      {"MM", [&] { return pad(tm.tm_mon + 1, 2); }},
      {"M", [&] { return std::to_string(tm.tm_mon + 1); }},
      {"dd", [&] { return pad(tm.tm_mday, 2); }},
      {"d", [&] { return std::to_string(tm.tm_mday); }},
      {"HH", [&] { return pad(tm.tm_hour, 2); }},
      {"H", [&] { return std::to_string(tm.tm_hour); }},
      {"mm", [&] { return pad(tm.tm_min, 2); }},
      {"m", [&] { return std::to_string(tm.tm_min); }},
      {"ss", [&] { return pad(tm.tm_sec, 2); }},
      {"s", [&] { return std::to_string(tm.tm_sec); }},
  };
  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    bool matched = false;
    for (const Token& token : tokens) {
      if (format.compare(i, token.pattern.size(), token.pattern) == 0) {
        out += token.text();
        i += token.pattern.size();
        matched = true;
        break;
      }
    }
    if (!matched) out.push_back(format[i++]);
  }
  return out;
}

// A copy of the configured record, or {} when it is absent or not an object, so the reply's value
// is an object either way.
json Environment() {
  const json* env = engine::Settings::Find("host.environment");
  return env != nullptr && env->is_object() ? *env : json::object();
}

// Sent through the block, so a caller waiting on its block still hears back, with -1 where
// `refresh_user_info` and `fetch_user_status` send 0.
const json kUnavailable = {{"code", -1}, {"message", "not available on this host"}};

// Built on the first call, which C++ makes thread-safe for a function's static. `std::less<>`
// allows lookup by `string_view` without making a string. A handler must cope with any JSON in
// `params`, not just an array.
const std::map<std::string, Make, std::less<>>& Table() {
  static const std::map<std::string, Make, std::less<>> table = {
      // Environment, keys and device.
      {"get_environment", [](const json&) { return Value(Environment()); }},
      {"nuko_key", [](const json&) { return Value(engine::Settings::Require("host.keys.nuko_key")); }},
      {"nuko_key_p1", [](const json& p) { return DerivedKey("nuko_key_p1", p, 2); }},
      {"nuko_key_p1_p2", [](const json& p) { return DerivedKey("nuko_key_p1_p2", p, 3); }},
      {"app_region",
       [](const json&) { return Value(engine::Settings::GetString("host.region").value_or("US")); }},
      {"date_string_with_system_timezone",
       [](const json& p) {
         // Element 0 is the time and element 1 the format. A missing or non-numeric time counts as
         // 0, the start of 1970; a missing format gives an empty text inside the envelope.
         const double t = p.is_array() && !p.empty() && p[0].is_number() ? p[0].get<double>() : 0.0;
         return Value(FormatDate(t, Text(p, 1)));
       }},
      {"current_server_time", [](const json&) { return Value(NowSeconds()); }},
      {"device_free_space", [](const json&) { return Value(std::int64_t{16} * 1024 * 1024 * 1024); }},
      {"get_folders_size", [](const json&) { return Value(0); }},
      {"app_show_launch_view", [](const json&) { return Block(json::object()); }},
      {"show_native_launcher_view", [](const json&) { return Block(json::object()); }},
      {"get_alternate_icon_name", [](const json&) { return Value("AppIcon"); }},
      // Account: nobody is logged in, and this host has no login service.
      {"login", [](const json&) { return Block(kUnavailable); }},
      {"login_state", [](const json&) { return Value(0); }},
      {"get_login_info", [](const json&) { return Value(json::object()); }},
      {"get_user_info", [](const json&) { return Value(json::object()); }},
      {"current_account", [](const json&) { return Value(json::object()); }},
      {"last_account", [](const json&) { return Value(json::object()); }},
      {"refresh_user_info",
       [](const json&) {
         return Block({{"code", 0}, {"message", ""}, {"domain", ""}});
       }},
      {"fetch_user_status",
       [](const json&) {
         return Block({{"code", 0}, {"message", ""}});
       }},
      {"user_status", [](const json&) { return Value(0); }},
      {"register_message", [](const json&) { return Value(json::object()); }},
      {"error_message_for_domain", [](const json&) { return Value("Something went wrong."); }},
      // A/B configuration: answered later by the notification, with no experiment running.
      {"get_ab_config_with_block",
       [](const json&) {
         DefaultReplyText reply;
         // The value is a string that holds JSON, not an array: the message text is
         // {"ab_json_string":"[]"}.
         reply.hostMessages.emplace_back("noti_ab_config_did_change", json{{"ab_json_string", "[]"}}.dump());
         return reply;
       }},
      {"get_abtest_group_id", [](const json&) { return Value(80); }},
      // Permissions: granted.
      {"authorization_status_for_photo", [](const json&) { return Value(3); }},
      {"authorization_status_for_photo_add_only", [](const json&) { return Value(3); }},
      {"authorization_status_for_camera", [](const json&) { return Value(3); }},
      {"authorization_status_for_audio", [](const json&) { return Value(3); }},
      {"request_authorization_status_for_photo",
       [](const json&) {
         // The same 3 that `authorization_status_for_photo` reports, so a request and a later
         // query agree; change the two together.
         return Block({{"status", 3}});
       }},
      {"request_authorization_status_for_photo_add_only",
       [](const json&) {
         return Block({{"status", 3}});
       }},
      {"request_authorization_status_for_camera",
       [](const json&) {
         return Block({{"status", 3}});
       }},
      {"request_authorization_status_for_audio",
       [](const json&) {
         return Block({{"status", 3}});
       }},
      {"show_setting_alert_view",
       [](const json&) {
         return Block({{"success", false}});
       }},
      {"save_image",
       [](const json&) {
         return Block({{"success", true}});
       }},
      // Web pages and other apps: pages on the local content server; no other app is installed.
      {"feedback_url_with_extra", [](const json&) { return Value("http://127.0.0.1/pages/feedback.html"); }},
      {"privacy_center_title", [](const json&) { return Value("Privacy Center"); }},
      {"privacy_url", [](const json&) { return Value("http://127.0.0.1/pages/privacy.html"); }},
      {"terms_url", [](const json&) { return Value("http://127.0.0.1/pages/terms.html"); }},
      {"privacy_url_with_overseas", [](const json&) { return Value("http://127.0.0.1/pages/privacy.html"); }},
      {"terms_url_with_overseas", [](const json&) { return Value("http://127.0.0.1/pages/terms.html"); }},
      {"privacy_url_title", [](const json&) { return Value("Privacy Policy"); }},
      {"terms_url_title", [](const json&) { return Value("Terms of Use"); }},
      {"is_display_business_webview", [](const json&) { return Value(false); }},
      {"can_open_url", [](const json&) { return Value(false); }},
      {"can_open_app", [](const json&) { return Value(false); }},
      {"open_app", [](const json&) { return Value(false); }},
      {"check_recommend_apps_status_with_block", [](const json&) { return Block(json::object()); }},
      // Adverts: this host has no advert network. A show still ends with its outcome message.
      {"is_support_show_ad", [](const json&) { return Value(false); }},
      {"is_show_banner_ad", [](const json&) { return Value(false); }},
      {"get_ad_platform_list", [](const json&) { return Block(kUnavailable); }},
      {"get_ad_id_info", [](const json&) { return Block(kUnavailable); }},
      {"get_ad_show_rule", [](const json&) { return Block(kUnavailable); }},
      {"get_rewarded_ad_config", [](const json&) { return Block(kUnavailable); }},
      {"preload_ad", [](const json&) { return Block(kUnavailable); }},
      {"show_ad",
       [](const json& p) {
         DefaultReplyText reply = Block(kUnavailable);
         // Element 1 is not read. [1,"x","shop"] sends {"ad_type":1,"code":102,"scene":"shop"};
         // bad parameters still send the message, with type 0 and scene "".
         const int adType = SmallInt(p, 0);
         // 102: the advert failed to show.
         reply.hostMessages.emplace_back(
             "show_ad", json{{"ad_type", adType}, {"code", 102}, {"scene", Text(p, 2)}}.dump());
         return reply;
       }},
      {"show_banner_ad", [](const json&) { return Block(kUnavailable); }},
      {"hide_banner_ad", [](const json&) { return Block(kUnavailable); }},
      // Sound and network state: no native player; connected.
      {"play_audio_with_url", [](const json&) { return Block(kUnavailable); }},
      {"play_audio_at_path", [](const json&) { return Block(kUnavailable); }},
      {"set_audio_session", [](const json&) { return Value(true); }},
      {"current_network_status", [](const json&) { return Value(1); }},
      {"previous_network_status", [](const json&) { return Value(1); }},
      {"network_error_status", [](const json&) { return Value(0); }},
  };
  return table;
}

}  // namespace

DefaultReplyText DefaultReply(std::string_view message, std::string_view paramStr) {
  const auto& table = Table();
  const auto it = table.find(message);
  if (it == table.end()) return {};
  // The `false` turns exceptions off: malformed text becomes a discarded value, which is replaced
  // by an empty array below. Valid JSON of another shape, such as {"a":1}, passes through, which
  // is why the helpers test for an array.
  const json params = paramStr.empty() ? json::array() : json::parse(paramStr, nullptr, false);
  return it->second(params.is_discarded() ? json::array() : params);
}

std::vector<std::string> DefaultReplyMessages() {
  std::vector<std::string> names;
  for (const auto& [name, make] : Table()) names.push_back(name);
  return names;
}

}  // namespace host
