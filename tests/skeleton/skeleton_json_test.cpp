// Reading skeleton data files: a full file, and files that are malformed, truncated or hostile.
#include "platform/skeleton/skeleton_json.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/skeleton/skeleton_fixture.h"

namespace {

using skeleton::ReadSkeletonJson;

// The tests here read through this helper, so a refusal without a message, or data that comes with
// one, fails whichever test is running. `error_out` may be null when only the result matters;
// otherwise it is overwritten even on success.
std::shared_ptr<const skeleton::SkeletonData> Read(const std::string& text,
                                                   std::string* error_out = nullptr) {
  std::string error;
  auto data = ReadSkeletonJson(text, "test", error);
  if (error_out) *error_out = error;
  EXPECT_EQ(data == nullptr, !error.empty()) << "an error exactly when there is no data";
  return data;
}

// A file with the given members after the required ones.
std::string File(const std::string& members) {
  // The comma is added only when members follow, since JSON allows none before the closing brace:
  // File("") gives a complete minimal object.
  return R"({"format": "lobby-skeleton", "version": 1)" + (members.empty() ? "" : ", " + members) + "}";
}

TEST(SkeletonJson, ReadsEveryPartOfAFile) {
  std::string error;
  auto data = Read(skeleton_testing::kSampleJson, &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->name, "test");

  ASSERT_EQ(data->bones.size(), 3u);
  const auto* bubble = data->FindBone("bubble");
  ASSERT_TRUE(bubble);
  EXPECT_EQ(bubble->parent, data->FindBone("body")->index);
  EXPECT_FLOAT_EQ(bubble->x, 5);
  EXPECT_FLOAT_EQ(bubble->rotation, 90);
  EXPECT_FLOAT_EQ(bubble->scaleY, 2);
  EXPECT_EQ(data->FindBone("root")->parent, -1);

  ASSERT_EQ(data->slots.size(), 3u);
  const auto* icon = data->FindSlot("icon");
  EXPECT_EQ(icon->boneIndex, bubble->index);
  EXPECT_TRUE(icon->attachmentName.empty());
  // The alpha is the last byte of "#FF000080": 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(icon->color.a, 128.0 / 255.0, 1e-6);
  EXPECT_EQ(data->FindSlot("icon2")->attachmentName, "icon");

  ASSERT_TRUE(data->defaultSkin);
  // Index 0 is the "body" slot, the first in the file. The cast gives null for another kind of
  // attachment, so the check after it covers the type as well as the presence.
  auto body = std::dynamic_pointer_cast<const skeleton::RegionAttachment>(
      data->defaultSkin->GetAttachment(0, "body"));
  ASSERT_TRUE(body);
  EXPECT_FLOAT_EQ(body->width, 40);
  EXPECT_FLOAT_EQ(body->height, 20);
  EXPECT_EQ(body->path, "parts/body");
  auto winter = data->FindSkin("winter");
  ASSERT_TRUE(winter);
  auto winter_body =
      std::dynamic_pointer_cast<const skeleton::RegionAttachment>(winter->GetAttachment(0, "body"));
  ASSERT_TRUE(winter_body);
  EXPECT_FLOAT_EQ(winter_body->color.r, 0.5f);
  EXPECT_EQ(winter_body->path, "body");  // the name when no path is given

  const auto* show = data->FindAnimation("show");
  ASSERT_TRUE(show);
  EXPECT_FLOAT_EQ(show->duration, 1.0f);
  // Both keys of "show" are for slot "icon", so they share one timeline.
  ASSERT_EQ(show->attachmentTimelines.size(), 1u);
  const auto& keys = show->attachmentTimelines[0].keys;
  ASSERT_EQ(keys.size(), 2u);  // sorted by time
  EXPECT_FLOAT_EQ(keys[0].time, 0);
  EXPECT_EQ(keys[0].attachment, "icon");
  // A JSON null in the key is read as no value and empties the slot; leaving the member out is an
  // error, as a case below shows.
  EXPECT_FALSE(keys[1].attachment.has_value());
  ASSERT_EQ(show->eventKeys.size(), 1u);
  EXPECT_EQ(show->eventKeys[0].intValue, 7);  // the event's default

  const auto* idle = data->FindAnimation("idle");
  ASSERT_EQ(idle->eventKeys.size(), 2u);
  // The file lists the key at 0.25 first, so event keys are sorted too. The key at 0 gives no
  // string of its own and takes "left" from the event.
  EXPECT_FLOAT_EQ(idle->eventKeys[0].time, 0);
  EXPECT_EQ(idle->eventKeys[0].stringValue, "left");
  EXPECT_EQ(idle->eventKeys[1].stringValue, "right");
  EXPECT_EQ(idle->eventKeys[1].intValue, 2);

  EXPECT_FLOAT_EQ(data->FindAnimation("blank")->duration, 0);
  ASSERT_EQ(data->mixes.size(), 1u);
  EXPECT_FLOAT_EQ(data->mixes[0].duration, 0.2f);
}

// The root bone comes from the reader, as the file has no "bones" member. "slots" and "skins" may
// be left out too, the latter leaving the default skin null.
TEST(SkeletonJson, AMinimalFileHasOneRootBoneAndNothingElse) {
  auto data = Read(File(""));
  ASSERT_TRUE(data);
  ASSERT_EQ(data->bones.size(), 1u);
  EXPECT_EQ(data->bones[0].name, "root");
  EXPECT_TRUE(data->slots.empty());
  EXPECT_FALSE(data->defaultSkin);
}

// The length is the latest time over both kinds of keys: 1.5 for the attachment key and 2.25 for
// the event key give 2.25.
TEST(SkeletonJson, AnAnimationWithoutDurationLastsUntilItsLastKey) {
  auto data = Read(File(R"("slots": [{"name": "s"}],
      "skins": [{"name": "default", "attachments": [{"slot": "s", "name": "a", "size": [1, 1]}]}],
      "events": [{"name": "e"}],
      "animations": [{"name": "x", "attachmentKeys": [{"slot": "s", "time": 1.5, "attachment": "a"}],
                      "eventKeys": [{"event": "e", "time": 2.25}]}])"));
  ASSERT_TRUE(data);
  EXPECT_FLOAT_EQ(data->animations[0].duration, 2.25f);
}

// One file to refuse. `what` also becomes part of the test's name, so it must stay unique once its
// spaces and punctuation are replaced by underscores.
struct BadCase {
  const char* what;
  std::string text;
  const char* error;  // a part of the expected message
};

class SkeletonJsonRefuses : public ::testing::TestWithParam<BadCase> {};

// Runs once per row. Looking for a fragment leaves the rest of the message free to change, while a
// file refused for some other reason still fails here.
TEST_P(SkeletonJsonRefuses, WithAClearError) {
  std::string error;
  EXPECT_FALSE(Read(GetParam().text, &error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << "error was: " << error;
}

// Gives the animation cases a slot "s" with an attachment "a" that keys can name, so a key is not
// refused for lack of them.
const std::string kSlotAndSkin = R"("slots": [{"name": "s"}],
    "skins": [{"name": "default", "attachments": [{"slot": "s", "name": "a", "size": [1, 1]}]}])";

// A file with one slot "s" and one skin holding `attachment` for it.
std::string SkinFile(const std::string& attachment) {
  // The text goes between the list's brackets as it is, so it may hold several objects separated
  // by commas, as the duplicate attachment case does.
  return File(R"("slots": [{"name": "s"}], "skins": [{"name": "d", "attachments": [)" + attachment + "]}]");
}
// A file with `kSlotAndSkin` and one animation "a" with these members.
std::string AnimationFile(const std::string& members) {
  // A comma stands before `members`, so they must not be empty. The file also declares an event
  // "e" for event keys to name.
  return File(kSlotAndSkin + R"(, "events": [{"name": "e"}], "animations": [{"name": "a", )" + members +
              "}]");
}

// Paths in the expected texts count from 0. Some rows depend on exact values: 1e39 fits a double
// but passes the largest float, about 3.4e38; 10000000000 passes the largest 32-bit integer,
// 2147483647; and a key at 2 lies after a duration of 1. A parent must come earlier in the list,
// which rules out a bone being its own parent and any longer cycle.
std::vector<BadCase> BadCases() {
  return {
      {"empty", "", "malformed JSON"},
      {"not json", "skeleton", "malformed JSON"},
      {"trailing garbage", File("") + "}", "malformed JSON"},
      {"an array", "[]", "expected an object"},
      {"no format", R"({"version": 1})", "not a skeleton data file"},
      {"another format", R"({"format": "other", "version": 1})", "not a skeleton data file"},
      {"another version", R"({"format": "lobby-skeleton", "version": 2})", "unsupported version"},
      {"unknown member", File(R"("bonez": [])"), "unknown member \"bonez\""},
      {"bones not a list", File(R"("bones": {})"), "bones: expected an array"},
      {"bone without name", File(R"("bones": [{}])"), "bones[0]: missing \"name\""},
      {"empty name", File(R"("bones": [{"name": ""}])"), "bones[0].name: must not be empty"},
      {"name not a string", File(R"("bones": [{"name": 3}])"), "bones[0].name: expected a string"},
      {"duplicate bone", File(R"("bones": [{"name": "a"}, {"name": "a"}])"), "a second bone \"a\""},
      {"own parent", File(R"("bones": [{"name": "a", "parent": "a"}])"), "bones[0].parent: no earlier bone"},
      {"parent later", File(R"("bones": [{"name": "a", "parent": "b"}, {"name": "b"}])"),
       "bones[0].parent: no earlier bone \"b\""},
      {"position shape", File(R"("bones": [{"name": "a", "position": [1]}])"),
       "bones[0].position: expected an array of 2 numbers"},
      {"number as string", File(R"("bones": [{"name": "a", "rotation": "90"}])"),
       "bones[0].rotation: expected a number"},
      {"number beyond float", File(R"("bones": [{"name": "a", "rotation": 1e39}])"),
       "bones[0].rotation: number out of range"},
      {"slot on unknown bone", File(R"("slots": [{"name": "s", "bone": "arm"}])"),
       "slots[0].bone: no bone \"arm\""},
      {"bad colour text", File(R"("slots": [{"name": "s", "color": "red"}])"), "slots[0].color"},
      {"colour out of range", File(R"("slots": [{"name": "s", "color": [2, 0, 0]}])"),
       "slots[0].color[0]: must lie in 0..1"},
      {"setup attachment missing", File(R"("slots": [{"name": "s", "attachment": "nothing"}])"),
       "slots[0].attachment: no skin has an attachment \"nothing\" for slot \"s\""},
      {"attachment on unknown slot",
       File(R"("skins": [{"name": "d", "attachments": [{"slot": "x", "name": "a", "size": [1, 1]}]}])"),
       "skins[0].attachments[0].slot: no slot \"x\""},
      {"attachment without size", SkinFile(R"({"slot": "s", "name": "a"})"),
       "skins[0].attachments[0]: missing \"size\""},
      {"negative size", SkinFile(R"({"slot": "s", "name": "a", "size": [-1, 1]})"),
       "size: must not be negative"},
      {"unknown attachment type", SkinFile(R"({"slot": "s", "name": "a", "type": "mesh", "size": [1, 1]})"),
       "unknown attachment type \"mesh\""},
      {"duplicate attachment",
       SkinFile(R"({"slot": "s", "name": "a", "size": [1, 1]}, {"slot": "s", "name": "a", "size": [2, 2]})"),
       "a second attachment \"a\" for slot \"s\""},
      {"duplicate skin", File(R"("skins": [{"name": "d"}, {"name": "d"}])"), "a second skin \"d\""},
      {"event int not integer", File(R"("events": [{"name": "e", "int": 1.5}])"),
       "events[0].int: expected an integer"},
      {"event int too large", File(R"("events": [{"name": "e", "int": 10000000000}])"),
       "events[0].int: integer out of range"},
      {"duplicate animation", File(R"("animations": [{"name": "a"}, {"name": "a"}])"),
       "a second animation \"a\""},
      {"key on unknown slot",
       AnimationFile(R"("attachmentKeys": [{"slot": "x", "time": 0, "attachment": null}])"),
       "animations[0].attachmentKeys[0].slot: no slot \"x\""},
      {"key names a missing attachment",
       AnimationFile(R"("attachmentKeys": [{"slot": "s", "time": 0, "attachment": "b"}])"),
       "attachmentKeys[0].attachment: no skin has an attachment \"b\""},
      {"key without attachment member", AnimationFile(R"("attachmentKeys": [{"slot": "s", "time": 0}])"),
       "missing \"attachment\""},
      {"key without time", AnimationFile(R"("attachmentKeys": [{"slot": "s", "attachment": "a"}])"),
       "attachmentKeys[0]: missing \"time\""},
      {"negative key time", AnimationFile(R"("eventKeys": [{"event": "e", "time": -1}])"),
       "eventKeys[0].time: must not be negative"},
      {"key beyond duration", AnimationFile(R"("duration": 1, "eventKeys": [{"event": "e", "time": 2}])"),
       "lies beyond the duration"},
      {"unknown event", AnimationFile(R"("eventKeys": [{"event": "boom", "time": 0}])"),
       "eventKeys[0].event: no event \"boom\""},
      {"negative duration", AnimationFile(R"("duration": -1)"), "duration: must not be negative"},
      {"mix of unknown animation",
       File(R"("animations": [{"name": "a"}], "mix": {"pairs": [{"from": "a", "to": "b", "duration": 1}]})"),
       "mix.pairs[0].to: no animation \"b\""},
      {"mix without duration",
       File(R"("animations": [{"name": "a"}], "mix": {"pairs": [{"from": "a", "to": "a"}]})"),
       "mix.pairs[0]: missing \"duration\""},
      {"negative default mix", File(R"("mix": {"default": -0.5})"), "mix.default: must not be negative"},
  };
}

INSTANTIATE_TEST_SUITE_P(Malformed, SkeletonJsonRefuses, ::testing::ValuesIn(BadCases()),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                           std::string name;
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so "not json" becomes "not_json". The cast is needed because isalnum
                           // is undefined for negative values other than EOF, which a plain char
                           // may hold.
                           for (const char* c = info.param.what; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

TEST(SkeletonJson, EveryTruncationOfAGoodFileIsRefused) {
  const std::string text = skeleton_testing::kSampleJson;
  // Without this, a reader that refused everything would pass the loop below.
  ASSERT_TRUE(Read(text));
  // Runs from the empty text to one byte short of the whole. The longest prefix lacks just the
  // closing brace, so a newline after that brace in the sample would leave a complete object here
  // and fail the test.
  for (std::size_t n = 0; n < text.size(); ++n) {
    std::string error;
    ASSERT_FALSE(Read(text.substr(0, n), &error)) << "prefix of " << n << " bytes was accepted";
  }
}

TEST(SkeletonJson, RefusesHostileFilesBeforeTheyCostMuch) {
  std::string error;
  // Nesting deep enough to exhaust the stack when freed, were it parsed.
  EXPECT_FALSE(Read(std::string(100000, '[') + std::string(100000, ']'), &error));
  // The brackets are balanced, so the syntax is valid. The message shows that the depth limit
  // stopped the text, not the later demand for an object.
  EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
  // Brackets inside strings do not count as nesting.
  EXPECT_TRUE(Read(File(R"("bones": [{"name": ")" + std::string(1000, '[') + R"("}])")));

  // One byte over the limit. Spaces alone would also fail as malformed JSON, so the next line
  // makes sure the size was the reason.
  EXPECT_FALSE(Read(std::string(skeleton::kMaxSkeletonFileBytes + 1, ' '), &error));
  EXPECT_NE(error.find("more than the limit"), std::string::npos) << error;

  std::string slots;
  // The `<=` makes one slot too many: s0 to s10000, 10001 in all. Their names differ, so none is
  // refused as a duplicate, and the text must stay under the file size limit for the count to be
  // reached.
  for (std::size_t i = 0; i <= skeleton::kMaxSkeletonItems; ++i)
    slots += (i ? "," : "") + std::string(R"({"name": "s)") + std::to_string(i) + "\"}";
  EXPECT_FALSE(Read(File(R"("slots": [)" + slots + "]"), &error));
  // The numbers are written out, so a change to kMaxSkeletonItems needs this text changed as well.
  EXPECT_NE(error.find("slots: 10001 entries, more than the limit of 10000"), std::string::npos) << error;
}

}  // namespace
