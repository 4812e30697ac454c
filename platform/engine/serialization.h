#pragma once
// Field codecs: how component fields are read from and written to scene documents.
//
// A type declares its fields once, in a static function:
//
//   static void Fields(engine::FieldList<Spinner>& f) {
//     f("speed", &Spinner::speed);                                  // a data member
//     f("label", &Spinner::label, &Spinner::set_label);             // getter and setter
//     f.Inherit<SpinnerBase>();                                     // the fields of a base class
//   }
//
// Reading (document -> object) and writing (object -> document) both derive from that list. Values:
//   bool, integers, enums (their integer value), float, double   JSON booleans and numbers
//   std::string                                                  JSON string
//   Vector2/3/4, Quaternion (x, y, z, w), Rect (x, y, w, h)      arrays of 2/3/4/4/4 numbers
//   Color                                                        [r, g, b, a], or "#RRGGBB[AA]" on read
//   std::vector<V>                                               array of V
//   a struct with its own static Fields                          JSON object of its fields
//   Ref<T> to a scene object or component                        {"$ref": "id"} (an id of the same
//                                                                document), {"$iid": n} (a live object
//                                                                named by its builder), or null
//   std::shared_ptr<A> to an asset                               {"$asset": "path", "type": "A"}, or null
// A bad value is reported through the ReadContext and leaves the field as it was.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"
#include "platform/engine/object.h"

namespace engine {

// What a field reader needs from the document being built. Main thread only.
class ReadContext {
 public:
  virtual ~ReadContext() = default;

  // Reports a bad value at the current field path; the caller leaves the field unchanged.
  void Fail(std::string_view message);
  // The field path for messages ("items[2].count"), one segment per nested value.
  void Push(std::string segment) { path_.push_back(std::move(segment)); }
  void Pop() { path_.pop_back(); }
  std::string FieldPath() const;
  int failures() const { return failures_; }

  // The object or component with document id `id`; null when no such id.
  virtual Object* FindLocal(std::string_view id) = 0;
  // A live object named by instance id in the builder's table of outside objects; null when absent.
  virtual Object* FindInstance(int instance_id) = 0;
  // An asset by packaged resource path; null with `error` set when it cannot be loaded.
  virtual std::shared_ptr<Object> LoadAsset(const std::string& path, std::type_index type,
                                            std::string& error) = 0;
  // An asset named by instance id in the builder's table; null when absent.
  virtual std::shared_ptr<Object> FindAssetInstance(int instance_id) = 0;
  // The registered asset type name of `type` ("TextAsset"), empty when unregistered.
  virtual std::string AssetTypeName(std::type_index type) = 0;

 protected:
  // Writes one failure line; `field_path` is FieldPath() at the time of the failure.
  virtual void Report(const std::string& field_path, std::string_view message) = 0;

 private:
  std::vector<std::string> path_;
  int failures_ = 0;
};

// What a field writer needs: how to name objects and assets that a field points at.
class WriteContext {
 public:
  virtual ~WriteContext() = default;
  // {"$ref": id} for an object of the tree being written, {"$iid": n} for an outside one, null for none.
  virtual nlohmann::json WriteRef(const Object* target) = 0;
  virtual nlohmann::json WriteAsset(const std::shared_ptr<Object>& asset, std::type_index type) = 0;
};

// Codec of one value type. The primary template is left undefined: a field of a type without a codec is
// a compile error at its declaration.
template <typename V, typename Enable = void>
struct FieldCodec;

// One declared field of `T`. `write` is empty for input-only fields.
template <typename T>
struct FieldInfo {
  std::string name;
  std::function<bool(const nlohmann::json&, T&, ReadContext&)> read;
  std::function<nlohmann::json(const T&, WriteContext&)> write;
};

// The same field seen on another class of the same hierarchy: `obj` is passed on as a `From`.
template <typename To, typename From>
FieldInfo<To> RetypeField(const FieldInfo<From>& f) {
  FieldInfo<To> info{f.name, nullptr, nullptr};
  info.read = [read = f.read](const nlohmann::json& in, To& obj, ReadContext& ctx) {
    return read(in, static_cast<From&>(obj), ctx);
  };
  if (f.write)
    info.write = [write = f.write](const To& obj, WriteContext& ctx) {
      return write(static_cast<const From&>(obj), ctx);
    };
  return info;
}

template <typename T>
class FieldList;

template <typename T>
concept HasFields = requires(FieldList<T>& f) {
  T::Fields(f);
};

template <typename T>
class FieldList {
 public:
  // A data member of T (or of a base of T).
  template <typename V, typename C>
  requires(std::is_base_of_v<C, T> && !std::is_function_v<V>) void operator()(std::string name,
                                                                              V C::*member) {
    fields_.push_back(
        {std::move(name),
         [member](const nlohmann::json& in, T& obj, ReadContext& ctx) {
           return FieldCodec<V>::Read(in, obj.*member, ctx);
         },
         [member](const T& obj, WriteContext& ctx) { return FieldCodec<V>::Write(obj.*member, ctx); }});
  }

  // A getter and a setter (member functions or callables taking the object first).
  template <typename G, typename S>
  void operator()(std::string name, G getter, S setter) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
    fields_.push_back({std::move(name),
                       [getter, setter](const nlohmann::json& in, T& obj, ReadContext& ctx) {
                         V value = std::invoke(getter, std::as_const(obj));
                         if (!FieldCodec<V>::Read(in, value, ctx)) return false;
                         std::invoke(setter, obj, std::move(value));
                         return true;
                       },
                       [getter](const T& obj, WriteContext& ctx) {
                         return FieldCodec<V>::Write(std::invoke(getter, obj), ctx);
                       }});
  }

  // A field that documents may set but that is never written (an alternative spelling of another field).
  template <typename V, typename S>
  void InputOnly(std::string name, S setter) {
    fields_.push_back({std::move(name),
                       [setter](const nlohmann::json& in, T& obj, ReadContext& ctx) {
                         V value{};
                         if (!FieldCodec<V>::Read(in, value, ctx)) return false;
                         std::invoke(setter, obj, std::move(value));
                         return true;
                       },
                       nullptr});
  }

  // Adds the fields that base class B declares in its own `Fields(FieldList<B>&)`.
  template <typename B>
  requires(std::is_base_of_v<B, T>&& HasFields<B>) void Inherit() {
    FieldList<B> base;
    B::Fields(base);
    for (auto& f : base.fields_) fields_.push_back(RetypeField<T>(f));
  }

  const std::vector<FieldInfo<T>>& fields() const { return fields_; }

 private:
  template <typename U>
  friend class FieldList;
  std::vector<FieldInfo<T>> fields_;
};

// The fields T declares; empty for a type without `Fields`.
template <typename T>
FieldList<T> FieldsOf() {
  FieldList<T> list;
  if constexpr (HasFields<T>) T::Fields(list);
  return list;
}

namespace detail {

// "a number", "a string", ... for messages.
std::string JsonKind(const nlohmann::json& v);
// Reads a fixed-length array of numbers; false (reported) when the shape is wrong.
bool ReadFloats(const nlohmann::json& in, float* out, std::size_t count, ReadContext& ctx);
nlohmann::json WriteFloats(const float* values, std::size_t count);
// Reads a finite number that fits a float.
bool ReadFloat(const nlohmann::json& in, float& out, ReadContext& ctx);

// The target of a ref read: an object by document id or by instance id. Reports and returns false on a
// malformed or unresolved ref; `out` null for a JSON null.
bool ReadRefTarget(const nlohmann::json& in, Object*& out, ReadContext& ctx);

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

}  // namespace detail

template <>
struct FieldCodec<bool> {
  static bool Read(const nlohmann::json& in, bool& out, ReadContext& ctx);
  static nlohmann::json Write(bool v, WriteContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const nlohmann::json& in, std::string& out, ReadContext& ctx);
  static nlohmann::json Write(const std::string& v, WriteContext&) { return v; }
};

template <>
struct FieldCodec<float> {
  static bool Read(const nlohmann::json& in, float& out, ReadContext& ctx) {
    return detail::ReadFloat(in, out, ctx);
  }
  static nlohmann::json Write(float v, WriteContext&) { return v; }
};

template <>
struct FieldCodec<double> {
  static bool Read(const nlohmann::json& in, double& out, ReadContext& ctx);
  static nlohmann::json Write(double v, WriteContext&) { return v; }
};

// Integers other than bool; a value outside the type's range is a bad value.
template <typename V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static bool Read(const nlohmann::json& in, V& out, ReadContext& ctx) {
    if (in.is_number_unsigned()) {
      const auto v = in.get<std::uint64_t>();
      if (!std::in_range<V>(v)) return ctx.Fail("integer out of range"), false;
      out = static_cast<V>(v);
      return true;
    }
    if (in.is_number_integer()) {
      const auto v = in.get<std::int64_t>();
      if (!std::in_range<V>(v)) return ctx.Fail("integer out of range"), false;
      out = static_cast<V>(v);
      return true;
    }
    ctx.Fail("expected an integer, got " + detail::JsonKind(in));
    return false;
  }
  static nlohmann::json Write(V v, WriteContext&) { return v; }
};

// Enums travel as their integer value.
template <typename V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
  using U = std::underlying_type_t<V>;
  static bool Read(const nlohmann::json& in, V& out, ReadContext& ctx) {
    U raw{};
    if (!FieldCodec<U>::Read(in, raw, ctx)) return false;
    out = static_cast<V>(raw);
    return true;
  }
  static nlohmann::json Write(V v, WriteContext& ctx) { return FieldCodec<U>::Write(static_cast<U>(v), ctx); }
};

template <>
struct FieldCodec<Vector2> {
  static bool Read(const nlohmann::json& in, Vector2& out, ReadContext& ctx);
  static nlohmann::json Write(const Vector2& v, WriteContext&);
};
template <>
struct FieldCodec<Vector3> {
  static bool Read(const nlohmann::json& in, Vector3& out, ReadContext& ctx);
  static nlohmann::json Write(const Vector3& v, WriteContext&);
};
template <>
struct FieldCodec<Vector4> {
  static bool Read(const nlohmann::json& in, Vector4& out, ReadContext& ctx);
  static nlohmann::json Write(const Vector4& v, WriteContext&);
};
template <>
struct FieldCodec<Quaternion> {
  static bool Read(const nlohmann::json& in, Quaternion& out, ReadContext& ctx);
  static nlohmann::json Write(const Quaternion& v, WriteContext&);
};
template <>
struct FieldCodec<Color> {
  static bool Read(const nlohmann::json& in, Color& out, ReadContext& ctx);
  static nlohmann::json Write(const Color& v, WriteContext&);
};
template <>
struct FieldCodec<Rect> {
  static bool Read(const nlohmann::json& in, Rect& out, ReadContext& ctx);
  static nlohmann::json Write(const Rect& v, WriteContext&);
};

// A list: every element must read, or the field keeps its old list.
template <typename V>
struct FieldCodec<V, std::enable_if_t<detail::IsVector<V>::value>> {
  using E = typename V::value_type;
  static bool Read(const nlohmann::json& in, V& out, ReadContext& ctx) {
    if (!in.is_array()) return ctx.Fail("expected an array, got " + detail::JsonKind(in)), false;
    V values;
    values.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      E element{};
      ctx.Push("[" + std::to_string(i) + "]");
      const bool ok = FieldCodec<E>::Read(in[i], element, ctx);
      ctx.Pop();
      if (!ok) return false;
      values.push_back(std::move(element));
    }
    out = std::move(values);
    return true;
  }
  static nlohmann::json Write(const V& v, WriteContext& ctx) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : v) out.push_back(FieldCodec<E>::Write(e, ctx));
    return out;
  }
};

// A plain struct with its own field list: each member reads on its own, like component fields.
template <typename V>
struct FieldCodec<V, std::enable_if_t<HasFields<V> && !std::is_base_of_v<Object, V>>> {
  static bool Read(const nlohmann::json& in, V& out, ReadContext& ctx) {
    if (!in.is_object()) return ctx.Fail("expected an object, got " + detail::JsonKind(in)), false;
    const FieldList<V> list = FieldsOf<V>();
    for (const auto& f : list.fields()) {
      auto it = in.find(f.name);
      if (it == in.end()) continue;
      ctx.Push("." + f.name);
      f.read(*it, out, ctx);
      ctx.Pop();
    }
    return true;
  }
  static nlohmann::json Write(const V& v, WriteContext& ctx) {
    nlohmann::json out = nlohmann::json::object();
    const FieldList<V> list = FieldsOf<V>();
    for (const auto& f : list.fields())
      if (f.write) out[f.name] = f.write(v, ctx);
    return out;
  }
};

// A weak handle to a scene object or component. A ref to an object id fills a component handle with
// that object's first component of the type.
template <typename V>
struct FieldCodec<V, std::enable_if_t<detail::IsRef<V>::value>> {
  using T = std::remove_pointer_t<decltype(std::declval<V>().get())>;
  static bool Read(const nlohmann::json& in, V& out, ReadContext& ctx) {
    Object* target = nullptr;
    if (!detail::ReadRefTarget(in, target, ctx)) return false;
    if (!target) {
      out = nullptr;
      return true;
    }
    T* typed = dynamic_cast<T*>(target);
    if constexpr (std::is_base_of_v<Component, T>) {
      if (!typed)
        if (auto* go = dynamic_cast<GameObject*>(target)) typed = go->GetComponent<T>();
    }
    if (!typed) {
      ctx.Fail("ref names " + target->ToString() + ", which is not of the field's type");
      return false;
    }
    out = typed;
    return true;
  }
  static nlohmann::json Write(const V& v, WriteContext& ctx) { return ctx.WriteRef(v.get()); }
};

// An asset held by shared pointer, loaded through Resources by path.
template <typename V>
struct FieldCodec<V, std::enable_if_t<detail::IsSharedPtr<V>::value &&
                                      std::is_base_of_v<Object, typename V::element_type>>> {
  using A = typename V::element_type;
  static bool Read(const nlohmann::json& in, V& out, ReadContext& ctx) {
    if (in.is_null()) {
      out.reset();
      return true;
    }
    if (!in.is_object()) return ctx.Fail("expected an asset reference, got " + detail::JsonKind(in)), false;
    std::shared_ptr<Object> asset;
    if (auto iid = in.find("$iid"); iid != in.end()) {
      if (!iid->is_number_integer()) return ctx.Fail("$iid is not an integer"), false;
      asset = ctx.FindAssetInstance(iid->get<int>());
      if (!asset) return ctx.Fail("unknown asset instance " + iid->dump()), false;
    } else {
      auto path = in.find("$asset");
      if (path == in.end() || !path->is_string())
        return ctx.Fail("asset reference without a \"$asset\" path"), false;
      const std::string want = ctx.AssetTypeName(typeid(A));
      if (auto type = in.find("type"); type != in.end()) {
        if (!type->is_string() || type->get<std::string>() != want)
          return ctx.Fail("asset type " + type->dump() + " does not match the field's type " + want), false;
      }
      std::string error;
      asset = ctx.LoadAsset(path->get<std::string>(), typeid(A), error);
      if (!asset) return ctx.Fail("asset '" + path->get<std::string>() + "': " + error), false;
    }
    auto typed = std::dynamic_pointer_cast<A>(asset);
    if (!typed) return ctx.Fail("asset " + asset->ToString() + " is not of the field's type"), false;
    out = std::move(typed);
    return true;
  }
  static nlohmann::json Write(const V& v, WriteContext& ctx) {
    return ctx.WriteAsset(
        std::static_pointer_cast<Object>(std::const_pointer_cast<std::remove_const_t<A>>(v)), typeid(A));
  }
};

}  // namespace engine
