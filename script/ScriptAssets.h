#pragma once
// Engine assets that scripts hold (sprites, textures, clips, text assets, prefabs): the engine shares an
// asset between its owners, while a script's wrapper carries only the asset's instance id. Every host call
// that hands an asset to a script (an asset load, a UI element's sprite, a sprite's texture) goes through
// `ToManaged`, which keeps the asset alive for the rest of the domain's life; every host call that takes
// one back from a script (`image.sprite = loaded`, a clip to play) goes through `Find`, so the engine gets
// a shared owner, not a bare pointer, whichever call handed the asset out.
//
// What a domain holds is released when it unloads. Main thread only.
#include <memory>

#include <mono/metadata/object.h>

#include "platform/engine/object.h"

namespace NV::Plugin::IL {

class ScriptDomain;

class ScriptAssets {
 public:
  ScriptAssets() = delete;

  // The wrapper a script of `domain` sees for `asset` (see ObjectTable::ToManaged), with the asset held
  // until the domain unloads. Null, holding nothing, for a null or destroyed asset and for an unloaded
  // domain.
  static MonoObject* ToManaged(ScriptDomain& domain, std::shared_ptr<engine::Object> asset);
  // The live asset with instance id `id` that `domain` holds, as T; null when it holds none of that type
  // (id 0 included) or the asset has been destroyed since.
  template <typename T>
  static std::shared_ptr<T> Find(ScriptDomain& domain, int id) {
    return std::dynamic_pointer_cast<T>(FindObject(domain, id));
  }
  static std::shared_ptr<engine::Object> FindObject(ScriptDomain& domain, int id);
};

}  // namespace NV::Plugin::IL
