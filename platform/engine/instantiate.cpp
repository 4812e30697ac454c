/*
 * Copies by way of a scene document: a prefab already has one, while a live object is first
 * written to one, and SceneDocument::Build turns either into new objects.
 */
#include "platform/engine/instantiate.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_document.h"

namespace engine {
namespace {

constexpr const char* kCloneSuffix = "(Clone)";

// Covers both a failed build (no value) and one that made no roots; the two give null.
GameObject* SingleRoot(const std::optional<std::vector<GameObject*>>& roots) {
  return roots && !roots->empty() ? roots->front() : nullptr;
}

}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent, bool world_position_stays) {
  BuildOptions options;
  options.parent = parent;
  options.world_position_stays = world_position_stays;
  options.root_name_suffix = kCloneSuffix;
  return SingleRoot(SceneDocument::Build(prefab.document(), prefab.name(), options));
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool world_position_stays) {
  if (!IsAlive(original)) {
    Debug::LogError("Instantiate: the object to copy is null or destroyed");
    return nullptr;
  }
  // Filled by Write and read by Build, so it has to outlive both calls.
  ExternalRefs externals;
  WriteOptions write;
  // With no parent the world pose is written even when world_position_stays is false, because the
  // copy becomes a root and the original's local values would lose its parent's offset.
  write.root_world_pose = parent == nullptr || world_position_stays;
  write.externals = &externals;
  auto doc = SceneDocument::Write({original}, write);
  if (!doc) return nullptr;

  BuildOptions build;
  build.parent = parent;
  build.world_position_stays = world_position_stays;
  build.root_name_suffix = kCloneSuffix;
  build.externals = &externals;
  return SingleRoot(SceneDocument::Build(*doc, original->name(), build));
}

}  // namespace engine
