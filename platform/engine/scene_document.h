#pragma once
// Scene documents: object trees as JSON, built through the component registry and written back.
//
// Format:
//   {"objects": [ <object>, ... ]}
//   <object>    = {"name": "Panel",            required
//                  "id": "panel",              optional; document-local, shared with component ids
//                  "active": true,             optional, default true
//                  "layer": 0,                 optional, default 0
//                  "tag": "Untagged",          optional
//                  "transform": {...},         optional: "position": [x,y,z], "rotation": [x,y,z,w] or
//                                              "euler": [x,y,z] (degrees), "scale": [x,y,z]; "type"
//                                              selects a registered transform kind, whose fields sit
//                                              beside these
//                  "components": [ <component>, ... ],   optional
//                  "children": [ <object>, ... ]}        optional
//   <component> = {"type": "Spinner", "id"?: "spin", "enabled"?: true, "fields"?: {...}}
// Field values are described in serialization.h; refs ({"$ref": "id"}) may name any object or component
// of the same document, before or after the one that holds the field.
//
// Building runs in three passes: every object and component is made with its object inactive, so no
// callback runs; then fields are read and refs resolve; then the documented active flags are set, so
// Awake and OnEnable run in the engine's usual order (parent before child, components in order) with
// everything wired.
//
// Errors:
//   - structural (malformed JSON, not an object list, a required member missing or of the wrong kind, an
//     unknown component type, a duplicate id, nesting deeper than kMaxDepth): an error line naming the
//     document and the offending object; nothing is built, or what was made is destroyed before any
//     callback ran;
//   - a bad field value (wrong kind, ref to an unknown id, an asset that fails to load): an error line
//     naming the document, object, component and field; the field keeps its default and the build goes
//     on. Unknown member and field names are warnings.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace engine {

class Transform;

// Outside objects and assets that a written document names by instance id ({"$iid": n}): a live copy's
// refs to things outside the copied tree keep pointing at them.
struct ExternalRefs {
  std::map<int, Ref<Object>> objects;
  std::map<int, std::shared_ptr<Object>> assets;
};

struct BuildOptions {
  // Roots go under this transform (null: roots of the scene receiving new objects).
  Transform* parent = nullptr;
  // True: the roots' documented position, rotation and scale are world values kept under `parent`;
  // false: they are local values under it.
  bool world_position_stays = false;
  // Appended to every root's name ("(Clone)").
  std::string root_name_suffix;
  // Resolves {"$iid": n}; without it such refs read as null.
  const ExternalRefs* externals = nullptr;
};

struct WriteOptions {
  // Write the roots' world position, rotation and scale in place of their local ones.
  bool root_world_pose = false;
  // When set, refs to objects outside the written trees and every asset are written as {"$iid": n} and
  // recorded here (for a copy made now); otherwise outside refs are errors and assets are written by
  // their resource path.
  ExternalRefs* externals = nullptr;
};

class SceneDocument {
 public:
  // Deepest JSON nesting a document may have, and deepest object hierarchy a build or write accepts.
  static constexpr int kMaxDepth = 256;

  // Parses document text; nullopt with an error line naming `origin` for malformed or too deeply nested
  // JSON.
  static std::optional<nlohmann::json> Parse(std::string_view text, std::string_view origin);

  // Builds every root object of `doc`, naming `origin` in error lines. Returns the live roots in
  // document order, or nullopt on a structural error (nothing left behind). Main thread only.
  static std::optional<std::vector<GameObject*>> Build(const nlohmann::json& doc, std::string_view origin,
                                                       const BuildOptions& options = {});

  // Writes `roots` and their descendants as a document. Components of types the registry does not know
  // are left out, with an error line; only declared fields are written. nullopt (with an error line) when
  // a tree is deeper than kMaxDepth or a root is not alive.
  static std::optional<nlohmann::json> Write(const std::vector<const GameObject*>& roots,
                                             const WriteOptions& options = {});

  // Where asset references ({"$asset": path}) look before the packaged resources; asset bundles add one.
  // A source returns true when it holds `path` as `type` (then `out` is the asset, or null with `error`
  // set) and false to pass the reference on. The most recently added source is asked first. Sources are
  // process-wide and survive Engine::Reset. Main thread only.
  using AssetSource = std::function<bool(const std::string& path, std::type_index type,
                                         std::shared_ptr<Object>& out, std::string& error)>;
  static int AddAssetSource(AssetSource source);
  static void RemoveAssetSource(int token);
};

}  // namespace engine
