#pragma once
// The body a web request sends, with its content type. Immutable once the request is sent.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UploadHandlerRaw {
 public:
  explicit UploadHandlerRaw(std::vector<std::uint8_t> data) : data_(std::move(data)) {}
  explicit UploadHandlerRaw(std::string_view text) : data_(text.begin(), text.end()) {}

  std::span<const std::uint8_t> data() const { return data_; }
  // Sent as the "Content-Type" header unless the request sets one itself; empty sends none.
  std::string contentType;

 private:
  std::vector<std::uint8_t> data_;
};

}  // namespace engine
