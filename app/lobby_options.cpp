/*
 * Turns the argument vector into a map from option name to the texts given for it. One table
 * drives the name lookup, the error texts and the usage. Parse has to run before the accessors
 * have anything to answer; it checks names and that a value is there, not what the value says.
 * Sizes and insets are read from the texts separately, by functions that share one splitter and
 * one integer reader.
 */
#include "app/lobby_options.h"

#include <charconv>
#include <sstream>

namespace lobby_app {
namespace {

// Reads a whole decimal integer.
std::optional<int> ReadInt(std::string_view text) {
  // from_chars takes no leading blank or plus sign and reports overflow, and the end test refuses
  // trailing text: "12" gives 12, while "", "+12" and "12px" give nothing.
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The parts are views into `text`, which must outlive them. Empty fields are kept, so callers can
// check the count: "1,,2" gives three parts and "" gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t at = text.find(by, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// The name must match in full, so "--tap=1,2" is not found. The pointer stays good because the
// table is static and constant.
const OptionSpec* Find(std::string_view name) {
  for (const OptionSpec& spec : ProgramOptionTable())
    if (name == spec.name) return &spec;
  return nullptr;
}

}  // namespace

const std::vector<OptionSpec>& ProgramOptionTable() {
  static const std::vector<OptionSpec> table = {
      {"--help", "", "", "print this usage and exit"},
      {"--window", "", "off", "open the lobby in a window with sound; the mouse is the finger"},
      {"--frames", "N", "", "run N frames of the lobby without a town, then exit"},
      {"--gallery", "DIR", "",
       "write a picture of every panel at a phone's and a tablet's size, and index.html"},
      {"--show", "NAME", "", "open a panel in place of the welcome screen (--frames, --window)", true},
      {"--town", "CODE", "the first town not installed", "the town the road visits"},
      {"--shots", "DIR", "a new temporary folder", "where the road's pictures go"},
      {"--screenshot", "FILE", "lobby-<at>.png", "where --screenshot-at pictures go"},
      {"--screenshot-at", "STAGE|FRAME", "the last frame of --frames",
       "take a picture after that frame or at that stage (welcome, loading, lobby, town, home, ...)", true},
      {"--tap", "X,Y[@FRAME]", "frame 2", "touch X,Y (pixels from the lower left) before that frame", true},
      {"--platform", "android|iphone|desktop", "android", "the platform the simulated host reports"},
      {"--device", "phone|tablet", "", "a device preset: a notched phone or a tablet, held sideways"},
      {"--screen", "WxH", "2494x1536; 1247x768 with --window", "the screen size in pixels"},
      {"--safe-area", "L,T,R,B", "0,0,0,0", "the safe area's insets from each edge, in pixels"},
      {"--content", "DIR", "the build's content", "the content server's folder"},
      {"--package", "DIR", "the build's app package", "the app package (packaged resources)"},
      {"--data", "DIR", "a fresh temporary folder, emptied after but for the log",
       "the app's data folder, kept"},
      {"--log", "FILE", "lobby.log in the data folder", "where the engine log goes"},
      {"--download-rate", "KIB", "128", "the content server's speed in KiB a second (0: no limit)"},
      {"--max-seconds", "S", "120; none with --window", "end a run that has not finished"},
      {"--debug", "", "off", "run in the host's debug mode (developer texts)"},
      {"--verbose", "", "off", "echo the engine log to standard error"},
      {"--no-pacing", "", "off", "run frames back to back instead of 60 a second"},
  };
  return table;
}

std::string UsageText() {
  std::ostringstream out;
  out << "usage: lobby [options]\n"
         "Without --window, --frames or --gallery it drives the child's road through the lobby headless.\n";
  for (const OptionSpec& spec : ProgramOptionTable()) {
    std::string left = std::string("  ") + spec.name + (*spec.value ? std::string(" ") + spec.value : "");
    // Pads the left column to 32 characters. Without the size test, resize would cut longer
    // entries, such as the 35 characters of --platform and its choices.
    if (left.size() < 32) left.resize(32, ' ');
    out << left << " " << spec.help;
    if (*spec.fallback) out << " (default: " << spec.fallback << ")";
    out << "\n";
  }
  return out.str();
}

// Starts at 1 to pass over the program's name. A second call forgets the first; after a failure,
// the options read before the bad word are still held.
bool ProgramOptions::Parse(int argc, const char* const* argv, std::string& error) {
  given_.clear();
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    const OptionSpec* spec = Find(word);
    if (spec == nullptr) {
      error = word.starts_with("-") ? "unknown option " + std::string(word)
                                    : "unexpected '" + std::string(word) + "'";
      return false;
    }
    // Makes the entry even for a flag, whose list then stays empty; Has relies on the entry alone.
    std::vector<std::string>& values = given_[spec->name];
    if (!*spec->value) continue;
    if (i + 1 >= argc) {
      error = std::string(spec->name) + " needs " + spec->value;
      return false;
    }
    // An option that does not repeat keeps one value: "--log a --log b" leaves only b.
    if (!spec->repeats) values.clear();
    // The next word is taken as it is, even with a leading dash, so "--tap -5,10" reads -5,10 as
    // the value.
    values.emplace_back(argv[++i]);
  }
  return true;
}

bool ProgramOptions::Has(std::string_view name) const {
  return given_.find(name) != given_.end();
}

// Gives nothing for a flag, even one that was given, since its list is empty; ask Has for those.
std::optional<std::string> ProgramOptions::Value(std::string_view name) const {
  const auto it = given_.find(name);
  if (it == given_.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

// The fallback is the caller's; the default texts in the table are only printed. An empty text
// given on the command line counts as a value and is returned.
std::string ProgramOptions::ValueOr(std::string_view name, std::string fallback) const {
  return Value(name).value_or(std::move(fallback));
}

std::vector<std::string> ProgramOptions::Values(std::string_view name) const {
  const auto it = given_.find(name);
  return it == given_.end() ? std::vector<std::string>{} : it->second;
}

// Empty parts are dropped: "a,,b" and then "c" give a, b, c. Each part is copied, as the views
// point into a list that lasts only for the loop.
std::vector<std::string> ProgramOptions::ListValues(std::string_view name) const {
  std::vector<std::string> all;
  for (const std::string& value : Values(name))
    for (std::string_view part : Split(value, ','))
      if (!part.empty()) all.emplace_back(part);
  return all;
}

std::optional<DeviceScreen> DevicePreset(std::string_view name) {
  // A notched phone sideways: the notch's side and the home indicator's edge are outside the safe area.
  if (name == "phone")
    return DeviceScreen{.width = 2436, .height = 1125, .left = 132, .right = 132, .bottom = 63};
  if (name == "tablet") return DeviceScreen{.width = 2048, .height = 1536};
  return std::nullopt;
}

// Only a lower-case x separates, and "1x2x3" is refused for its three parts. The insets of the
// result are 0, so a safe area has to be applied after the size.
std::optional<DeviceScreen> ParseScreenSize(std::string_view text) {
  const std::vector<std::string_view> sides = Split(text, 'x');
  if (sides.size() != 2) return std::nullopt;
  const std::optional<int> w = ReadInt(sides[0]), h = ReadInt(sides[1]);
  if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) return std::nullopt;
  return DeviceScreen{.width = *w, .height = *h};
}

// `screen` must already hold its final width and height, which the insets are checked against. It
// is written only after the last check, so a refused text leaves it unchanged.
bool ParseSafeArea(std::string_view text, DeviceScreen& screen) {
  const std::vector<std::string_view> parts = Split(text, ',');
  if (parts.size() != 4) return false;
  int insets[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::optional<int> v = ReadInt(parts[static_cast<std::size_t>(i)]);
    if (!v || *v < 0) return false;
    insets[i] = *v;
  }
  // Opposite insets must leave at least one pixel between them: 1000 and 1000 on a width of 2000
  // are refused.
  if (insets[0] + insets[2] >= screen.width || insets[1] + insets[3] >= screen.height) return false;
  screen.left = insets[0];
  screen.top = insets[1];
  screen.right = insets[2];
  screen.bottom = insets[3];
  return true;
}

}  // namespace lobby_app
