#pragma once
// An object template: a scene document with exactly one root object, copied by Instantiate
// (instantiate.h). Loaded by Resources from "<path>.prefab.json", or made from text (asset bundles).
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/object.h"

namespace engine {

class Prefab final : public Object {
 public:
  // Parses `text`; null with an error line naming `name` when it is not a document with one root
  // object. Component types and field values are checked when the prefab is instantiated.
  static std::shared_ptr<Prefab> FromText(std::string_view text, std::string name);
  static std::shared_ptr<Prefab> FromDocument(nlohmann::json document, std::string name);

  std::string_view TypeName() const override { return "Prefab"; }
  const nlohmann::json& document() const { return document_; }

 private:
  Prefab(std::string name, nlohmann::json document)
      : Object(std::move(name)), document_(std::move(document)) {}
  nlohmann::json document_;
};

}  // namespace engine
