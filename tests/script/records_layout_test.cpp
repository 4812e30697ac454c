// The value types that scripts and the engine share by value: each managed struct of the script API has
// exactly the engine struct's size and field offsets, so a value copied as raw memory between the two
// means the same on both sides.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <mono/metadata/class.h>

#include "platform/engine/math/script_layout.h"
#include "script/ScriptDomain.h"
#include "tests/script/script_fixture.h"

namespace {

// Compares the memory layout of script structs, as the Mono runtime reports it, with the layout
// the C++ compiler gave the engine's structs. Each Layout row holds a managed class name, the
// engine size and the engine offset of every field. The test looks the class up in the script
// domain, then checks the size, the number of instance fields and each offset. A field added or
// moved on one side only makes its row fail.
struct Layout {
  const char* managed;
  std::size_t size;
  std::vector<std::pair<const char*, std::size_t>> fields;  // managed field name, engine offset
};

// The engine's matrix keeps m[column * 4 + row]; the script struct names each element mRC.
std::vector<std::pair<const char*, std::size_t>> MatrixFields() {
  // The order follows the engine's storage, so the row number runs fastest: index 6 is column 1,
  // row 2, named m21, at offset 6 * 4 = 24 from the start of m.
  static const char* const kNames[16] = {"m00", "m10", "m20", "m30", "m01", "m11", "m21", "m31",
                                         "m02", "m12", "m22", "m32", "m03", "m13", "m23", "m33"};
  std::vector<std::pair<const char*, std::size_t>> fields;
  for (std::size_t i = 0; i < 16; ++i)
    fields.emplace_back(kNames[i], offsetof(engine::Matrix4x4, m) + i * sizeof(float));
  return fields;
}

class ValueLayoutTest : public script_testing::ScriptTest {};

TEST_F(ValueLayoutTest, ScriptStructsHaveTheEngineLayout) {
  using namespace engine;
  // Expected values come from sizeof and offsetof, so they follow the engine structs when those
  // change; the managed names are matched as text and may differ, as m_XMin does from x. A nested
  // struct counts as one field: Bounds lists its center and extents, and the insides of a Vector3
  // are checked by that struct's own row.
  const Layout layouts[] = {
      {"Engine.Vector2", sizeof(Vector2), {{"x", offsetof(Vector2, x)}, {"y", offsetof(Vector2, y)}}},
      {"Engine.Vector3",
       sizeof(Vector3),
       {{"x", offsetof(Vector3, x)}, {"y", offsetof(Vector3, y)}, {"z", offsetof(Vector3, z)}}},
      {"Engine.Vector4",
       sizeof(Vector4),
       {{"x", offsetof(Vector4, x)},
        {"y", offsetof(Vector4, y)},
        {"z", offsetof(Vector4, z)},
        {"w", offsetof(Vector4, w)}}},
      {"Engine.Quaternion",
       sizeof(Quaternion),
       {{"x", offsetof(Quaternion, x)},
        {"y", offsetof(Quaternion, y)},
        {"z", offsetof(Quaternion, z)},
        {"w", offsetof(Quaternion, w)}}},
      {"Engine.Color",
       sizeof(Color),
       {{"r", offsetof(Color, r)},
        {"g", offsetof(Color, g)},
        {"b", offsetof(Color, b)},
        {"a", offsetof(Color, a)}}},
      {"Engine.Color32",
       sizeof(Color32),
       {{"r", offsetof(Color32, r)},
        {"g", offsetof(Color32, g)},
        {"b", offsetof(Color32, b)},
        {"a", offsetof(Color32, a)}}},
      {"Engine.Rect",
       sizeof(Rect),
       {{"m_XMin", offsetof(Rect, x)},
        {"m_YMin", offsetof(Rect, y)},
        {"m_Width", offsetof(Rect, width)},
        {"m_Height", offsetof(Rect, height)}}},
      {"Engine.Matrix4x4", sizeof(Matrix4x4), MatrixFields()},
      {"Engine.Vector2Int",
       sizeof(Vector2Int),
       {{"m_X", offsetof(Vector2Int, x)}, {"m_Y", offsetof(Vector2Int, y)}}},
      {"Engine.Vector3Int",
       sizeof(Vector3Int),
       {{"m_X", offsetof(Vector3Int, x)},
        {"m_Y", offsetof(Vector3Int, y)},
        {"m_Z", offsetof(Vector3Int, z)}}},
      {"Engine.RectInt",
       sizeof(RectInt),
       {{"m_XMin", offsetof(RectInt, x)},
        {"m_YMin", offsetof(RectInt, y)},
        {"m_Width", offsetof(RectInt, width)},
        {"m_Height", offsetof(RectInt, height)}}},
      {"Engine.Bounds",
       sizeof(Bounds),
       {{"m_Center", offsetof(Bounds, center)}, {"m_Extents", offsetof(Bounds, extents)}}},
      {"Engine.BoundsInt",
       sizeof(BoundsInt),
       {{"m_Position", offsetof(BoundsInt, position)}, {"m_Size", offsetof(BoundsInt, size)}}},
      {"Engine.LayerMask", sizeof(LayerMask), {{"m_Mask", offsetof(LayerMask, value)}}},
      {"Engine.Keyframe",
       sizeof(Keyframe),
       {{"m_Time", offsetof(Keyframe, time)},
        {"m_Value", offsetof(Keyframe, value)},
        {"m_InTangent", offsetof(Keyframe, inTangent)},
        {"m_OutTangent", offsetof(Keyframe, outTangent)},
        {"m_InWeight", offsetof(Keyframe, inWeight)},
        {"m_OutWeight", offsetof(Keyframe, outWeight)},
        {"m_WeightedMode", offsetof(Keyframe, weightedMode)},
        {"m_TangentMode", offsetof(Keyframe, tangentMode)}}},
      {"Engine.GradientColorKey",
       sizeof(GradientColorKey),
       {{"color", offsetof(GradientColorKey, color)}, {"time", offsetof(GradientColorKey, time)}}},
      {"Engine.GradientAlphaKey",
       sizeof(GradientAlphaKey),
       {{"alpha", offsetof(GradientAlphaKey, alpha)}, {"time", offsetof(GradientAlphaKey, time)}}},
  };
  for (const Layout& layout : layouts) {
    // Adds the struct's name to failures inside the loop, which would otherwise not tell which row
    // they belong to.
    SCOPED_TRACE(layout.managed);
    MonoClass* k = Domain().interp().FindHostClass(layout.managed);
    // A missing class ends the whole test here, as the Mono calls below need a valid class; the
    // rows after it are then not checked.
    ASSERT_NE(k, nullptr);
    std::uint32_t align = 0;
    const int size = mono_class_value_size(k, &align);
    EXPECT_EQ(static_cast<std::size_t>(size), layout.size);
    // Offsets of a struct's fields count the header of its boxed form.
    const int header = mono_class_instance_size(k) - size;
    int instanceFields = 0;
    // The iterator has to start as null; Mono advances it with each call and returns null after
    // the last field.
    void* iter = nullptr;
    while (MonoClassField* f = mono_class_get_fields(k, &iter))
      if (!(mono_field_get_flags(f) & 0x0010 /* static */)) ++instanceFields;
    // The loop below looks up only the names in the row, so this count is what notices a managed
    // field that the row does not list.
    EXPECT_EQ(static_cast<std::size_t>(instanceFields), layout.fields.size());
    for (const auto& [name, offset] : layout.fields) {
      MonoClassField* f = mono_class_get_field_from_name(k, name);
      ASSERT_NE(f, nullptr) << name;
      // With a header of 16 bytes, as on a 64-bit runtime, Vector3 has an instance size of 28 and
      // a value size of 12. Its y is then reported at 20, and 20 - 16 gives 4, the engine's
      // offset. The subtraction is done in int, before the cast to an unsigned type.
      EXPECT_EQ(static_cast<std::size_t>(static_cast<int>(mono_field_get_offset(f)) - header), offset)
          << name;
    }
  }
}

}  // namespace
