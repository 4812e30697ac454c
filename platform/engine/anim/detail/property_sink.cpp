/*
 * Blends animated values and writes them into component fields through the registry's field
 * readers. Add resolves a binding to a component, a field and an element, then adds the weighted
 * value to pending_. Flush takes that map and hands each target whose component is still alive to
 * Write, which divides by the total weight and passes one JSON value to the field. Nothing reaches
 * a component before Flush, so add all values for a frame first.
 */
#include "platform/engine/anim/detail/property_sink.h"

#include <cmath>
#include <typeindex>

#include "platform/engine/anim/detail/anim_json.h"
#include "platform/engine/anim/detail/anim_state.h"
#include "platform/engine/transform.h"

namespace engine::detail {
namespace {

// Refs and assets are never animated, so a writer only needs to name nothing.
class NoRefsWriteContext final : public WriteContext {
 public:
  nlohmann::json WriteRef(const Object*) override { return nullptr; }
  nlohmann::json WriteAsset(const std::shared_ptr<Object>&, std::type_index) override { return nullptr; }
};

// "color.r" -> ("color", 0); "alpha" -> ("alpha", -1).
std::pair<std::string_view, int> SplitProperty(std::string_view property) {
  // An element suffix is exactly one character after the last dot: "localPosition.y" gives
  // ("localPosition", 1). A longer tail or an unlisted letter leaves the whole name as the field,
  // with index -1.
  const auto dot = property.rfind('.');
  if (dot == std::string_view::npos || dot + 2 != property.size()) return {property, -1};
  switch (property[dot + 1]) {
    case 'x':
    case 'r':
      return {property.substr(0, dot), 0};
    case 'y':
    case 'g':
      return {property.substr(0, dot), 1};
    case 'z':
    case 'b':
      return {property.substr(0, dot), 2};
    case 'w':
    case 'a':
      return {property.substr(0, dot), 3};
    default:
      return {property, -1};
  }
}

}  // namespace

// Turns a binding into a live component and a registered field, or warns and returns false with
// target and element unset. The warning key joins instance id, path, type and property, so two
// objects sharing a clip each get their own warning.
bool PropertySink::Resolve(GameObject* root, const CurveBinding& b, Target& target, int& element) {
  const auto warn = [&](const std::string& why) {
    WarnOnce(
        std::to_string(root->GetInstanceID()) + '\n' + b.path + '\n' + b.type + '\n' + b.property,
        "[" + who_ + "] " + root->ToString() + ": " + why + "; the curve of '" + b.property + "' is skipped");
  };
  Transform* t = b.path.empty() ? root->transform() : root->transform()->Find(b.path);
  if (!t) {
    warn("no object at path '" + b.path + "'");
    return false;
  }
  GameObject* go = t->gameObject();
  const ComponentType* type = ComponentRegistry::Find(b.type);
  Component* component = nullptr;
  if (b.type == "Transform") {
    // Any transform kind answers to the plain transform's fields.
    component = go->transform();
  } else if (type) {
    // The runtime type must match exactly, so a subclass of the named type is passed over. With
    // several matches the first live one is taken.
    for (const auto& c : go->components())
      if (c->IsAlive() && std::type_index(typeid(*c)) == type->type) {
        component = c.get();
        break;
      }
  }
  if (!type || !component) {
    warn("no component '" + b.type + "' on " + go->ToString());
    return false;
  }
  const auto [field_name, index] = SplitProperty(b.property);
  for (const auto& f : type->fields)
    if (f.name == field_name) {
      // The field's address in the registry is part of the map key, so "color.r" and "color.g" on
      // one component meet in the same Pending entry.
      target = {component, &f};
      element = index;
      return true;
    }
  warn("'" + b.type + "' has no field '" + std::string(field_name) + "'");
  return false;
}

void PropertySink::Add(GameObject* root, const CurveBinding& binding, float value, float weight) {
  // Dropping weights of zero or less keeps a zero divisor out of Write, and one NaN or infinite
  // value would spoil the whole sum.
  if (!IsAlive(root) || weight <= 0 || !std::isfinite(value)) return;
  Target target;
  int element = -1;
  if (!Resolve(root, binding, target, element)) return;
  Pending& p = pending_[target];
  if (!p.alive) p.alive = target.component;
  Value& v = p.elements[element];
  // Weights need not add up to 1, as Write divides by their sum: 2 at weight 0.25 and 4 at 0.75
  // give 3.5, while 10 alone at 0.5 stays 10.
  v.sum += static_cast<double>(value) * weight;
  v.weight += weight;
}

void PropertySink::AddClip(GameObject* root, const AnimationClip& clip, float time, float weight) {
  for (const auto& c : clip.curves()) Add(root, c, c.curve.Evaluate(time), weight);
}

void PropertySink::Flush() {
  // The map is emptied before the first write, so values added while a field is being set wait for
  // the next flush.
  auto pending = std::move(pending_);
  pending_.clear();
  for (const auto& [target, p] : pending)
    if (p.alive) Write(target, p);
}

// The field's current JSON value decides the type to write: a boolean turns true above 0.5, and an
// integer is rounded, with 2.5 becoming 3. Without a writer the current value is null and a
// whole-field value goes out as a double.
void PropertySink::Write(const Target& target, const Pending& p) {
  NoRefsWriteContext wctx;
  AssetReadContext rctx;
  const FieldInfo<Component>& f = *target.field;
  Component& c = *target.component;
  nlohmann::json current = f.write ? f.write(c, wctx) : nlohmann::json();
  nlohmann::json next;
  // The map is ordered, so the whole-field entry -1 comes before the elements.
  for (const auto& [element, v] : p.elements) {
    const double value = v.sum / v.weight;
    if (element < 0) {
      if (current.is_boolean())
        next = value > 0.5;
      else if (current.is_number_integer())
        next = static_cast<long long>(std::llround(value));
      else
        next = value;
      continue;
    }
    if (next.is_null()) {
      // Elements start from the field as it is; a field that documents may only set starts from zeros.
      next = current.is_array() ? current : nlohmann::json::array();
    }
    if (!next.is_array()) continue;  // a scalar field animated by element: nothing sensible to write
    while (next.size() <= static_cast<std::size_t>(element)) next.push_back(0.0);
    // Missing elements have been filled with zeros by now: element 2 alone on an empty array gives
    // [0, 0, value].
    next[element] = value;
  }
  if (next.is_null()) return;
  if (!f.read(next, c, rctx) || rctx.failures() > 0)
    WarnOnce(std::to_string(c.GetInstanceID()) + '\n' + f.name,
             "[" + who_ + "] " + c.ToString() + ": can't animate '" + f.name + "': " + rctx.messages());
}

}  // namespace engine::detail
