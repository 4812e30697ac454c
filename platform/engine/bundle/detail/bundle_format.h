#pragma once
// The asset bundle file format, shared by the reader (AssetBundle) and the writer (BundleWriter).
// Internal to platform/engine/bundle.
//
//   offset 0   8 bytes   magic "LBNDL\r\n\x1a" (the line-end and end-of-file bytes catch a file mangled by
//                        a text-mode copy)
//          8   u32 LE    format version, kFormatVersion
//         12   u32 LE    size in bytes of the table of contents, at most kMaxTocSize
//         16   ...       the table of contents: one UTF-8 JSON object
//                        {"name": "shared.bundle",                  optional
//                         "dependencies": ["base.bundle", ...],     optional: bundles this one needs loaded
//                         "assets": [{"path": "Art/hero.prefab",    unique, compared ignoring ASCII case
//                                     "types": ["Prefab"],          asset type names, the first the main one
//                                     "offset": 0, "size": 812}],   the payload, relative to the payload area
//                         "scenes": [{"path": "Scenes/Main.scene", "offset": 812, "size": 2048}]}
//                        Members not listed here are ignored, so later writers can add some.
//   16 + toc   ...       the payload area: every payload, in any order
//
// A scene's name is the last segment of its path without ".scene"; names are unique within a bundle.
// Every offset and size is checked against the payload area before anything is read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::detail {

inline constexpr char kBundleMagic[8] = {'L', 'B', 'N', 'D', 'L', '\r', '\n', '\x1a'};
inline constexpr std::uint32_t kFormatVersion = 1;
inline constexpr std::size_t kHeaderSize = 16;
// A table of contents larger than this is refused before it is read: the file is hostile or damaged.
inline constexpr std::uint32_t kMaxTocSize = 16u * 1024 * 1024;
// Nesting deeper than this in the table is refused (the real table nests three levels).
inline constexpr int kMaxTocDepth = 16;

struct BundleAssetEntry {
  std::string path{};
  std::vector<std::string> types{};
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

struct BundleSceneEntry {
  std::string path{};
  std::string name{};
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// A parsed bundle: its table and the whole file's bytes. Plain data, safe to build on a worker thread.
struct BundleContents {
  std::string name{};
  std::vector<std::string> dependencies{};
  std::vector<BundleAssetEntry> assets{};
  std::vector<BundleSceneEntry> scenes{};
  std::shared_ptr<const std::string> data{};
  std::size_t payload_start = 0;

  // The bytes of a checked entry.
  std::span<const std::uint8_t> Payload(std::uint64_t offset, std::uint64_t size) const;
};

// Parses and checks a whole bundle file. False with `error` set (a short reason, no file name) when the
// bytes are not a valid bundle; `out` is then unspecified.
bool ParseBundle(std::shared_ptr<const std::string> data, BundleContents& out, std::string& error);

// A scene's name from its path: "Scenes/Main.scene" -> "Main".
std::string SceneNameOf(std::string_view path);
// ASCII lower case, for asset path comparison.
std::string LowerAscii(std::string_view text);
// Little-endian u32 helpers for the header.
void AppendU32(std::string& out, std::uint32_t value);

}  // namespace engine::detail
