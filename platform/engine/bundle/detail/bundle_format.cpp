/*
 * Reads a bundle back from bytes held in memory, and holds the small helpers for header numbers,
 * scene names and path comparison. ParseBundle checks the fixed header, then the size and nesting
 * of the table of contents, then its JSON, and passes the table to ReadAssets and ReadScenes. Each
 * check makes the next one possible, so their order matters. The result shares the file's bytes
 * instead of copying payloads, and Payload later cuts views out of them using the offsets checked
 * here.
 */
#include "platform/engine/bundle/detail/bundle_format.h"

#include "platform/engine/json_depth.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <nlohmann/json.hpp>

namespace engine::detail {
namespace {

using nlohmann::json;

// Starts at the highest byte and shifts down, so the bytes 10 27 00 00 (hex) give 0x2710, or
// 10000. The cast keeps bytes above 0x7f from being sign-extended. The caller makes sure that four
// bytes exist at `at`.
std::uint32_t ReadU32(const std::string& data, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
  return v;
}

bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// Every entry passes through here before it is kept, which is what lets Payload go without checks.
bool ReadSpan(const json& e, const std::string& where, std::uint64_t payload_size, std::uint64_t& offset,
              std::uint64_t& size, std::string& error) {
  const auto o = e.find("offset");
  const auto s = e.find("size");
  // The unsigned test refuses negative numbers and also floats such as 12.0.
  if (o == e.end() || !o->is_number_unsigned() || s == e.end() || !s->is_number_unsigned())
    return Fail(error, where + " needs an unsigned \"offset\" and \"size\"");
  // With a payload area of 100 bytes, offset 60 and size 50 fail because 50 is more than the 40
  // left. Offset 100 with size 0 passes: an empty payload may sit at the very end.
  offset = o->get<std::uint64_t>();
  size = s->get<std::uint64_t>();
  // Written so that neither side can overflow.
  if (offset > payload_size || size > payload_size - offset)
    return Fail(error, where + " runs past the end of the file (offset " + std::to_string(offset) +
                           ", size " + std::to_string(size) + ", payload area " +
                           std::to_string(payload_size) + " bytes)");
  return true;
}

bool ReadPath(const json& e, const std::string& where, std::string& path, std::string& error) {
  const auto p = e.find("path");
  if (p == e.end() || !p->is_string() || p->get_ref<const std::string&>().empty())
    return Fail(error, where + " has no \"path\"");
  path = p->get<std::string>();
  if (path.find('\0') != std::string::npos) return Fail(error, where + " has a NUL in its path");
  return true;
}

// A table without the list is valid and simply has no assets. Entries are appended in table order.
bool ReadAssets(const json& toc, std::uint64_t payload_size, BundleContents& out, std::string& error) {
  const auto list = toc.find("assets");
  if (list == toc.end()) return true;
  if (!list->is_array()) return Fail(error, "\"assets\" is not an array");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    const std::string where = "asset #" + std::to_string(i);
    if (!e.is_object()) return Fail(error, where + " is not an object");
    BundleAssetEntry entry;
    if (!ReadPath(e, where, entry.path, error)) return false;
    const auto types = e.find("types");
    if (types == e.end() || !types->is_array() || types->empty())
      return Fail(error, where + " ('" + entry.path + "') has no \"types\"");
    for (const json& t : *types) {
      if (!t.is_string() || t.get_ref<const std::string&>().empty())
        return Fail(error, where + " ('" + entry.path + "') has a type that is not a name");
      entry.types.push_back(t.get<std::string>());
    }
    if (!ReadSpan(e, where + " ('" + entry.path + "')", payload_size, entry.offset, entry.size, error))
      return false;
    // The lowered path is only the key for the comparison: "Art/Hero.png" and "art/hero.png"
    // clash, while the entry keeps its own spelling.
    if (!seen.insert(LowerAscii(entry.path)).second)
      return Fail(error, "asset path '" + entry.path + "' appears twice");
    out.assets.push_back(std::move(entry));
  }
  return true;
}

// Works like ReadAssets, but uniqueness goes by scene name and case counts: "A/Main.scene" and
// "B/Main.scene" clash, "Main" and "main" don't.
bool ReadScenes(const json& toc, std::uint64_t payload_size, BundleContents& out, std::string& error) {
  const auto list = toc.find("scenes");
  if (list == toc.end()) return true;
  if (!list->is_array()) return Fail(error, "\"scenes\" is not an array");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    const std::string where = "scene #" + std::to_string(i);
    if (!e.is_object()) return Fail(error, where + " is not an object");
    BundleSceneEntry entry;
    if (!ReadPath(e, where, entry.path, error)) return false;
    entry.name = SceneNameOf(entry.path);
    // A path that ends in a slash, such as "Scenes/", leaves no name.
    if (entry.name.empty()) return Fail(error, where + " ('" + entry.path + "') has no name");
    if (!ReadSpan(e, where + " ('" + entry.path + "')", payload_size, entry.offset, entry.size, error))
      return false;
    if (!seen.insert(entry.name).second) return Fail(error, "scene name '" + entry.name + "' appears twice");
    out.scenes.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

// The span points into `data` and doesn't keep it alive, so the contents must outlive it. There is
// no range check: pass only the offset and size of an entry that ParseBundle accepted.
std::span<const std::uint8_t> BundleContents::Payload(std::uint64_t offset, std::uint64_t size) const {
  const auto* base = reinterpret_cast<const std::uint8_t*>(data->data()) + payload_start;
  return {base + offset, static_cast<std::size_t>(size)};
}

bool ParseBundle(std::shared_ptr<const std::string> data, BundleContents& out, std::string& error) {
  out = {};
  if (!data) return Fail(error, "no data");
  const std::string& bytes = *data;
  if (bytes.empty()) return Fail(error, "the file is empty");
  // Comparing only the bytes present gives a cut-off file the better message: the five bytes
  // "LBNDL" pass here and are then reported as a truncated header.
  const std::size_t magic_part = std::min(bytes.size(), sizeof kBundleMagic);
  if (std::memcmp(bytes.data(), kBundleMagic, magic_part) != 0)
    return Fail(error, "not an asset bundle (bad magic)");
  if (bytes.size() < kHeaderSize) return Fail(error, "truncated header");
  const std::uint32_t version = ReadU32(bytes, 8);
  if (version != kFormatVersion)
    return Fail(error, "unsupported format version " + std::to_string(version) + " (this build reads " +
                           std::to_string(kFormatVersion) + ")");
  const std::uint32_t toc_size = ReadU32(bytes, 12);
  if (toc_size > kMaxTocSize)
    return Fail(error, "table of contents of " + std::to_string(toc_size) + " bytes is larger than the " +
                           std::to_string(kMaxTocSize) + " allowed");
  // The header check above guarantees that this subtraction can't wrap.
  if (toc_size > bytes.size() - kHeaderSize)
    return Fail(error, "truncated: the table of contents runs past the end of the file");

  const std::string_view toc_text(bytes.data() + kHeaderSize, toc_size);
  if (JsonNestingDepth(toc_text, kMaxTocDepth) > kMaxTocDepth)
    return Fail(error, "the table of contents is nested too deeply");
  const json toc = json::parse(toc_text, nullptr, /*allow_exceptions=*/false);
  if (toc.is_discarded()) return Fail(error, "the table of contents is not valid JSON");
  if (!toc.is_object()) return Fail(error, "the table of contents is not a JSON object");

  // For a file of 1000 bytes with a table of 184, payloads start at 200 and the area is 800 bytes.
  out.payload_start = kHeaderSize + toc_size;
  const std::uint64_t payload_size = bytes.size() - out.payload_start;

  if (const auto name = toc.find("name"); name != toc.end()) {
    if (!name->is_string()) return Fail(error, "\"name\" is not a string");
    out.name = name->get<std::string>();
  }
  if (const auto deps = toc.find("dependencies"); deps != toc.end()) {
    if (!deps->is_array()) return Fail(error, "\"dependencies\" is not an array");
    for (const json& d : *deps) {
      if (!d.is_string() || d.get_ref<const std::string&>().empty())
        return Fail(error, "a dependency is not a bundle name");
      out.dependencies.push_back(d.get<std::string>());
    }
  }
  // Assets come first, and scenes aren't read once an asset has failed.
  if (!ReadAssets(toc, payload_size, out, error) || !ReadScenes(toc, payload_size, out, error)) return false;
  // Set last, so `out` holds the bytes only when every check has passed. `bytes` refers to the
  // same string.
  out.data = std::move(data);
  return true;
}

// The suffix goes only when something remains before it, so "Scenes/.scene" keeps the name
// ".scene".
std::string SceneNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  std::string_view leaf = slash == std::string_view::npos ? path : path.substr(slash + 1);
  constexpr std::string_view kSuffix = ".scene";
  if (leaf.size() > kSuffix.size() && leaf.substr(leaf.size() - kSuffix.size()) == kSuffix)
    leaf.remove_suffix(kSuffix.size());
  return std::string(leaf);
}

// Bytes outside A to Z pass unchanged, so UTF-8 text stays intact and the locale plays no part.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The mirror of ReadU32, lowest byte first: 10000 is appended as 10 27 00 00 (hex).
void AppendU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace engine::detail
