#pragma once
// Bounds-checked little-endian reads over an untrusted byte range. Every read reports failure instead of
// touching a byte outside the range; offsets and sizes are 64-bit so that sums of file values never wrap.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace interp::detail {

class ByteView {
 public:
  ByteView() = default;
  explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t size() const { return bytes_.size(); }
  bool Contains(std::uint64_t offset, std::uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  // The sub-range [offset, offset + length), or nullopt when it does not fit.
  std::optional<ByteView> Sub(std::uint64_t offset, std::uint64_t length) const {
    if (!Contains(offset, length)) return std::nullopt;
    return ByteView(bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
  }

  std::optional<std::uint64_t> Read(std::uint64_t offset, unsigned width) const {
    if (!Contains(offset, width)) return std::nullopt;
    std::uint64_t v = 0;
    for (unsigned i = 0; i < width; ++i) v |= std::uint64_t{bytes_[offset + i]} << (8 * i);
    return v;
  }
  std::optional<std::uint16_t> U16(std::uint64_t offset) const {
    auto v = Read(offset, 2);
    return v ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*v)) : std::nullopt;
  }
  std::optional<std::uint32_t> U32(std::uint64_t offset) const {
    auto v = Read(offset, 4);
    return v ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*v)) : std::nullopt;
  }
  std::optional<std::uint64_t> U64(std::uint64_t offset) const { return Read(offset, 8); }

  // The NUL-terminated text starting at `offset`, at most `max_length` bytes before the NUL; nullopt when
  // no NUL is found in range.
  std::optional<std::string_view> CString(std::uint64_t offset, std::uint64_t max_length) const {
    if (offset >= bytes_.size()) return std::nullopt;
    const std::uint64_t end = offset + max_length < bytes_.size() ? offset + max_length + 1 : bytes_.size();
    for (std::uint64_t i = offset; i < end; ++i)
      if (bytes_[i] == 0)
        return std::string_view(reinterpret_cast<const char*>(bytes_.data() + offset),
                                static_cast<std::size_t>(i - offset));
    return std::nullopt;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace interp::detail
