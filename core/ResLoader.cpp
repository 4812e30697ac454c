#include "core/ResLoader.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/CoreSlots.h"
#include "core/Env.h"
#include "core/Msg.h"
#include "core/Res.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/text.h"

namespace NV::Game::Core {

namespace {

using Json = nlohmann::json;

// The members of the head's "reshash" object in the order the text writes them, read in one pass: a
// duplicate keeps its first position (its value is the last one, as the parsed value has it), and of two
// "reshash" members the last counts.
class ReshashOrder : public nlohmann::json_sax<Json> {
 public:
  std::vector<std::string> keys;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    if (depth_ == 1 && topKey_ == "reshash") {
      in_ = true;
      keys.clear();
      seen_.clear();
    }
    ++depth_;
    return true;
  }
  bool key(string_t& val) override {
    if (depth_ == 1) topKey_ = val;
    if (depth_ == 2 && in_ && seen_.insert(val).second) keys.push_back(val);
    return true;
  }
  bool end_object() override {
    if (--depth_ == 1) in_ = false;
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  int depth_ = 0;
  bool in_ = false;
  std::string topKey_;
  std::unordered_set<std::string> seen_;
};

// A manifest member that is optional text: absent or null reads as null; any other type is a fault.
bool ReadText(const Json& object, const char* key, std::optional<std::string>& out) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// A table index or size: an integer that fits.
bool ReadInteger(const Json& value, std::int64_t& out) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    out = static_cast<std::int64_t>(v);
    return true;
  }
  if (!value.is_number_integer()) return false;
  out = value.get<std::int64_t>();
  return true;
}

// The file name of row `index` of "reslist", or nothing when there is no such row or it has no name.
const std::string* RowName(const Json& reslist, std::int64_t index) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= reslist.size()) return nullptr;
  const Json& row = reslist[static_cast<std::size_t>(index)];
  if (!row.is_array() || row.empty() || !row[0].is_string()) return nullptr;
  return row[0].get_ptr<const std::string*>();
}

// Fills `m` member by member; false at the first fault, leaving the members read before it. `reshashOrder` is
// the order of the "reshash" members in the text.
bool ReadManifest(const Json& root, const std::vector<std::string>& reshashOrder, Manifest& m) {
  if (!root.is_object()) return false;
  if (!ReadText(root, "name", m.name) || !ReadText(root, "time", m.time)) return false;
  if (const auto game = root.find("game"); game != root.end() && !game->is_null()) {
    if (!game->is_object()) return false;
    if (!ReadText(*game, "scene", m.scene) || !ReadText(*game, "assembly", m.assembly) ||
        !ReadText(*game, "name", m.gameName))
      return false;
  }
  auto& reslist = m.reslist.emplace();
  auto& reshash = m.reshash.emplace();

  const auto rows = root.find("reslist");
  if (rows == root.end() || !rows->is_array()) return false;
  for (const Json& row : *rows) {
    if (!row.is_array() || row.size() < 2 || !row[0].is_string()) return false;
    AssetsBundleInfo info{.name = row[0].get<std::string>()};
    if (!ReadInteger(row[1], info.size)) return false;
    for (std::size_t i = 2; i < row.size(); ++i) {
      std::int64_t k = 0;
      if (!ReadInteger(row[i], k)) return false;
      const std::string* dep = RowName(*rows, k);
      if (!dep) return false;
      if (!info.deps) info.deps.emplace();
      info.deps->push_back(*dep);
    }
    reslist.push_back(std::move(info));
  }

  const auto table = root.find("reshash");
  if (table == root.end() || !table->is_object()) return false;
  for (const std::string& path : reshashOrder) {
    const auto member = table->find(path);
    if (member == table->end()) continue;
    const Json& value = *member;
    std::int64_t i = 0;
    if (!ReadInteger(value, i) || i < 0 || static_cast<std::uint64_t>(i) >= reslist.size()) return false;
    reshash[path] = reslist[static_cast<std::size_t>(i)];
  }
  return true;
}

}  // namespace

void ResLoader::Init(const std::string& gameCachePath, const std::string& gameBundlePath, bool loadab,
                     std::optional<std::string> host, const std::string& mod, const std::string& target) {
  std::string newHost = host ? std::move(*host) : Env::HOST();
  Env::host = std::move(newHost);
  Env::LOADAB = loadab;
  Env::mod = mod;
  Env::target = target;
  Res::Init(gameCachePath + "/", gameBundlePath + "/");
  std::error_code ec;
  std::filesystem::create_directories(gameCachePath, ec);
  if (ec) engine::Debug::LogError("ResLoader.Init: can't create " + gameCachePath + ": " + ec.message());
  Res::Clear(true);
}

Manifest ResLoader::SerializeManifest(std::string_view /*name*/, std::string_view json) {
  Manifest m;
  // One bounded parse of the whole text, then one pass for the order in which "reshash" was written: both
  // linear in the head's size, where keeping every object ordered while parsing was not.
  const std::optional<Json> root = engine::ReadJson(json);
  if (!root) return m;
  ReshashOrder order;
  if (!Json::sax_parse(json.begin(), json.end(), &order)) return m;
  try {
    ReadManifest(*root, order.keys, m);
  } catch (const std::exception&) {
    // A fault the checks above did not foresee ends the parse like any other.
  }
  return m;
}

void ResLoader::Clear() {
  Msg::getInstance().Cleanup();
  if (CoreSlots::clearScriptDomain) CoreSlots::clearScriptDomain();
  Res::Clear(false);
}

void ResLoader::ClearProgress() {
  downloadSize = 0;
  totalSize = 1;
}

void ResLoader::NetProgress(std::uint64_t downSize) {
  downloadSize += downSize;
  progress = static_cast<float>(downloadSize) / static_cast<float>(totalSize);
  // A total of 0 gives an infinite (or, with nothing downloaded, undefined) fraction; the label then
  // shows the largest whole number, or 0, rather than an undefined conversion.
  const double percent = std::trunc(static_cast<double>(progress) * 100.0);
  std::int64_t whole = 0;
  if (percent >= 9.2e18)
    whole = std::numeric_limits<std::int64_t>::max();
  else if (percent > 0)
    whole = static_cast<std::int64_t>(percent);
  SetNetUIMessage(std::to_string(whole));
  if (lobbyDownloadProgress)
    lobbyDownloadProgress(progress, static_cast<float>(downloadSize), static_cast<float>(totalSize));
}

void ResLoader::SetNetUIMessage(const std::string& mes) {
  if (engine::Text* text = pText()) text->set_text(mes);
}

engine::Text* ResLoader::pText() {
  if (engine::Text* cached = m_pText.get()) return cached;
  engine::GameObject* loading = engine::GameObject::Find("Canvas/Loading");
  if (!loading) return nullptr;
  loading->transform()->set_localScale(engine::Vector3::one());
  engine::Transform* label = loading->transform()->Find("Pro_Text");
  if (!label) return nullptr;
  m_pText = label->gameObject()->GetComponent<engine::Text>();
  return m_pText.get();
}

void ResLoader::Destroy() {
  m_pText.reset();
}

}  // namespace NV::Game::Core
