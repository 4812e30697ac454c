// Scene-document codecs of the integer, box, curve and gradient types: what they read and write, and
// that a bad value is reported and leaves the field as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/math/animation_curve.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/bounds_int.h"
#include "platform/engine/math/gradient.h"
#include "platform/engine/math/layer_mask.h"
#include "platform/engine/math/rect_int.h"
#include "platform/engine/math/rect_offset.h"
#include "platform/engine/math/vector2_int.h"
#include "platform/engine/math/vector3_int.h"
#include "platform/engine/serialization.h"

namespace engine {
namespace {

using nlohmann::json;

// Collects failures; these values never refer to objects or assets.
class RecordingContext : public ReadContext, public WriteContext {
 public:
  // One "path: message" entry per reported problem, in the order reported.
  std::vector<std::string> failures;

  Object* FindLocal(std::string_view) override { return nullptr; }
  Object* FindInstance(int) override { return nullptr; }
  std::shared_ptr<Object> LoadAsset(const std::string&, std::type_index, std::string& error) override {
    // The reason is returned through the reference parameter, next to the null result.
    error = "no assets here";
    return nullptr;
  }
  std::shared_ptr<Object> FindAssetInstance(int) override { return nullptr; }
  std::string AssetTypeName(std::type_index) override { return {}; }
  json WriteRef(const Object*) override { return nullptr; }
  json WriteAsset(const std::shared_ptr<Object>&, std::type_index) override { return nullptr; }

 protected:
  void Report(const std::string& path, std::string_view message) override {
    // At the top of a document the path is empty, so the entry starts with ": ", as some expected
    // failures below do.
    failures.push_back(path + ": " + std::string(message));
  }
};

// Reads over `value` and returns it, so whatever the document leaves out keeps the value passed
// in, by default that of a new T. A failed read is noted with its document and the test carries
// on.
template <typename T>
T Read(const json& in, RecordingContext& ctx, T value = {}) {
  EXPECT_TRUE(FieldCodec<T>::Read(in, value, ctx)) << in.dump();
  return value;
}

template <typename T>
json Write(const T& value) {
  // A context of its own keeps the caller's failures limited to what reading reported.
  RecordingContext ctx;
  return FieldCodec<T>::Write(value, ctx);
}

// Each document reads into the expected value and writes back to the same document.
TEST(MathCodecTest, EachTypeReadsAndWritesItsForm) {
  // Shared by all the reads below; its failures are checked once, at the end.
  RecordingContext ctx;
  const json v2 = json::parse("[3, -4]");
  EXPECT_EQ(Read<Vector2Int>(v2, ctx), (Vector2Int{3, -4}));
  EXPECT_EQ(Write(Vector2Int{3, -4}), v2);

  const json v3 = json::parse("[1, 2, -3]");
  EXPECT_EQ(Read<Vector3Int>(v3, ctx), (Vector3Int{1, 2, -3}));
  EXPECT_EQ(Write(Vector3Int{1, 2, -3}), v3);

  const json rect = json::parse("[1, 2, 30, 40]");
  EXPECT_EQ(Read<RectInt>(rect, ctx), (RectInt{1, 2, 30, 40}));
  EXPECT_EQ(Write(RectInt{1, 2, 30, 40}), rect);

  // The lowest 32-bit integer is the mask with only bit 31 set. Masks are written as signed
  // numbers, so that bit shows up as a minus sign.
  const json mask = json::parse("-2147483648");
  EXPECT_EQ(Read<LayerMask>(mask, ctx).value, static_cast<int>(0x80000000u));
  EXPECT_EQ(Write(LayerMask{1 << 5}), json(32));

  // Fractions such as 0.5 and 1.5 are exact in binary, so the floats written back equal the parsed
  // doubles. A value like 0.1 would differ after passing through float.
  const json bounds = json::parse(R"({"m_Center": [1, 2, 3], "m_Extents": [0.5, 1, 1.5]})");
  EXPECT_EQ(Read<Bounds>(bounds, ctx), (Bounds{{1, 2, 3}, {0.5f, 1, 1.5f}}));
  EXPECT_EQ(Write(Bounds{{1, 2, 3}, {0.5f, 1, 1.5f}}), bounds);

  const json boundsInt = json::parse(R"({"m_Position": [1, 2, 3], "m_Size": [4, 5, 6]})");
  EXPECT_EQ(Read<BoundsInt>(boundsInt, ctx), (BoundsInt{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(Write(BoundsInt{{1, 2, 3}, {4, 5, 6}}), boundsInt);

  const json offset = json::parse(R"({"m_Left": 1, "m_Right": 2, "m_Top": 3, "m_Bottom": 4})");
  EXPECT_EQ(Read<RectOffset>(offset, ctx), (RectOffset{1, 2, 3, 4}));
  EXPECT_EQ(Write(RectOffset{1, 2, 3, 4}), offset);

  // Enums are stored as numbers: weighted mode 3 is Both and 0 is None, wrap mode 2 is Loop and 4
  // is PingPong. The two keys and the two ends differ, so swapped members would show up.
  const json curve = json::parse(R"({"keys": [
      {"m_Time": 0, "m_Value": 1, "m_InTangent": 0, "m_OutTangent": 0.5, "m_InWeight": 0.25,
       "m_OutWeight": 0.75, "m_WeightedMode": 3, "m_TangentMode": 1},
      {"m_Time": 2, "m_Value": 0, "m_InTangent": 0, "m_OutTangent": 0, "m_InWeight": 0.5,
       "m_OutWeight": 0.5, "m_WeightedMode": 0, "m_TangentMode": 0}],
      "preWrapMode": 2, "postWrapMode": 4})");
  Keyframe k0{0, 1, 0, 0.5f, 0.25f, 0.75f, WeightedMode::Both, 1};
  Keyframe k1{2, 0, 0, 0, 0.5f, 0.5f, WeightedMode::None, 0};
  AnimationCurve expectedCurve({k0, k1});
  expectedCurve.set_preWrapMode(WrapMode::Loop);
  expectedCurve.set_postWrapMode(WrapMode::PingPong);
  EXPECT_EQ(Read<AnimationCurve>(curve, ctx), expectedCurve);
  EXPECT_EQ(Write(expectedCurve), curve);

  // Mode 1 is Fixed. Colour and alpha keys are separate lists with their own times, and need not
  // have the same length.
  const json gradient = json::parse(R"({"mode": 1,
      "colorKeys": [{"color": [1, 0, 0, 1], "time": 0}, {"color": [0, 0, 1, 1], "time": 1}],
      "alphaKeys": [{"alpha": 0.5, "time": 0.25}]})");
  Gradient expectedGradient;
  expectedGradient.SetKeys({{Color::red(), 0}, {Color::blue(), 1}}, {{0.5f, 0.25f}});
  expectedGradient.set_mode(GradientMode::Fixed);
  EXPECT_EQ(Read<Gradient>(gradient, ctx), expectedGradient);
  EXPECT_EQ(Write(expectedGradient), gradient);

  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(ctx.failures.empty()) << ctx.failures.front();
}

// Keys read from a document are kept sorted, as the types' own setters keep them.
TEST(MathCodecTest, KeysReadOutOfOrderAreSorted) {
  RecordingContext ctx;
  const auto curve = Read<AnimationCurve>(
      json::parse(R"({"keys": [{"m_Time": 3, "m_Value": 9}, {"m_Time": 1, "m_Value": 2}]})"), ctx);
  ASSERT_EQ(curve.length(), 2);
  // The key at time 1 came second in the document and is now first.
  EXPECT_EQ(curve[0].time, 1.0f);
  EXPECT_EQ(curve[0].inWeight, Keyframe::kDefaultWeight);  // members the document leaves out keep defaults
  const auto gradient = Read<Gradient>(
      json::parse(R"({"alphaKeys": [{"alpha": 1, "time": 0.9}, {"alpha": 0, "time": 0.1}]})"), ctx);
  // The document's 0.1 is narrowed to float on reading, which gives the same value as the literal
  // 0.1f.
  EXPECT_EQ(gradient.alphaKeys()[0].time, 0.1f);
  EXPECT_EQ(gradient.colorKeys().size(), 2u);  // left as a new gradient has them
  EXPECT_TRUE(ctx.failures.empty());
}

TEST(MathCodecTest, BadValuesAreReportedAndLeaveTheFieldAlone) {
  struct Case {
    const char* document;
    const char* failure;
  };
  // A wrong shape is reported at the root, a bad element under its index. 4294967296 is 2^32, one
  // more than even an unsigned 32-bit integer holds. The last document is a JSON string, quotes
  // included.
  const Case ints[] = {
      {"[1]", ": expected an array of 2 integers, got an array of 1"},
      {"[1, 2.5]", "[1]: expected an integer, got a number"},
      {"[1, 4294967296]", "[1]: integer out of range"},
      {R"("1, 2")", ": expected an array of 2 integers, got a string"},
  };
  for (const Case& c : ints) {
    RecordingContext ctx;
    Vector2Int v{7, 8};
    EXPECT_FALSE(FieldCodec<Vector2Int>::Read(json::parse(c.document), v, ctx)) << c.document;
    // In two of the cases the first element is fine, yet it is not stored either: the vector is
    // read whole or not at all.
    EXPECT_EQ(v, (Vector2Int{7, 8})) << c.document;
    // Stops the test here if the list is empty, because failures[0] is read next.
    ASSERT_EQ(ctx.failures.size(), 1u) << c.document;
    EXPECT_EQ(ctx.failures[0], c.failure);
  }

  RecordingContext ctx;
  LayerMask mask{3};
  EXPECT_FALSE(FieldCodec<LayerMask>::Read(json("everything"), mask, ctx));
  EXPECT_EQ(mask.value, 3);
  RectInt rect{1, 1, 1, 1};
  EXPECT_FALSE(FieldCodec<RectInt>::Read(json::parse("[1, 2, 3]"), rect, ctx));
  EXPECT_EQ(rect, (RectInt{1, 1, 1, 1}));
  // A struct's bad member is reported under its name; its other members still read.
  Bounds b;
  // Adds a path segment for whatever is reported until the matching Pop(). The leading dot is
  // dropped at the start of a path, so the message says "box.m_Center".
  ctx.Push(".box");
  FieldCodec<Bounds>::Read(json::parse(R"({"m_Center": [1, 2], "m_Extents": [1, 1, 1]})"), b, ctx);
  ctx.Pop();
  // The centre stays at the zero of a new Bounds, while the extents come from the document.
  EXPECT_EQ(b, (Bounds{{0, 0, 0}, {1, 1, 1}}));
  // The context already holds the mask and rectangle failures, so the newest entry is the one to
  // look at.
  EXPECT_EQ(ctx.failures.back(), "box.m_Center: expected an array of 3 numbers, got an array of 2");
}

}  // namespace
}  // namespace engine
