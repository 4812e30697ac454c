#pragma once
// One entry of a scene-placed script component's object list (`ILBehaviour.IL_OBJS`): a scene object or
// component of the same document ({"$ref": id}), or an asset of the town's bundles by its path
// ({"$asset": "Assets/Town/X/Props/Lamp.prefab", "type": "Prefab"}; the type is the engine's registered
// asset kind: "Prefab", "Sprite", "Texture2D", "AudioClip", "TextAsset", ...). An asset is loaded when the
// document is built, through the bundles loaded then (the scene's bundle and, before it, those it depends
// on); one that can't be loaded is a field error naming the document, the object, the field and the path,
// and its entry stays empty (the entries after it keep their indices).
#include <memory>
#include <string>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/engine/serialization.h"

namespace NV::Plugin::IL {

struct ILObjectRef {
  engine::Ref<engine::Object> object{};
  // Held for as long as the component is: the script sees the asset through its field.
  std::shared_ptr<engine::Object> asset{};
  std::type_index asset_type = typeid(void);

  // The asset, else the scene object or component (null when empty or destroyed).
  engine::Object* get() const { return asset ? asset.get() : object.get(); }
};

}  // namespace NV::Plugin::IL

namespace engine {

template <>
struct FieldCodec<NV::Plugin::IL::ILObjectRef> {
  using V = NV::Plugin::IL::ILObjectRef;
  static bool Read(const nlohmann::json& in, V& out, ReadContext& ctx) {
    // A live copy names the assets it shares with its original by instance id, as it names outside
    // objects; the asset table is asked first.
    if (in.is_object() && in.contains("$iid") && in["$iid"].is_number_integer())
      if (std::shared_ptr<Object> shared = ctx.FindAssetInstance(in["$iid"].get<int>())) {
        out = V{};
        out.asset_type = typeid(*shared);
        out.asset = std::move(shared);
        return true;
      }
    if (!in.is_object() || !in.contains("$asset")) {
      out.asset.reset();
      return FieldCodec<Ref<Object>>::Read(in, out.object, ctx);
    }
    // A failed entry stays empty but stays in the list: the records refer to the others by index.
    out = V{};
    const nlohmann::json& path = in["$asset"];
    if (!path.is_string()) return ctx.Fail("\"$asset\" is not a path"), true;
    const auto type = in.find("type");
    if (type == in.end() || !type->is_string())
      return ctx.Fail("asset '" + path.get<std::string>() + "' names no \"type\""), true;
    const AssetType* kind = Resources::FindAssetType(type->get<std::string>());
    if (!kind)
      return ctx.Fail("asset '" + path.get<std::string>() + "': unknown asset type " + type->dump()), true;
    std::string error;
    std::shared_ptr<Object> asset = ctx.LoadAsset(path.get<std::string>(), kind->type, error);
    if (!asset)
      return ctx.Fail("asset '" + path.get<std::string>() + "' (" + kind->name +
                      "): " + (error.empty() ? "not found" : error)),
             true;
    out.asset = std::move(asset);
    out.asset_type = kind->type;
    return true;
  }
  static nlohmann::json Write(const V& v, WriteContext& ctx) {
    if (v.asset) return ctx.WriteAsset(v.asset, v.asset_type);
    return FieldCodec<Ref<Object>>::Write(v.object, ctx);
  }
};

}  // namespace engine
