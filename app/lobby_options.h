#pragma once
// The `lobby` program's command line: one table of every option (its value, its default, one line of
// help), read into `ProgramOptions`. The usage text is made from the same table, so that `--help` and
// the parser never disagree.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lobby_app {

struct OptionSpec {
  const char* name = "";
  // The value's placeholder ("DIR"); empty for a flag.
  const char* value = "";
  // The default, as the usage prints it.
  const char* fallback = "";
  const char* help = "";
  // May be given more than once; every value counts. Otherwise the last one does.
  bool repeats = false;
};

// Every option, in the order the usage lists them.
const std::vector<OptionSpec>& ProgramOptionTable();

// The usage: a line for the program, then one line per option with its default.
std::string UsageText();

// The command line as read: flags given and the values of each option, in order.
class ProgramOptions {
 public:
  // False with `error` set for an unknown option, an option without its value, or a stray word.
  bool Parse(int argc, const char* const* argv, std::string& error);

  bool Has(std::string_view name) const;
  // The last value given, else nothing.
  std::optional<std::string> Value(std::string_view name) const;
  std::string ValueOr(std::string_view name, std::string fallback) const;
  // Every value given, in order.
  std::vector<std::string> Values(std::string_view name) const;
  // The same with comma lists split ("a,b" is two values).
  std::vector<std::string> ListValues(std::string_view name) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> given_;
};

// The device the lobby runs on: the screen in pixels and its safe area as insets from each edge.
struct DeviceScreen {
  int width = 2494;
  int height = 1536;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The presets of `--device`: "phone" (a notched phone held sideways) and "tablet".
std::optional<DeviceScreen> DevicePreset(std::string_view name);
// "WxH"; nothing for anything else (sides from 1 to 16384).
std::optional<DeviceScreen> ParseScreenSize(std::string_view text);
// "L,T,R,B" in pixels, each at least 0, leaving some of a `screen` inside; false otherwise.
bool ParseSafeArea(std::string_view text, DeviceScreen& screen);

}  // namespace lobby_app
