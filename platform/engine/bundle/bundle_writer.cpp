/*
 * Collects assets and scenes in memory, then serialises them as a fixed header, a JSON table and
 * the payloads back to back. AddAsset and AddScene check an entry before storing it, so a refused
 * call leaves the writer unchanged. Build numbers payload offsets in one pass and appends the
 * bytes in a later one, and both passes must walk the lists in the same order. WriteToFile passes
 * Build's result on as one string.
 */
#include "platform/engine/bundle/bundle_writer.h"

#include "platform/engine/file_replace.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/bundle/detail/bundle_format.h"

namespace engine {
namespace {

bool Refuse(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool CheckPath(const std::string& path, std::string* error) {
  if (path.empty()) return Refuse(error, "empty path");
  if (path.find('\0') != std::string::npos) return Refuse(error, "NUL in path");
  return true;
}

}  // namespace

bool BundleWriter::AddAsset(std::string path, std::vector<std::string> types, std::string bytes,
                            std::string* error) {
  if (!CheckPath(path, error)) return false;
  if (types.empty()) return Refuse(error, "asset '" + path + "' has no type");
  for (const auto& t : types)
    if (t.empty()) return Refuse(error, "asset '" + path + "' has an empty type name");
  const std::string lower = detail::LowerAscii(path);
  for (const auto& a : assets_)
    if (detail::LowerAscii(a.path) == lower)
      return Refuse(error, "asset path '" + path + "' is taken by '" + a.path + "'");
  assets_.push_back({std::move(path), std::move(types), std::move(bytes)});
  return true;
}

bool BundleWriter::AddScene(std::string path, std::string document, std::string* error) {
  if (!CheckPath(path, error)) return false;
  // Scenes clash by name, not path, and case counts: "A/Main.scene" and "B/Main.scene" collide,
  // "main.scene" doesn't. A path ending in "/" gives an empty name.
  const std::string name = detail::SceneNameOf(path);
  if (name.empty()) return Refuse(error, "scene path '" + path + "' has no name");
  for (const auto& s : scenes_)
    if (detail::SceneNameOf(s.path) == name)
      return Refuse(error, "scene name '" + name + "' is taken by '" + s.path + "'");
  scenes_.push_back({std::move(path), {}, std::move(document)});
  return true;
}

std::string BundleWriter::Build() const {
  nlohmann::ordered_json toc = nlohmann::ordered_json::object();
  if (!name_.empty()) toc["name"] = name_;
  toc["dependencies"] = dependencies_;
  // Relative to the payload area, so the table's own length doesn't matter. Assets of 10 and 5
  // bytes followed by a scene get offsets 0, 10 and 15.
  std::uint64_t offset = 0;
  auto& assets = toc["assets"] = nlohmann::ordered_json::array();
  for (const auto& a : assets_) {
    assets.push_back({{"path", a.path}, {"types", a.types}, {"offset", offset}, {"size", a.bytes.size()}});
    offset += a.bytes.size();
  }
  // Adding this member can move the ordered object's storage, so the `assets` reference must not
  // be used from here on.
  auto& scenes = toc["scenes"] = nlohmann::ordered_json::array();
  for (const auto& s : scenes_) {
    scenes.push_back({{"path", s.path}, {"offset", offset}, {"size", s.bytes.size()}});
    offset += s.bytes.size();
  }
  const std::string toc_text = toc.dump();

  // The magic has no terminating NUL, hence the explicit length.
  std::string out(detail::kBundleMagic, sizeof detail::kBundleMagic);
  detail::AppendU32(out, detail::kFormatVersion);
  detail::AppendU32(out, static_cast<std::uint32_t>(toc_text.size()));
  out += toc_text;
  for (const auto& a : assets_) out += a.bytes;
  for (const auto& s : scenes_) out += s.bytes;
  return out;
}

bool BundleWriter::WriteToFile(const std::filesystem::path& file, std::string* error) const {
  std::string why;
  if (!ReplaceFileContents(file, Build(), &why)) return Refuse(error, "can't replace " + file.string() + ": " + why);
  return true;
}

}  // namespace engine
