#pragma once
// A packaged text or binary file, loaded whole ("Config/x" finds "Config/x.txt", ".json", ".csv", ...).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/object.h"

namespace engine {

class TextAsset final : public Object {
 public:
  TextAsset(std::string name, std::string data) : Object(std::move(name)), data_(std::move(data)) {}
  std::string_view TypeName() const override { return "TextAsset"; }

  // The file's content as text (bytes as they are; no decoding).
  const std::string& text() const { return data_; }
  // The same content as bytes; valid while the asset lives.
  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(data_.data()), data_.size()};
  }

 private:
  std::string data_;
};

}  // namespace engine
