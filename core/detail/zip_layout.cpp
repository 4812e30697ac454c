/*
 * Finds a zip archive's central directory through a caller-supplied reader, turns its entries into
 * byte ranges and reports the first clash among them. FindDirectory locates the directory from the
 * end of the archive; FindOverlappingEntries then loads it whole, walks its records, sorts the
 * resulting spans by start and compares neighbours. Entry data itself is not read. An empty string
 * comes back both when no clash is found and when the directory can't be located or read.
 */
#include "core/detail/zip_layout.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/engine/little_endian.h"

namespace NV::Game::Core::detail {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
// The end record is followed by a comment whose length is a 16-bit field, so the record starts at
// most 22 + 65535 bytes before the end of the archive.
constexpr std::uint64_t kMaxComment = 0xffff;

using engine::little_endian::U16;
using engine::little_endian::U32;
using engine::little_endian::U64;

// Half-open: `end` is the first byte not covered, so spans that only touch do not overlap.
struct Span {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;  // past the entry's compressed data, at the least
};

struct Directory {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t entries = 0;
};

// The central directory's place, from the end record (and its 64-bit form when the short one is full).
bool FindDirectory(const ArchiveReader& read, std::uint64_t archiveSize, Directory& dir) {
  if (archiveSize < kEndSize) return false;
  const std::uint64_t tail = std::min<std::uint64_t>(archiveSize, kEndSize + kMaxComment);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(tail));
  if (!read(archiveSize - tail, bytes.size(), bytes.data())) return false;
  // Scans backwards, so the match nearest the end of the archive wins. The first position tried is
  // size - 22, the last that leaves room for a whole record; with a 22-byte tail only position 0
  // is tried.
  for (std::size_t at = bytes.size() - kEndSize + 1; at-- > 0;) {
    if (U32(&bytes[at]) != kEndSignature) continue;
    const std::uint8_t* end = &bytes[at];
    dir = {.offset = U32(end + 16), .size = U32(end + 12), .entries = U16(end + 10)};
    const std::uint64_t endAt = archiveSize - tail + at;
    // One field at its maximum is enough to switch to the 64-bit record, whose 20-byte locator
    // sits directly before the end record.
    if ((dir.offset == 0xffffffff || dir.size == 0xffffffff || dir.entries == 0xffff) && endAt >= 20) {
      std::array<std::uint8_t, 20> locator{};
      if (!read(endAt - 20, locator.size(), locator.data()) || U32(locator.data()) != kEnd64LocatorSignature)
        return false;
      std::array<std::uint8_t, 56> end64{};
      if (!read(U64(locator.data() + 8), end64.size(), end64.data()) || U32(end64.data()) != kEnd64Signature)
        return false;
      dir = {.offset = U64(end64.data() + 48),
             .size = U64(end64.data() + 40),
             .entries = U64(end64.data() + 32)};
    }
    return true;
  }
  return false;
}

}  // namespace

std::string FindOverlappingEntries(const ArchiveReader& read, std::uint64_t archiveSize) {
  Directory dir;
  if (!FindDirectory(read, archiveSize, dir)) return {};
  // Offset is tested first so that the subtraction can't wrap; together the tests also cap the
  // buffer below at the archive's own size.
  if (dir.offset > archiveSize || dir.size > archiveSize - dir.offset) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(dir.size));
  if (!read(dir.offset, bytes.size(), bytes.data())) return {};

  std::vector<Span> spans;
  std::size_t at = 0;
  while (at + kCentralSize <= bytes.size() && U32(&bytes[at]) == kCentralSignature) {
    const std::uint8_t* entry = &bytes[at];
    std::uint64_t compressed = U32(entry + 20);
    std::uint64_t uncompressed = U32(entry + 24);
    std::uint64_t offset = U32(entry + 42);
    const std::size_t nameLength = U16(entry + 28), extraLength = U16(entry + 30),
                      commentLength = U16(entry + 32);
    const std::size_t next = at + kCentralSize + nameLength + extraLength + commentLength;
    if (next > bytes.size()) break;
    // Sizes and offset that do not fit in 32 bits are in the 64-bit extra field, in this order.
    const std::uint8_t* extra = entry + kCentralSize + nameLength;
    // Each extra block is a 2-byte id and a 2-byte length, then the data; a block that claims more
    // than what is left ends the walk.
    for (std::size_t e = 0; e + 4 <= extraLength;) {
      const std::uint16_t id = U16(extra + e), length = U16(extra + e + 2);
      if (e + 4 + length > extraLength) break;
      if (id == 0x0001) {
        const std::uint8_t* field = extra + e + 4;
        std::size_t left = length;
        auto take = [&](std::uint64_t& value) {
          // Only values at the 32-bit maximum have a 64-bit copy, so the others must not consume
          // bytes. With only the offset at maximum and 8 bytes of data, the first two calls take
          // nothing and the third reads all 8.
          if (value != 0xffffffff || left < 8) return;
          value = U64(field);
          field += 8;
          left -= 8;
        };
        // Not used for the spans, but taken so that `field` moves past it to the compressed size.
        take(uncompressed);
        take(compressed);
        take(offset);
      }
      e += 4 + length;
    }
    // The local header's own name may differ in length from the directory's; the fixed part alone is a
    // bound that no honest archive crosses.
    const std::uint64_t end = offset + kLocalHeaderSize;
    // Both additions saturate instead of wrapping. Offset 100 with 50 compressed bytes gives 100
    // to 180, so another entry starting at 150 clashes and one starting at 180 does not.
    spans.push_back(
        {.begin = offset, .end = end < offset ? UINT64_MAX : end + std::min(compressed, UINT64_MAX - end)});
    at = next;
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  // Comparing neighbours is enough: if a span reaches into any later one, it also reaches into the
  // next, which starts no later.
  for (std::size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].begin < spans[i - 1].end)
      return "entries share their data (at bytes " + std::to_string(spans[i - 1].begin) + " and " +
             std::to_string(spans[i].begin) + ")";
  }
  if (!spans.empty() && spans.back().end > dir.offset && dir.offset >= spans.back().begin)
    return "an entry's data runs into the archive's directory";
  return {};
}

}  // namespace NV::Game::Core::detail
