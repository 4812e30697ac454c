#pragma once
// The body of a keyed save file: its typed records.
//
//   4 bytes  record count
//   per record: 1 byte value type, 4 bytes key length, key bytes, 4 bytes value length, value bytes
//
// Numbers little-endian. Every length is checked against the bytes left before it is used, keys are
// unique, and nothing may follow the last record. Internal to platform/savestore.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/savestore/result.h"
#include "platform/savestore/value_type.h"

namespace savestore::detail {

struct StoredValue {
  ValueType type = ValueType::String;
  std::string bytes = {};
};

using Records = std::map<std::string, StoredValue, std::less<>>;

std::string EncodeRecords(const Records& records);
// Damaged (message without a path) for a body that is not exactly a record list.
Result<Records> DecodeRecords(std::string_view body);

}  // namespace savestore::detail
