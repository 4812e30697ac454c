#pragma once
// Where an archive's entries lie, read from its central directory: the check that refuses archives whose
// entries share their data (a few kilobytes that name the same compressed bytes thousands of times
// unpack to gigabytes). Internal to the zip helper.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace NV::Game::Core::detail {

// Reads `size` bytes at `offset` of the archive into `out`; false when they are not all there.
using ArchiveReader = std::function<bool(std::uint64_t offset, std::size_t size, std::uint8_t* out)>;

// Empty when every entry's local header and data lie in a span of their own, else why not. An archive
// whose directory cannot be read is left to the zip library, which refuses it with its own reason.
// `archiveSize` is the byte length the reader covers.
std::string FindOverlappingEntries(const ArchiveReader& read, std::uint64_t archiveSize);

}  // namespace NV::Game::Core::detail
