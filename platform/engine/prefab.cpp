/*
 * Makes prefabs from scene documents: text is parsed first, then goes through the same shape check
 * as a ready document, so either way a prefab holds exactly one root object.
 */
#include "platform/engine/prefab.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_document.h"

namespace engine {

std::shared_ptr<Prefab> Prefab::FromText(std::string_view text, std::string name) {
  auto doc = SceneDocument::Parse(text, name);
  if (!doc) return nullptr;
  return FromDocument(std::move(*doc), std::move(name));
}

std::shared_ptr<Prefab> Prefab::FromDocument(nlohmann::json document, std::string name) {
  const auto* objects = document.is_object() && document.contains("objects") ? &document["objects"] : nullptr;
  if (!objects || !objects->is_array() || objects->size() != 1 || !(*objects)[0].is_object()) {
    Debug::LogError("Prefab '" + name + "': expected a document with exactly one root object");
    return nullptr;
  }
  // `make_shared` can't reach the private constructor, hence the plain `new`.
  return std::shared_ptr<Prefab>(new Prefab(std::move(name), std::move(document)));
}

}  // namespace engine
