// Script field records through the embedded runtime: every form the reader takes and its failures, the
// writer's forms and writer-to-reader round trips, and references between scene-placed script components.
// The fixture town "records" (towns/records) holds the script classes and a harness that takes records as
// text ("name|type|data" per line) and answers with the restored fields as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_document.h"
#include "platform/interp/invoke.h"
#include "script/ILGlobal.h"
#include "tests/common/log_capture.h"
#include "tests/script/script_fixture.h"

namespace {

class RecordsTest : public script_testing::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    LoadTown("records");
  }

  std::string Call(const char* method, std::vector<interp::Arg> args = {}) {
    return CallStatic("Game.Records.Harness", method, std::move(args));
  }

  // The error lines written since `log` started.
  static std::vector<std::string> Errors(const testing_support::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.lines())
      if (line.type == engine::LogType::Error) out.push_back(line.text);
    return out;
  }
};

struct LoadCase {
  const char* what;
  const char* records;
  const char* objects;  // the object list: scene objects by name, "~" empty, "!name" destroyed
  const char* fields;   // the restored fields that differ from a new Sample's, then the outcome
  const char* errors;   // the error lines expected, each ending in a newline; null for none
};

// Each case restores a new Sample. Its constructor gives i32 = 3, letter = 'z' and text = "ctor".
const LoadCase kLoadCases[] = {
    {"primitives of each width",
     "target|Game.Records.Sample|12\n"
     "i8|System.SByte|-128\n"
     "u8|System.Byte|255\n"
     "i16|System.Int16|-32768\n"
     "u16|System.UInt16|65535\n"
     "i32|System.Int32|-2147483648\n"
     "u32|System.UInt32|4294967295\n"
     "i64|System.Int64|-9223372036854775808\n"
     "u64|System.UInt64|18446744073709551615\n"
     "f32|System.Single|-1.5E-3\n"
     "f64|System.Double|2.25\n"
     "flag|System.Boolean|True\n"
     "letter|System.Char|A",
     "",
     "i8=-128; u8=255; i16=-32768; u16=65535; i32=-2147483648; u32=4294967295; i64=-9223372036854775808; "
     "u64=18446744073709551615; f32=-0.0015; f64=2.25; flag=True; letter=#65",
     nullptr},
    {"an empty primitive is zero",
     "target|X|2\n"
     "i32|System.Int32|\n"
     "letter|System.Char|",
     "", "i32=0; letter=#0", nullptr},
    {"null and text",
     "target|X|2\n"
     "text|null|\n"
     "words|null|",
     "", "text=null", nullptr},
    {"empty text",
     "target|X|1\n"
     "text|System.String|",
     "", "text=\"\"", nullptr},
    {"enumerations by name and by number",
     "target|X|4\n"
     "mood|Game.Records.Mood|Angry\n"
     "parts|Game.Records.Parts|3\n"
     "wrap|Engine.WrapMode|PingPong\n"
     "i8|System.SByte|1",
     "", "i8=1; mood=Angry; parts=Head, Tail; wrap=PingPong", nullptr},
    {"a number no member names",
     "target|X|1\n"
     "mood|Game.Records.Mood|5",
     "", "mood=5", nullptr},
    {"a script enumeration's missing member reads as 0",
     "target|X|3\n"
     "mood|Game.Records.Mood|Angry\n"
     "mood|Game.Records.Mood|Sleepy\n"
     "after|System.Int32|4",
     "", "after=4", "[NV][GetValue]missing field mood = Sleepy as Game.Records.Mood\n"},
    {"object references",
     "target|X|2\n"
     "go|@Engine.GameObject|0\n"
     "obj|@Engine.Object|1",
     "A,B", "obj=GameObject@B; go=GameObject@A", nullptr},
    {"empty and destroyed entries read as null",
     "target|X|3\n"
     "go|@Engine.GameObject|0\n"
     "obj|@Engine.Object|1\n"
     "i8|System.SByte|2",
     "~,!Gone", "i8=2", nullptr},
    {"array elements by index name",
     "target|X|1\n"
     "numbers|System.Int32[]|3\n"
     "2|System.Int32|30\n"
     "0|System.Int32|10\n"
     "1|System.Int32|20",
     "", "numbers=[10,20,30]", nullptr},
    {"list",
     "target|X|1\n"
     "words|System.Collections.Generic.List`1[[System.String]]|3\n"
     "0|System.String|a\n"
     "1|null|\n"
     "2|System.String|",
     "", "words=L[\"a\",null,\"\"]", nullptr},
    {"nested object",
     "target|X|1\n"
     "inner|Game.Records.Inner|4\n"
     "count|System.Int32|4\n"
     "label|System.String|x\n"
     "offset|Engine.Vector3|3\n"
     "x|System.Single|1\n"
     "y|System.Single|2\n"
     "z|System.Single|3\n"
     "items|List|1\n"
     "0|System.Int32|9",
     "", "inner={count=4,label=\"x\",offset={x=1,y=2,z=3},items=L[9]}", nullptr},
    {"array of objects with an empty element",
     "target|X|2\n"
     "inners|Game.Records.Inner[]|2\n"
     "0|null|\n"
     "1|Game.Records.Inner|1\n"
     "count|System.Int32|5\n"
     "spot|Game.Records.Spot|2\n"
     "x|System.Int32|4\n"
     "mood|Game.Records.Mood|Happy",
     "", "inners=[null,{count=5,label=null,offset={x=0,y=0,z=0},items=L[]}]; spot={x=4,mood=Happy}", nullptr},
    {"gradient",
     "target|X|1\n"
     "gradient|Engine.Gradient|1\n"
     "colorKeys|Engine.GradientColorKey[]|1\n"
     "0|Engine.GradientColorKey|2\n"
     "color|Engine.Color|4\n"
     "r|System.Single|1\n"
     "g|System.Single|0.5\n"
     "b|System.Single|0\n"
     "a|System.Single|1\n"
     "time|System.Single|0.25\n"
     "alphaKeys|Engine.GradientAlphaKey[]|1\n"
     "0|Engine.GradientAlphaKey|2\n"
     "alpha|System.Single|0.5\n"
     "time|System.Single|1",
     "", "gradient=gradient(Fixed;{r=1,g=0.5,b=0,a=1}@0.25 ;0.5@1 )", nullptr},
    {"curve",
     "target|X|1\n"
     "curve|Engine.AnimationCurve|\x02\x04\n"
     "keys|Engine.Keyframe[]|2\n"
     "1|Engine.Keyframe|2\n"
     "m_Time|System.Single|2\n"
     "m_Value|System.Single|3\n"
     "0|Engine.Keyframe|3\n"
     "m_Time|System.Single|0\n"
     "m_Value|System.Single|1\n"
     "m_OutTangent|System.Single|0.5",
     "",
     // Weights the records leave out are 0: the reader makes each key with no constructor arguments.
     "curve=curve(Loop,PingPong;"
     "{m_Time=0,m_Value=1,m_InTangent=0,m_OutTangent=0.5,m_InWeight=0,m_OutWeight=0,m_WeightedMode=0,"
     "m_TangentMode=0} "
     "{m_Time=2,m_Value=3,m_InTangent=0,m_OutTangent=0,m_InWeight=0,m_OutWeight=0,m_WeightedMode=0,"
     "m_TangentMode=0} )",
     nullptr},
    {"a marked private field and a base class's private field",
     "target|X|2\n"
     "hidden|System.Int32|12\n"
     "basePrivate|System.Int32|13",
     "", "hidden=12; basePrivate=13", nullptr},
    {"a root count larger than the records left",
     "target|X|9\n"
     "i32|System.Int32|7",
     "", "i32=7", nullptr},
    {"an inner count larger than the records left",
     "target|X|2\n"
     "numbers|System.Int32[]|5\n"
     "0|System.Int32|1",
     "", "numbers=[1]", nullptr},
    {"records beyond the root's count stay in the list",
     "target|X|1\n"
     "i8|System.SByte|1\n"
     "i16|System.Int16|2",
     "", "i8=1 | left 1", nullptr},
    // A missing field's own records are skipped with it, so the fields after it keep their saved values.
    {"a missing object field with its records",
     "target|X|2\n"
     "gone|Game.Records.Inner|3\n"
     "count|System.Int32|1\n"
     "label|System.String|x\n"
     "offset|Engine.Vector3|3\n"
     "x|System.Single|1\n"
     "y|System.Single|2\n"
     "z|System.Single|3\n"
     "after|System.Int32|4",
     "", "after=4", "[NV][GetObject]missing field target : X->gone\n"},
    {"a missing gradient field with its arrays",
     "target|X|2\n"
     "oldGradient|Engine.Gradient|0\n"
     "colorKeys|Engine.GradientColorKey[]|1\n"
     "0|Engine.GradientColorKey|1\n"
     "time|System.Single|0\n"
     "alphaKeys|Engine.GradientAlphaKey[]|0\n"
     "after|System.Int32|4",
     "", "after=4", "[NV][GetObject]missing field target : X->oldGradient\n"},
    {"a missing list field and a missing enumeration field given by number",
     "target|X|3\n"
     "oldWords|System.Collections.Generic.List`1[[System.String]]|2\n"
     "0|System.String|a\n"
     "1|System.String|b\n"
     "oldMood|Game.Records.Mood|2\n"
     "after|System.Int32|4",
     "", "after=4",
     "[NV][GetObject]missing field target : X->oldWords\n[NV][GetObject]missing field target : X->oldMood\n"},
    // Records that cannot be read end the restore; the fields before them keep their values.
    {"a count that is no number",
     "target|X|many\n"
     "i32|System.Int32|1",
     "", " | left 1 | threw FormatException", nullptr},
    {"a primitive that does not convert",
     "target|X|3\n"
     "i8|System.SByte|1\n"
     "i32|System.Int32|1.5\n"
     "after|System.Int32|4",
     "", "i8=1 | left 1 | threw FormatException", nullptr},
    {"a value out of range",
     "target|X|1\n"
     "u8|System.Byte|256",
     "", " | threw FormatException", nullptr},
    {"an object index outside the list",
     "target|X|1\n"
     "go|@Engine.GameObject|1",
     "A", " | threw FormatException", nullptr},
    {"an array index at the array's length",
     "target|X|1\n"
     "numbers|System.Int32[]|2\n"
     "0|System.Int32|1\n"
     "2|System.Int32|2",
     "", " | threw FormatException", nullptr},
    {"a gradient without its arrays",
     "target|X|1\n"
     "gradient|Engine.Gradient|0",
     "", " | threw FormatException", nullptr},
    {"a curve without its wrap modes",
     "target|X|1\n"
     "curve|Engine.AnimationCurve|\x02\n"
     "keys|Engine.Keyframe[]|0",
     "", " | left 1 | threw FormatException", nullptr},
    {"a host enumeration's missing member",
     "target|X|2\n"
     "i8|System.SByte|1\n"
     "wrap|Engine.WrapMode|Sideways",
     "", "i8=1 | threw FormatException", nullptr},
};

TEST_F(RecordsTest, ReaderRestoresEveryFormAndStopsAtWhatItCannotRead) {
  // The scene objects the reference forms point at.
  engine::GameObject::Create("A");
  engine::GameObject::Create("B");
  for (const LoadCase& c : kLoadCases) {
    SCOPED_TRACE(c.what);
    testing_support::LogCapture log;
    EXPECT_EQ(Call("Load", {Text(c.records), Text(c.objects)}), c.fields);
    std::string errors;
    for (const std::string& line : Errors(log)) errors += line + "\n";
    EXPECT_EQ(errors, c.errors ? c.errors : "");
  }
}

TEST_F(RecordsTest, WriterToReaderRoundTripKeepsEveryValueUnderAnyLocale) {
  // Only what the forms say is not kept: a list that was none comes back empty, and a private field
  // without the marker is not saved at all.
  EXPECT_EQ(Call("RoundTrip"), "innerList: null -> L[]; unsaved: 99 -> 5");
}

TEST_F(RecordsTest, WriterForms) {
  const std::string filled = Call("SaveText", {interp::Arg::Bool(true)});
  // Invariant numbers (the harness writes under a locale with decimal commas), floats in their
  // round-trip form, enumerations by name and by number where no single member names the value.
  for (const char* line :
       {"target|Game.Records.Sample|45\n", "\nf32|System.Single|0.3\n",
        "\nf64|System.Double|0.33333333333333331\n", "\nflag|System.Boolean|True\n",
        "\nletter|System.Char|\xC3\xA9\n", "\nmood|Game.Records.Mood|Angry\n",
        "\nparts|Game.Records.Parts|5\n", "\nnumbers|System.Int32[]|3\n0|System.Int32|3\n1|System.Int32|-1\n",
        "\ninners|Game.Records.Inner[]|2\n0|Game.Records.Inner|4\n", "\n1|null|\n",
        "\ngradient|Engine.Gradient|1\ncolorKeys|Engine.GradientColorKey[]|2\n",
        "\ncurve|Engine.AnimationCurve|\x02\x04\nkeys|Engine.Keyframe[]|3\n", "\nhidden|System.Int32|42\n",
        "\nbasePrivate|System.Int32|17\n", "\nobj|@Engine.Object|0\ngo|@Engine.GameObject|1\n",
        "\nbounds|Engine.Bounds|2\nm_Center|Engine.Vector3|3\n",
        "\nboundsInt|Engine.BoundsInt|2\nm_Position|Engine.Vector3Int|3\n",
        "\nobjs: RoundTripTarget RoundTripTarget"})
    EXPECT_NE(filled.find(line), std::string::npos) << line << "\nin\n" << filled;
  EXPECT_EQ(filled.find("unsaved"), std::string::npos);
  EXPECT_NE(filled.find("\ninnerList|System.Collections.Generic.List`1[[Game.Records.Inner, town_records"),
            std::string::npos);

  // Fields that hold none: the null form (count 0), but arrays and lists keep their type with count 0.
  const std::string fresh = Call("SaveText", {interp::Arg::Bool(false)});
  for (const char* line : {"\ninner|null|0\n", "\ngradient|null|0\n", "\npadding|null|0\n", "\ngo|null|0\n",
                           "\nnumbers|System.Int32[]|0\n", "\ntext|System.String|ctor\n", "\nobjs:"})
    EXPECT_NE(fresh.find(line), std::string::npos) << line << "\nin\n" << fresh;
}

TEST_F(RecordsTest, SerializableRulesAndTables) {
  // The two integer-box entries name fields this API's BoundsInt does not have; its own fields are
  // saved through their marker instead (see the round trip).
  EXPECT_EQ(Call("CheckTables"), "33 12 unknown: Engine.BoundsInt->m_Center, Engine.BoundsInt->m_Extents");
  struct TypeCase {
    const char* type;
    const char* serializable;
  };
  const TypeCase types[] = {
      {"System.Int32[]", "False"},
      {"Engine.Vector3", "True"},
      {"Engine.GameObject", "True"},
      {"Engine.Object", "True"},
      {"Game.Records.Mood", "True"},
      {"Game.Records.Inner", "True"},
      {"Game.Records.Spot", "True"},
      {"Game.Records.Sample", "False"},
      {"Game.Records.AbstractShape", "False"},
      {"Game.Records.Box`1", "False"},
      {"System.Collections.Generic.List`1", "False"},
  };
  for (const TypeCase& c : types)
    EXPECT_EQ(Call("IsTypeSerializable", {Text(c.type)}), c.serializable) << c.type;
  struct FieldCase {
    const char* type;
    const char* field;
    const char* serializable;
  };
  const FieldCase fields[] = {
      {"Game.Records.Sample", "hidden", "True"},  {"Game.Records.Sample", "unsaved", "False"},
      {"Game.Records.Sample", "numbers", "True"}, {"Game.Records.Sample", "innerList", "True"},
      {"Engine.Bounds", "m_Center", "True"},      {"Engine.Keyframe", "m_WeightedMode", "True"},
      {"Engine.Vector3Int", "m_X", "True"},
  };
  for (const FieldCase& c : fields)
    EXPECT_EQ(Call("IsFieldTypeSerializable", {Text(c.type), Text(c.field)}), c.serializable)
        << c.type << "->" << c.field;
}

// Three scene-placed components: the Holder, placed first, refers to the two helpers, so its restore
// creates their script objects (with their own saved fields) before they wake.
constexpr const char* kPlacedScene = R"({"objects": [
  {"name": "HolderObj", "id": "holder", "components": [{"type": "ILBehaviour", "fields": {
    "IL_TYPE": "Game.Records.Holder", "IL_GUID": "",
    "IL_ARGS": [
      {"type": "Game.Records.Holder", "name": "target", "data": "8"},
      {"type": "System.Int32", "name": "level", "data": "5"},
      {"type": "@@Game.Records.Helper", "name": "helper", "data": "0"},
      {"type": "@@Game.Records.Helper", "name": "subAsBase", "data": "1"},
      {"type": "System.Collections.Generic.List`1[[Game.Records.Helper]]", "name": "helpers", "data": "2"},
      {"type": "@@Game.Records.Helper", "name": "0", "data": "0"},
      {"type": "@@Game.Records.SubHelper", "name": "1", "data": "1"},
      {"type": "Game.Records.Helper[]", "name": "helperArray", "data": "2"},
      {"type": "@@Game.Records.SubHelper", "name": "1", "data": "1"},
      {"type": "@@Game.Records.Helper", "name": "0", "data": "2"},
      {"type": "@Engine.GameObject", "name": "target", "data": "0"},
      {"type": "null", "name": "anchor", "data": ""},
      {"type": "@@Game.Records.Holder", "name": "self", "data": "3"}],
    "IL_OBJS": [{"$ref": "helper"}, {"$ref": "sub"}, {"$ref": "plain"}, {"$ref": "holder"}]}}]},
  {"name": "HelperObj", "id": "helper", "components": [{"type": "ILBehaviour", "fields": {
    "IL_TYPE": "Game.Records.Helper", "IL_GUID": "",
    "IL_ARGS": [{"type": "Game.Records.Helper", "name": "target", "data": "1"},
                {"type": "System.Int32", "name": "power", "data": "7"}]}}]},
  {"name": "SubObj", "id": "sub", "components": [{"type": "ILBehaviour", "fields": {
    "IL_TYPE": "Game.Records.SubHelper", "IL_GUID": ""}}]},
  {"name": "PlainObj", "id": "plain"}
]})";

TEST_F(RecordsTest, ComponentReferencesFindThePlacedComponentOfExactlyThatClass) {
  NV::Plugin::IL::RegisterComponentTypes();
  testing_support::LogCapture log;
  auto doc = engine::SceneDocument::Parse(kPlacedScene, "records-scene");
  ASSERT_TRUE(doc);
  ASSERT_TRUE(engine::SceneDocument::Build(*doc, "records-scene"));

  // subAsBase names the base class, which SubObj does not carry; PlainObj carries no script component.
  const std::string restored =
      "level=5; helper=Helper@HelperObj; subAsBase=null; helpers=L[Helper@HelperObj,SubHelper@SubObj]; "
      "helperArray=[null,SubHelper@SubObj]; target=GameObject@HelperObj; anchor=null; self=Holder@HolderObj";
  EXPECT_EQ(Call("DescribeComponent", {Text("HolderObj")}), restored);
  const std::string missingSub =
      "[NV][GetValue]missing OBJ REF subAsBase : @@Game.Records.Helper@SubObj (Engine.GameObject)";
  EXPECT_EQ(Errors(log),
            (std::vector<std::string>{
                missingSub,
                "[NV][GetValue]missing OBJ REF 0 : @@Game.Records.Helper@PlainObj (Engine.GameObject)"}));
  EXPECT_EQ(Call("DescribeComponent", {Text("HelperObj")}), "power=7");

  // The writer names a component reference by the field's declared class and stores the scene object that
  // carries the component; elements of lists and arrays are named by their own class.
  const std::string saved = Call("SaveComponentText", {Text("HolderObj")});
  for (const char* line :
       {"target|Game.Records.Holder|8\n", "\nhelper|@@Game.Records.Helper|0\n",
        "\n1|@@Game.Records.SubHelper|", "\nself|@@Game.Records.Holder|", "\nobjs: HelperObj"})
    EXPECT_NE(saved.find(line), std::string::npos) << line << "\nin\n" << saved;

  // A SubHelper held in a field declared as Helper is saved as a Helper reference, which SubObj cannot
  // answer: read back, the field is null again. Everything else comes back as it was.
  log.Clear();
  EXPECT_EQ(Call("HolderRoundTrip", {Text("HolderObj"), Text("SubObj")}), restored);
  EXPECT_EQ(Errors(log), std::vector<std::string>{missingSub});
}

}  // namespace
