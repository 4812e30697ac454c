/*
 * Keeps one JSON object for the whole process and answers typed lookups into it. Load swaps in a
 * new tree only after the parse has succeeded, and the typed getters go through Find, then check
 * the JSON type before converting. Pointers from Find lead into that shared tree, so a later Load
 * or Clear leaves them dangling.
 */
#include "platform/engine/settings.h"

#include <filesystem>
#include <fstream>

#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

nlohmann::json& Root() {
  static nlohmann::json root = nlohmann::json::object();
  return root;
}

}  // namespace

bool Settings::Load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Debug::LogError("Settings: can't read " + file);
    return false;
  }
  // With the callback null and exceptions off, malformed text comes back as a discarded value
  // instead of a throw.
  auto parsed = nlohmann::json::parse(in, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    Debug::LogError("Settings: " + file + " is not a JSON object");
    return false;
  }
  Root() = std::move(parsed);
  return true;
}

bool Settings::LoadPackaged() {
  return Load((std::filesystem::path(Application::streamingAssetsPath()) / "settings.json").string());
}

void Settings::Clear() { Root() = nlohmann::json::object(); }

const nlohmann::json* Settings::Find(const std::string& path) {
  const nlohmann::json* node = &Root();
  std::size_t start = 0;
  // For "host.environment" the first pass looks up "host" and moves start to 5; the second finds
  // no dot and returns the "environment" node. Using <= lets a trailing dot, or an empty path,
  // look up an empty key.
  while (start <= path.size()) {
    const auto dot = path.find('.', start);
    const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!node->is_object()) return nullptr;
    auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
    if (dot == std::string::npos) return node;
    start = dot + 1;
  }
  return nullptr;
}

std::optional<std::string> Settings::GetString(const std::string& path) {
  const auto* v = Find(path);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<long long> Settings::GetInt(const std::string& path) {
  const auto* v = Find(path);
  // No conversion takes place: 3.0 and "3" both give nullopt.
  if (!v || !v->is_number_integer()) return std::nullopt;
  return v->get<long long>();
}

std::optional<bool> Settings::GetBool(const std::string& path) {
  const auto* v = Find(path);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

std::string Settings::Require(const std::string& path) {
  if (auto s = GetString(path)) return *s;
  Debug::LogError("Settings: missing text setting " + path);
  return {};
}

}  // namespace engine
