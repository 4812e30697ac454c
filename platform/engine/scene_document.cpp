/*
 * Turns a JSON document into a live object tree and a live tree back into JSON. Building starts
 * with Planner, which checks the structure and fills a flat list of PlannedObject; CreateObjects
 * and ReadAllFields then walk that list, sharing a BuildContext that maps document ids to what was
 * made. Build activates the roots last, because callbacks may run from then on. Writing also takes
 * two passes over one Writer: Index hands out ids for all the trees before WriteObject emits JSON,
 * so refs between trees resolve. The list of asset sources is process-wide state that BuildContext
 * consults for asset refs.
 */
#include "platform/engine/scene_document.h"

#include <set>
#include <typeindex>
#include <utility>

#include "platform/engine/component_registry.h"
#include "platform/engine/json_depth.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"

namespace engine {
namespace {

using nlohmann::json;

// Made on first use and deliberately not deleted, so the list stays usable during static
// initialisation and shutdown. Each entry pairs a removal token with its source, in the order
// added.
std::vector<std::pair<int, SceneDocument::AssetSource>>& AssetSources() {
  static auto* sources = new std::vector<std::pair<int, SceneDocument::AssetSource>>();
  return *sources;
}

std::string Quote(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// One object of the document, in pre-order (a parent always comes before its children).
struct PlannedComponent {
  // Points into the caller's document, so that JSON must stay alive and unchanged until the build
  // ends.
  const json* node = nullptr;
  const ComponentType* type = nullptr;
  // Empty until CreateObjects adds the component; ReadAllFields tests it again before using it.
  Ref<Component> made;
};
struct PlannedObject {
  const json* node = nullptr;
  // Index of the parent in the plan, -1 for a root. Pre-order makes it smaller than the object's
  // own index: root A with child A1, then root B, gives parents -1, 0, -1.
  int parent = -1;
  std::string path;  // "Root/Child", for messages
  const ComponentType* transform_type = nullptr;
  std::vector<PlannedComponent> components;
  Ref<GameObject> made;
};

// The transparent comparator allows lookups by string view without a temporary string. A key
// outside these sets gives a warning and does not stop the build.
const std::set<std::string, std::less<>> kObjectMembers = {"name", "id",        "active",     "layer",
                                                           "tag",  "transform", "components", "children"};
const std::set<std::string, std::less<>> kComponentMembers = {"type", "id", "enabled", "fields"};

class Planner {
 public:
  // The origin is held as a view, so its text must outlive the planner.
  explicit Planner(std::string_view origin) : origin_(origin) {}

  // Checks the whole structure before anything is made. False after an error line.
  bool Plan(const json& doc, std::vector<PlannedObject>& out) {
    // The order of tests matters: operator[] on a const json must not be used with a missing key,
    // so contains comes first.
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      return Fail("the document is not an object list (expected {\"objects\": [...]})");
    struct Pending {
      const json* node;
      int parent;
      int depth;
    };
    // Explicit stack, children pushed in reverse so the plan comes out in document pre-order.
    std::vector<Pending> stack;
    const json& roots = doc["objects"];
    // Reversed so that the first root is on top of the stack. For roots A (child A1) and B, the
    // stack holds B, A; popping A pushes A1 above B, and the plan reads A, A1, B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({&*it, -1, 1});
    while (!stack.empty()) {
      const Pending p = stack.back();
      stack.pop_back();
      // Roots count as depth 1, so with a limit of 256 an object at depth 256 passes and its child
      // fails.
      if (p.depth > SceneDocument::kMaxDepth)
        return Fail("objects are nested deeper than " + std::to_string(SceneDocument::kMaxDepth) + " levels");
      // Taken before the append, so it is this object's own index and becomes the parent index of
      // its children.
      const int index = static_cast<int>(out.size());
      out.push_back({});
      if (!PlanObject(*p.node, p.parent, out)) return false;
      // Iterating the children relies on PlanObject having just confirmed that the member, if
      // present, is an array.
      if (auto kids = p.node->find("children"); kids != p.node->end())
        for (auto it = kids->rbegin(); it != kids->rend(); ++it) stack.push_back({&*it, index, p.depth + 1});
    }
    return true;
  }

 private:
  // Fills the last plan entry from its node. On failure the entry stays half filled, which is
  // harmless because Build then drops the whole plan unused.
  bool PlanObject(const json& node, int parent, std::vector<PlannedObject>& plan) {
    // This reference holds for the whole call because nothing here appends to the plan; an append
    // could move the entries.
    PlannedObject& o = plan.back();
    o.node = &node;
    o.parent = parent;
    const std::string parent_path = parent >= 0 ? plan[static_cast<std::size_t>(parent)].path + "/" : "";
    if (!node.is_object()) return Fail("an entry under " + Where(parent_path) + " is not an object");
    auto name = node.find("name");
    if (name == node.end() || !name->is_string())
      return Fail("an object under " + Where(parent_path) + " has no \"name\" text");
    o.path = parent_path + name->get<std::string>();
    const std::string at = "object " + Quote(o.path);
    // These kind checks let the later passes call get<> on the same members without testing again.
    // A missing member passes, but an explicit JSON null does not.
    if (!OptionalKind(node, "id", &json::is_string, "text", at) ||
        !OptionalKind(node, "active", &json::is_boolean, "a boolean", at) ||
        !OptionalKind(node, "tag", &json::is_string, "text", at) ||
        !OptionalKind(node, "transform", &json::is_object, "an object", at) ||
        !OptionalKind(node, "components", &json::is_array, "an array", at) ||
        !OptionalKind(node, "children", &json::is_array, "an array", at))
      return false;
    // Read as 64 bits and range-checked first, because CreateObjects later narrows it to int. With
    // a 32-bit int, 3000000000 is refused, and so is 1.0, which JSON holds as a float.
    if (auto layer = node.find("layer"); layer != node.end()) {
      if (!layer->is_number_integer() || !std::in_range<int>(layer->get<std::int64_t>()))
        return Fail(at + ": \"layer\" is not an integer");
    }
    // Must follow the kind check on "id", since TakeId reads it as text straight away.
    if (!TakeId(node, at)) return false;
    for (const auto& [key, value] : node.items())
      if (!kObjectMembers.contains(key)) Debug::LogWarning(Prefix() + at + ": unknown member " + Quote(key));

    // An explicit type must be registered as a transform kind; CreateObjects depends on that when
    // it casts the created component to Transform.
    if (auto t = node.find("transform"); t != node.end()) {
      if (auto type = t->find("type"); type != t->end()) {
        if (!type->is_string()) return Fail(at + ": transform \"type\" is not text");
        o.transform_type = ComponentRegistry::Find(type->get<std::string>());
        if (!o.transform_type || !o.transform_type->is_transform)
          return Fail(at + ": unknown transform type " + Quote(type->get<std::string>()));
      }
    }
    if (!o.transform_type) o.transform_type = ComponentRegistry::Find("Transform");

    if (auto comps = node.find("components"); comps != node.end()) {
      for (const json& c : *comps) {
        if (!c.is_object()) return Fail(at + ": a component entry is not an object");
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) return Fail(at + ": a component has no \"type\" text");
        const std::string type_name = type->get<std::string>();
        const ComponentType* ct = ComponentRegistry::Find(type_name);
        if (!ct) return Fail(at + ": unknown component type " + Quote(type_name));
        // CreateObjects gives each object its one transform at creation, so a transform kind is
        // not accepted as an ordinary component.
        if (ct->is_transform)
          return Fail(at + ": " + Quote(type_name) +
                      " is a transform; give it as \"transform\": {\"type\": ...}");
        const std::string cat = at + " component " + Quote(type_name);
        if (!OptionalKind(c, "id", &json::is_string, "text", cat) ||
            !OptionalKind(c, "enabled", &json::is_boolean, "a boolean", cat) ||
            !OptionalKind(c, "fields", &json::is_object, "an object", cat))
          return false;
        if (!TakeId(c, cat)) return false;
        for (const auto& [key, value] : c.items())
          if (!kComponentMembers.contains(key))
            Debug::LogWarning(Prefix() + cat + ": unknown member " + Quote(key));
        o.components.push_back({&c, ct, {}});
      }
    }
    return true;
  }

  // Takes the json type test as a member pointer, so one helper serves text, booleans, arrays and
  // objects. An absent key counts as valid.
  bool OptionalKind(const json& node, const char* key, bool (json::*is)() const noexcept, const char* kind,
                    const std::string& at) {
    auto it = node.find(key);
    if (it == node.end() || ((*it).*is)()) return true;
    return Fail(at + ": \"" + key + "\" is not " + kind);
  }

  // Objects and components share one id set across the whole document, so an object "panel" and a
  // component "panel" clash even in different trees. A missing id is fine.
  bool TakeId(const json& node, const std::string& at) {
    auto id = node.find("id");
    if (id == node.end()) return true;
    if (!ids_.insert(id->get<std::string>()).second)
      return Fail(at + ": duplicate id " + Quote(id->get<std::string>()));
    return true;
  }

  // Expects a path with its trailing slash and cuts that off: "Root/Child/" is reported as object
  // 'Root/Child'. An empty path means the entry is a root.
  static std::string Where(const std::string& parent_path) {
    return parent_path.empty() ? std::string("the document root")
                               : "object " + Quote(parent_path.substr(0, parent_path.size() - 1));
  }
  std::string Prefix() const { return "Scene document " + Quote(origin_) + ": "; }
  // Returns false every time, so a check can log and leave in one return statement.
  bool Fail(const std::string& message) {
    Debug::LogError(Prefix() + message);
    return false;
  }

  std::string_view origin_;
  std::set<std::string, std::less<>> ids_;
};

// Resolves refs and assets while fields are read, and writes one line per bad value.
class BuildContext final : public ReadContext {
 public:
  BuildContext(std::string_view origin, const ExternalRefs* externals)
      : origin_(origin), externals_(externals) {}

  // Planner has already refused duplicate ids, so the assignment does not replace an earlier entry
  // during a build.
  void AddId(const std::string& id, Object* obj) { ids_[id] = Ref<Object>(obj); }
  // Names the object and component now being read. It has to be set before ApplyFields, or Report
  // would blame the previous one.
  void SetSubject(std::string subject) { subject_ = std::move(subject); }

  Object* FindLocal(std::string_view id) override {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second.get();
  }
  // Instance ids resolve through the caller's table alone; without a table, or for an id not in
  // it, the result is null.
  Object* FindInstance(int instance_id) override {
    if (!externals_) return nullptr;
    auto it = externals_->objects.find(instance_id);
    return it == externals_->objects.end() ? nullptr : it->second.get();
  }
  std::shared_ptr<Object> LoadAsset(const std::string& path, std::type_index type,
                                    std::string& error) override {
    // A source may add or remove sources while it runs: ask a copy.
    const auto sources = AssetSources();
    // Newest source first. A source that returns true ends the search even with a null asset and
    // an error, so a failed load there does not fall through to older sources or the packaged
    // resources.
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
      std::shared_ptr<Object> out;
      if (it->second(path, type, out, error)) return out;
    }
    return Resources::Load(path, type, &error);
  }
  std::shared_ptr<Object> FindAssetInstance(int instance_id) override {
    if (!externals_) return nullptr;
    auto it = externals_->assets.find(instance_id);
    return it == externals_->assets.end() ? nullptr : it->second;
  }
  std::string AssetTypeName(std::type_index type) override {
    const AssetType* t = Resources::FindAssetType(type);
    return t ? t->name : std::string();
  }

  std::string Prefix() const { return "Scene document " + Quote(origin_) + ": "; }

 protected:
  void Report(const std::string& field_path, std::string_view message) override {
    Debug::LogError(Prefix() + subject_ + " field " + Quote(field_path) + ": " + std::string(message));
  }

 private:
  std::string_view origin_;
  const ExternalRefs* externals_;
  std::map<std::string, Ref<Object>, std::less<>> ids_;
  std::string subject_;
};

// Walks the type's declared fields rather than the JSON keys, so fields are read in declaration
// order whatever the document's order. Absent fields are not touched and keep their defaults.
void ApplyFields(const ComponentType& type, Component& c, const json& fields, BuildContext& ctx,
                 const std::set<std::string, std::less<>>& also_allowed = {}) {
  std::set<std::string_view> known;
  for (const auto& f : type.fields) {
    known.insert(f.name);
    auto it = fields.find(f.name);
    if (it == fields.end()) continue;
    // Push and Pop bracket the read so that messages about a bad value can carry the field's path.
    ctx.Push(f.name);
    f.read(*it, c, ctx);
    ctx.Pop();
  }
  for (const auto& [key, value] : fields.items())
    if (!known.contains(key) && !also_allowed.contains(key))
      Debug::LogWarning(ctx.Prefix() + type.name + ": unknown field " + Quote(key));
}

// Handles a plan that was only partly made: entries not reached have an empty ref and are skipped.
// Only roots are destroyed directly, last one first, since CreateObjects put the other objects
// beneath them.
void DestroyAll(const std::vector<PlannedObject>& plan) {
  for (auto it = plan.rbegin(); it != plan.rend(); ++it)
    if (it->parent < 0 && it->made) Object::DestroyImmediate(it->made.get());
}

// First pass. On false or a throw, the objects made so far stay recorded in the plan, and Build
// passes it to DestroyAll.
bool CreateObjects(std::vector<PlannedObject>& plan, BuildContext& ctx) {
  for (PlannedObject& o : plan) {
    const json& node = *o.node;
    std::unique_ptr<Component> made_transform = o.transform_type->create();
    // Moves ownership from the Component pointer to a Transform pointer. The static cast is valid
    // because Planner accepts only kinds marked as transforms.
    std::unique_ptr<Transform> transform(static_cast<Transform*>(made_transform.release()));
    GameObject* go = GameObject::Create(node["name"].get<std::string>(), std::move(transform));
    // Recorded at once, so that DestroyAll can find the object if a later step fails.
    o.made = go;
    // Inactive from birth: components added below must not wake before their fields are set.
    go->SetActive(false);
    // Pre-order guarantees that the parent was made earlier in this loop. Passing false keeps
    // local values, which is how the document states a child's pose.
    if (o.parent >= 0)
      go->transform()->SetParent(plan[static_cast<std::size_t>(o.parent)].made->transform(), false);
    if (auto layer = node.find("layer"); layer != node.end()) go->set_layer(layer->get<int>());
    if (auto tag = node.find("tag"); tag != node.end()) go->set_tag(tag->get<std::string>());
    if (auto id = node.find("id"); id != node.end()) ctx.AddId(id->get<std::string>(), go);
    for (PlannedComponent& pc : o.components) {
      Component* c = go->AddComponentOwned(pc.type->create());
      if (!c) {
        Debug::LogError(ctx.Prefix() + "couldn't add " + Quote(pc.type->name) + " to object " +
                        Quote(o.path));
        return false;
      }
      pc.made = c;
      // Only a Behaviour has an enabled flag; on other components the member is accepted and has
      // no effect.
      if (auto enabled = pc.node->find("enabled"); enabled != pc.node->end())
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->set_enabled(enabled->get<bool>());
      if (auto id = pc.node->find("id"); id != pc.node->end()) ctx.AddId(id->get<std::string>(), c);
    }
  }
  return true;
}

// In a transform the "type" key sits beside the field values, so it is exempted from the
// unknown-field warning.
const std::set<std::string, std::less<>> kTransformExtra = {"type"};

// Second pass, run once all ids are registered, so a field in the first object may refer to a
// component of the last.
void ReadAllFields(std::vector<PlannedObject>& plan, BuildContext& ctx) {
  for (PlannedObject& o : plan) {
    GameObject* go = o.made.get();
    if (auto t = o.node->find("transform"); t != o.node->end()) {
      ctx.SetSubject("object " + Quote(o.path) + " " + o.transform_type->name);
      ApplyFields(*o.transform_type, *go->transform(), *t, ctx, kTransformExtra);
    }
    for (PlannedComponent& pc : o.components) {
      auto fields = pc.node->find("fields");
      if (fields == pc.node->end() || !pc.made) continue;
      ctx.SetSubject("object " + Quote(o.path) + " " + pc.type->name);
      ApplyFields(*pc.type, *pc.made.get(), *fields, ctx);
    }
  }
}

bool ActiveFlag(const json& node) {
  auto it = node.find("active");
  return it == node.end() || it->get<bool>();
}

// Assigns document ids to everything in the written trees and turns objects into JSON.
class Writer final : public WriteContext {
 public:
  // Keeps a reference to the options, so they must outlive the writer; Write's own parameter does.
  explicit Writer(const WriteOptions& options) : options_(options) {}

  // Has to run on all roots before the first WriteObject call. If root A refers to root B and B
  // had no id yet, WriteRef would treat B as an outside object.
  bool Index(const GameObject* root) {
    struct Item {
      const GameObject* go;
      int depth;
    };
    std::vector<Item> stack{{root, 1}};
    while (!stack.empty()) {
      const Item it = stack.back();
      stack.pop_back();
      if (it.depth > SceneDocument::kMaxDepth) {
        Debug::LogError("Scene document: " + root->ToString() + " is nested deeper than " +
                        std::to_string(SceneDocument::kMaxDepth) + " levels");
        return false;
      }
      // Ids come from instance ids behind a letter: object 12 becomes "o12", component 15 becomes
      // "c15".
      ids_[it.go] = "o" + std::to_string(it.go->GetInstanceID());
      // A transform has no id of its own: refs to it name its object (see WriteRef).
      for (const auto& c : it.go->components())
        if (c->IsAlive() && c.get() != it.go->transform())
          ids_[c.get()] = "c" + std::to_string(c->GetInstanceID());
      // The child filter must match the one in WriteObject, which looks ids up with at() and would
      // throw for an object not indexed here. Roots are not filtered.
      for (const Transform* child : it.go->transform()->children())
        if (Saved(child)) stack.push_back({child->gameObject(), it.depth + 1});
    }
    return true;
  }

  // Objects flagged as not saved stay out of written documents, and so out of live copies.
  static bool Saved(const Transform* t) {
    return t->IsAlive() && !HasFlag(t->gameObject()->hideFlags(), HideFlags::DontSaveInBuild);
  }

  // Recurses into children; the depth is bounded because Index has already refused trees beyond
  // kMaxDepth. Members equal to the reader's defaults are omitted, such as active true or layer 0.
  json WriteObject(const GameObject* go, bool is_root) {
    json out = json::object();
    out["name"] = go->name();
    out["id"] = ids_.at(go);
    if (!go->activeSelf()) out["active"] = false;
    if (go->layer() != 0) out["layer"] = go->layer();
    if (go->tag() != "Untagged") out["tag"] = go->tag();

    const Transform* t = go->transform();
    subject_ = go->ToString();
    json transform = json::object();
    if (const ComponentType* tt = ComponentRegistry::Find(*t)) {
      if (tt->name != "Transform") transform["type"] = tt->name;
      for (const auto& f : tt->fields)
        if (f.write) transform[f.name] = f.write(*t, *this);
    } else {
      Debug::LogError("Scene document: the transform kind of " + go->ToString() +
                      " is not registered; writing it as a plain Transform");
      for (const auto& f : ComponentRegistry::Find("Transform")->fields)
        if (f.write) transform[f.name] = f.write(*t, *this);
    }
    // Runs after the field loop so that world values replace the local ones just written. Children
    // keep local values, which stay right relative to their root.
    if (is_root && options_.root_world_pose) {
      transform["position"] = FieldCodec<Vector3>::Write(t->position(), *this);
      transform["rotation"] = FieldCodec<Quaternion>::Write(t->rotation(), *this);
      transform["scale"] = FieldCodec<Vector3>::Write(t->lossyScale(), *this);
    }
    out["transform"] = std::move(transform);

    json comps = json::array();
    for (const auto& c : go->components()) {
      // The same test as in Index, so the id lookup below finds each component that gets this far.
      // The transform was written separately above.
      if (!c->IsAlive() || c.get() == t) continue;
      const ComponentType* ct = ComponentRegistry::Find(*c);
      if (!ct) {
        Debug::LogError("Scene document: a component of " + go->ToString() + " (C++ type " +
                        typeid(*c).name() + ") is not of a registered component type; it is left out");
        continue;
      }
      subject_ = go->ToString() + " " + ct->name;
      json entry = json::object();
      entry["type"] = ct->name;
      entry["id"] = ids_.at(c.get());
      if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) entry["enabled"] = false;
      json fields = json::object();
      for (const auto& f : ct->fields)
        if (f.write) fields[f.name] = f.write(*c, *this);
      if (!fields.empty()) entry["fields"] = std::move(fields);
      comps.push_back(std::move(entry));
    }
    if (!comps.empty()) out["components"] = std::move(comps);

    json kids = json::array();
    for (const Transform* child : t->children())
      if (Saved(child)) kids.push_back(WriteObject(child->gameObject(), false));
    if (!kids.empty()) out["children"] = std::move(kids);
    return out;
  }

  // Tries the cases in order: dead or null gives null, a target inside the written trees gives
  // "$ref", an outside one gives "$iid" if a table was supplied, and otherwise an error line and
  // null.
  json WriteRef(const Object* target) override {
    if (!engine::IsAlive(target)) return nullptr;
    // Transforms get no id in Index, so a ref to one is written as a ref to its object.
    if (auto* t = dynamic_cast<const Transform*>(target)) target = t->gameObject();
    if (auto it = ids_.find(target); it != ids_.end()) return json{{"$ref", it->second}};
    if (options_.externals) {
      // The table stores non-const refs because a later build hands the object to fields through
      // FindInstance; the cast itself changes nothing in the object.
      options_.externals->objects[target->GetInstanceID()] = Ref<Object>(const_cast<Object*>(target));
      return json{{"$iid", target->GetInstanceID()}};
    }
    Debug::LogError("Scene document: " + subject_ + " refers to " + target->ToString() +
                    ", outside the written objects; written as null");
    return nullptr;
  }

  // With a table, assets go by instance id even if they have a resource path, and the table's
  // shared pointer keeps them alive until the copy is built.
  json WriteAsset(const std::shared_ptr<Object>& asset, std::type_index type) override {
    if (!asset) return nullptr;
    if (options_.externals) {
      options_.externals->assets[asset->GetInstanceID()] = asset;
      return json{{"$iid", asset->GetInstanceID()}};
    }
    const AssetType* at = Resources::FindAssetType(type);
    // Needs both a resource path and a registered type name, because the written ref states both.
    if (auto path = Resources::PathOf(*asset); path && at) return json{{"$asset", *path}, {"type", at->name}};
    Debug::LogError("Scene document: " + subject_ + " holds " + asset->ToString() +
                    ", which was not loaded from the resources; written as null");
    return nullptr;
  }

 private:
  const WriteOptions& options_;
  std::map<const Object*, std::string> ids_;
  std::string subject_;
};

}  // namespace

// Measures nesting on the raw text first, so overly deep input is turned away before json::parse
// sees it. Parse exceptions end here as an error line and nullopt.
std::optional<json> SceneDocument::Parse(std::string_view text, std::string_view origin) {
  if (JsonNestingDepth(text, kMaxDepth) > kMaxDepth) {
    Debug::LogError("Scene document " + Quote(origin) + ": JSON nested deeper than " +
                    std::to_string(kMaxDepth) + " levels");
    return std::nullopt;
  }
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    Debug::LogError("Scene document " + Quote(origin) + ": malformed JSON: " + e.what());
    return std::nullopt;
  }
}

std::optional<std::vector<GameObject*>> SceneDocument::Build(const json& doc, std::string_view origin,
                                                             const BuildOptions& options) {
  // Checked before planning, so a dead parent fails with nothing made.
  if (options.parent && !options.parent->IsAlive()) {
    Debug::LogError("Scene document " + Quote(origin) + ": the parent to build under is destroyed");
    return std::nullopt;
  }
  std::vector<PlannedObject> plan;
  if (!Planner(origin).Plan(doc, plan)) return std::nullopt;

  BuildContext ctx(origin, options.externals);
  // Covers both passes in which constructors and setters run. Activation lies outside, so an
  // exception from there is not caught here.
  try {
    if (!CreateObjects(plan, ctx)) {
      DestroyAll(plan);
      return std::nullopt;
    }
    ReadAllFields(plan, ctx);
  } catch (const std::exception& e) {
    // A component's constructor or setter threw: nothing has woken yet, so the half-built trees go quietly.
    Debug::LogError("Scene document " + Quote(origin) + ": build abandoned: " + e.what());
    DestroyAll(plan);
    return std::nullopt;
  }

  // Held as refs, not raw pointers, because activating one root can run callbacks that destroy
  // another.
  std::vector<Ref<GameObject>> roots;
  for (PlannedObject& o : plan) {
    if (o.parent >= 0) {
      // Under a still-inactive root: sets the flag without running callbacks.
      o.made->SetActive(ActiveFlag(*o.node));
      continue;
    }
    GameObject* root = o.made.get();
    if (!options.root_name_suffix.empty()) root->set_name(root->name() + options.root_name_suffix);
    // Comes after the fields are read, so the documented pose is what gets kept or reinterpreted.
    // With x = 5 and an unrotated, unscaled parent at x = 2, true leaves the root at world x 5
    // (local 3); false keeps local 5, so world 7.
    if (options.parent) root->transform()->SetParent(options.parent, options.world_position_stays);
    roots.push_back(o.made);
  }
  // A separate loop, so that all roots are named, parented and flagged below before the first one
  // wakes.
  for (std::size_t i = 0, r = 0; i < plan.size(); ++i) {
    if (plan[i].parent >= 0) continue;
    // r advances for each root, even one already destroyed, which keeps both lists in step: for
    // plan A, A1, B, the entry at i = 2 pairs with roots[1].
    if (GameObject* root = roots[r++].get()) root->SetActive(ActiveFlag(*plan[i].node));
  }
  // Roots destroyed by callbacks during activation are dropped, so the result can be shorter than
  // the document's list, or empty.
  std::vector<GameObject*> out;
  for (auto& r : roots)
    if (r) out.push_back(r.get());
  return out;
}

// Tokens count up from 1 and are not reused, so an old token cannot remove a newer source.
int SceneDocument::AddAssetSource(AssetSource source) {
  static int next_token = 1;
  AssetSources().emplace_back(next_token, std::move(source));
  return next_token++;
}

// A token that is not in the list removes nothing.
void SceneDocument::RemoveAssetSource(int token) {
  std::erase_if(AssetSources(), [&](const auto& p) { return p.first == token; });
}

// Indexes all roots before writing any. One dead root or one tree that is too deep rejects the
// whole call, while an empty root list gives a document with an empty "objects" array.
std::optional<json> SceneDocument::Write(const std::vector<const GameObject*>& roots,
                                         const WriteOptions& options) {
  Writer writer(options);
  for (const GameObject* root : roots) {
    if (!engine::IsAlive(root)) {
      Debug::LogError("Scene document: can't write a null or destroyed object");
      return std::nullopt;
    }
    if (!writer.Index(root)) return std::nullopt;
  }
  json objects = json::array();
  for (const GameObject* root : roots) objects.push_back(writer.WriteObject(root, true));
  return json{{"objects", std::move(objects)}};
}

}  // namespace engine
