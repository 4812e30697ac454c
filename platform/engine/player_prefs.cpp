/*
 * Keeps typed preferences in one process-wide map, fills it from a JSON file on first use and
 * writes it back when something changed. Public calls go through `Prefs`, which loads the file if
 * a reload is due and makes the hidden object whose component writes on pause and quit. Setters
 * touch memory and set `dirty`; `Write` turns the map into JSON and replaces the file. When the
 * engine is torn down the component asks for a reload, so the next engine starts from the disk and
 * not from the old map.
 */
#include "platform/engine/player_prefs.h"

#include "platform/engine/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/mono_behaviour.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

constexpr const char* kFormat = "player-prefs";
constexpr int kVersion = 1;

class PlayerPrefsSaver;

struct PrefsState {
  std::map<std::string, Value> values;
  fs::path file;
  bool dirty = false;
  // Set at start and when the engine that owned the preferences is torn down.
  bool reload = true;
  Ref<PlayerPrefsSaver> saver;
};

// The bare state, with no loading and no object made; the saver's callbacks use it so that a
// notice can't start either.
PrefsState& State() {
  static PrefsState state;
  return state;
}

// Non-finite floats have no JSON number; they are written as these texts.
Json FloatToJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  // Widening to double is exact, so the cast back in `FloatFromJson` gives the same float.
  return static_cast<double>(f);
}

std::optional<float> FloatFromJson(const Json& j) {
  if (j.is_number()) return static_cast<float>(j.get<double>());
  if (j == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (j == "Infinity") return std::numeric_limits<float>::infinity();
  if (j == "-Infinity") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

Json ToJson(const std::map<std::string, Value>& values) {
  Json entries = Json::object();
  for (const auto& [key, value] : values) {
    // The type goes beside the value because the getters are strict: a float must come back as a
    // float even when its number is whole.
    if (const int* i = std::get_if<int>(&value))
      entries[key] = {{"type", "int"}, {"value", *i}};
    else if (const float* f = std::get_if<float>(&value))
      entries[key] = {{"type", "float"}, {"value", FloatToJson(*f)}};
    else
      entries[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
  }
  return {{"format", kFormat}, {"version", kVersion}, {"values", std::move(entries)}};
}

// The preferences in `text`, or nothing with `why` set.
std::optional<std::map<std::string, Value>> FromJson(const std::string& text, std::string& why) {
  const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return why = "not JSON", std::nullopt;
  // The object test comes first because `value` throws on other JSON types. A missing field reads
  // as null, which differs from the expected text.
  if (!doc.is_object() || doc.value("format", Json()) != kFormat)
    return why = "not a preferences file", std::nullopt;
  if (doc.value("version", Json()) != kVersion) return why = "unknown version", std::nullopt;
  const auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return why = "no values", std::nullopt;
  std::map<std::string, Value> out;
  for (const auto& [key, entry] : values->items()) {
    // Set before the checks so that each bare return below already names the entry; cleared once
    // the loop has passed.
    why = "entry \"" + key + "\" is malformed";
    if (!entry.is_object() || entry.size() != 2 || !entry.contains("value")) return std::nullopt;
    const Json& type = entry.value("type", Json());
    const Json& v = entry["value"];
    if (type == "int") {
      if (!v.is_number_integer()) return std::nullopt;
      const auto n = v.get<long long>();
      // Checked apart from the signed range: 18446744073709551615 read as long long becomes -1,
      // which the range test alone would let through.
      if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX))
        return std::nullopt;
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
      out.emplace(key, static_cast<int>(n));
    } else if (type == "float") {
      const auto f = FloatFromJson(v);
      if (!f) return std::nullopt;
      out.emplace(key, *f);
    } else if (type == "string") {
      if (!v.is_string()) return std::nullopt;
      out.emplace(key, v.get<std::string>());
    } else {
      return std::nullopt;
    }
  }
  why.clear();
  return out;
}

void Load(PrefsState& s) {
  s.values.clear();
  s.dirty = false;
  s.file = fs::path(Application::persistentDataPath()) / PlayerPrefs::kFileName;
  std::error_code ec;
  // The overload with an error code reports a missing file without throwing; that is the usual
  // first run and logs nothing.
  const auto status = fs::status(s.file, ec);
  if (!fs::exists(status)) return;
  if (!fs::is_regular_file(status)) {
    Debug::LogError("[PlayerPrefs] " + s.file.string() + ": not a file; starting with no preferences");
    return;
  }
  std::string text, why;
  try {
    std::ifstream in(s.file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) why = "unreadable";
  } catch (const std::exception&) {
    why = "unreadable";
  }
  std::optional<std::map<std::string, Value>> values;
  if (why.empty()) values = FromJson(text, why);
  if (values) {
    s.values = std::move(*values);
    return;
  }
  // The set is unreadable as a whole; keep its bytes for whoever looks into it, rather than letting the
  // next write destroy them.
  fs::path aside = s.file;
  aside += ".damaged";
  fs::rename(s.file, aside, ec);
  Debug::LogError("[PlayerPrefs] " + s.file.string() + ": damaged preferences file (" + why + "); kept as " +
                  aside.string() + ", starting with no preferences");
}

bool Write(PrefsState& s) {
  // Nothing to write, or preferences of a torn-down engine that were never read for the new one.
  if (!s.dirty || s.file.empty()) return true;
  std::string why;
  // `dump` throws on text that isn't UTF-8, which is why `Set` refuses such keys and values
  // beforehand.
  if (!ReplaceFileContents(s.file, ToJson(s.values).dump(), &why)) {
    Debug::LogError("[PlayerPrefs] " + s.file.string() + ": cannot write the preferences (" + why + ")");
    return false;
  }
  s.dirty = false;
  return true;
}

// Carries the pause and quit notices to the preferences, and marks the end of the engine that owns them.
class PlayerPrefsSaver final : public MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "PlayerPrefsSaver"; }
  void OnApplicationPause(bool paused) override {
    if (paused) Write(State());
  }
  void OnApplicationQuit() override { Write(State()); }
  // Torn down with its engine: what was not written is lost, as in a process that ends.
  void OnDestroy() override {
    // If the object is destroyed while the engine runs on, the map in memory stays valid, unsaved
    // changes included, and no reload is asked for.
    if (EngineImpl().tearing_down) State().reload = true;
  }
};

// The preferences of the running engine, read from disk on first use after a start or a reset.
PrefsState& Prefs() {
  PrefsState& s = State();
  // During teardown nothing is loaded or created; callers get the map as it stands.
  if (!s.saver && !EngineImpl().tearing_down) {
    if (s.reload) {
      Load(s);
      s.reload = false;
    }
    GameObject* go = GameObject::Create("[PlayerPrefs]");
    go->set_hideFlags(HideFlags::HideAndDontSave);
    Object::DontDestroyOnLoad(go);
    s.saver = go->AddComponent<PlayerPrefsSaver>();
  }
  return s;
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    char32_t cp = 0, min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      // `n` counts the continuation bytes, `cp` starts with the lead byte's payload and `min` is
      // the smallest code point that needs this length.
      n = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (text.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each follower adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // C0 AF decodes to 0x2F, below the 0x80 a two-byte form needs, and is refused as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// Both checks run before `Prefs`, so a refused call changes nothing and doesn't load the file. A
// stored value marks the set dirty even when it equals the old one.
template <typename T>
bool Set(const std::string& key, T value) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!IsUtf8(value)) {
      Debug::LogError("[PlayerPrefs] refused a text that is not UTF-8 for the key \"" + key + "\"");
      return false;
    }
  }
  if (!IsUtf8(key)) {
    Debug::LogError("[PlayerPrefs] refused a key that is not UTF-8");
    return false;
  }
  PrefsState& s = Prefs();
  s.values.insert_or_assign(key, Value(std::move(value)));
  s.dirty = true;
  return true;
}

// The stored type must match exactly: an int 5 asked for as float gives the fallback, not 5.0f.
template <typename T>
T Get(const std::string& key, T fallback) {
  const PrefsState& s = Prefs();
  const auto it = s.values.find(key);
  if (it == s.values.end()) return fallback;
  const T* v = std::get_if<T>(&it->second);
  return v ? *v : fallback;
}

}  // namespace

bool PlayerPrefs::SetInt(const std::string& key, int value) {
  return Set(key, value);
}
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  return Get(key, defaultValue);
}
bool PlayerPrefs::SetFloat(const std::string& key, float value) {
  return Set(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return Get(key, defaultValue);
}
bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  return Set(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get(key, defaultValue);
}

// True for a value of any type, so a getter may still return its default for this key.
bool PlayerPrefs::HasKey(const std::string& key) {
  return Prefs().values.contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  PrefsState& s = Prefs();
  if (s.values.erase(key) > 0) s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
  PrefsState& s = Prefs();
  // Tested before clearing, since an emptied map can't tell whether it held anything.
  if (!s.values.empty()) s.dirty = true;
  s.values.clear();
}

// On first use this loads the file, finds nothing changed and returns true without writing.
bool PlayerPrefs::Save() {
  return Write(Prefs());
}

}  // namespace engine
