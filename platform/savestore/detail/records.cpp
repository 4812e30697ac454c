/*
 * Packs keyed values into one byte string and unpacks them again: a 32-bit count, then for each
 * record a type byte, key length, key, value length and value. DecodeRecords moves a Reader
 * through the body in the order EncodeRecords wrote it. It returns the complete set of records or
 * an error, with no partial result.
 */
#include "platform/savestore/detail/records.h"

#include <cstdint>

#include "platform/savestore/detail/value_codec.h"

namespace savestore::detail {
namespace {

// A type byte and two lengths, with key and value both empty, make 9 bytes. If 30 bytes follow the
// count, at most 30 / 9 = 3 records fit.
constexpr std::size_t kMinRecordSize = 1 + 4 + 4;

bool KnownType(std::uint8_t t) {
  return t >= static_cast<std::uint8_t>(ValueType::String) && t <= static_cast<std::uint8_t>(ValueType::Json);
}

// Reads the body front to back; every read fails once the bytes run out.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  // Reads test this before they advance at_, so at_ stays within the size and the subtraction
  // cannot wrap.
  std::size_t left() const { return bytes_.size() - at_; }
  bool U8(std::uint8_t& out) {
    if (left() < 1) return false;
    out = static_cast<std::uint8_t>(bytes_[at_++]);
    return true;
  }
  bool U32(std::uint32_t& out) {
    if (left() < 4) return false;
    out = *DecodeLittleEndian<std::uint32_t>(std::string(bytes_.substr(at_, 4)));
    at_ += 4;
    return true;
  }
  bool Text(std::uint32_t size, std::string& out) {
    // The size comes from the file, so it is compared with what is left before anything is
    // allocated for it.
    if (left() < size) return false;
    out.assign(bytes_.substr(at_, size));
    at_ += size;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

Error Damaged(const std::string& why) {
  return {ErrorCode::Damaged, "damaged save file (" + why + ")"};
}

}  // namespace

std::string EncodeRecords(const Records& records) {
  std::string out = EncodeLittleEndian(static_cast<std::uint32_t>(records.size()));
  for (const auto& [key, value] : records) {
    out += static_cast<char>(value.type);
    out += EncodeLittleEndian(static_cast<std::uint32_t>(key.size()));
    out += key;
    out += EncodeLittleEndian(static_cast<std::uint32_t>(value.bytes.size()));
    out += value.bytes;
  }
  return out;
}

Result<Records> DecodeRecords(std::string_view body) {
  Reader in(body);
  std::uint32_t count = 0;
  if (!in.U32(count)) return Damaged("no record count");
  // A count that the remaining bytes cannot hold is refused before any record is read.
  if (count > in.left() / kMinRecordSize) return Damaged("record count exceeds the file");
  Records records;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t type = 0;
    std::uint32_t key_size = 0, value_size = 0;
    std::string key;
    StoredValue value;
    // The chain stops at the first failed read, so a length is used only after it was read in
    // full.
    if (!in.U8(type) || !in.U32(key_size) || !in.Text(key_size, key) || !in.U32(value_size) ||
        !in.Text(value_size, value.bytes))
      return Damaged("record " + std::to_string(i) + " runs past the end");
    if (!KnownType(type)) return Damaged("record " + std::to_string(i) + " has an unknown type");
    value.type = static_cast<ValueType>(type);
    // For a repeated key emplace keeps the first value and reports false; the body is then refused
    // instead of one value being chosen silently.
    if (!records.emplace(std::move(key), std::move(value)).second)
      return Damaged("record " + std::to_string(i) + " repeats a key");
  }
  // Leftover bytes mean that the count and the contents disagree.
  if (in.left() != 0) return Damaged("bytes after the last record");
  return records;
}

}  // namespace savestore::detail
