// Mixers: groups by path, exposed parameters in dB, gains along the group chain, and the asset form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/resources.h"
#include "tests/common/engine_fixture.h"
#include "tests/engine/media/media_test_util.h"

namespace {

using engine::AudioMixer;
using engine::AudioMixerGroup;

// A group is given either as a plain path or as an object with its own volume in dB. "Master" is
// not in the list, yet "MasterVolume" can refer to it. As with the clip helper, a parse failure is
// reported here and null is returned for the caller to stop on.
std::shared_ptr<AudioMixer> LobbyMixer() {
  std::string error;
  auto mixer = AudioMixer::FromJson(R"({
      "groups": ["Master/Effect", {"path": "Master/Music", "volume": -6}, "Master/Effect/Voice"],
      "exposed": [{"name": "EffectVolume", "group": "Master/Effect"},
                  {"name": "MasterVolume", "group": "Master"},
                  {"name": "MusicVolume", "group": "Master/Music"}]})",
                                    "Main", error);
  EXPECT_TRUE(mixer) << error;
  return mixer;
}

// Master comes first although the document does not list it, and the others keep the document's
// order, so Voice follows Music rather than its parent.
TEST(AudioMixerTest, GroupsAreFoundByWholeSegmentsInTreeOrder) {
  auto mixer = LobbyMixer();
  ASSERT_TRUE(mixer);
  std::vector<std::string> paths;
  for (const auto& g : mixer->groups()) paths.push_back(g->path());
  EXPECT_EQ(paths,
            (std::vector<std::string>{"Master", "Master/Effect", "Master/Music", "Master/Effect/Voice"}));

  // Reduces the matches to their paths so that both the selection and its order can be compared.
  auto names = [&](std::string_view sub) {
    std::vector<std::string> out;
    for (const auto& g : mixer->FindMatchingGroups(sub)) out.push_back(g->path());
    return out;
  };
  // The text may match anywhere in a path as a run of whole segments, so a group's descendants
  // match along with it: "Effect" also finds "Master/Effect/Voice".
  EXPECT_EQ(names("Master/Effect"), (std::vector<std::string>{"Master/Effect", "Master/Effect/Voice"}));
  EXPECT_EQ(names("Effect"), (std::vector<std::string>{"Master/Effect", "Master/Effect/Voice"}));
  EXPECT_EQ(names("Voice"), (std::vector<std::string>{"Master/Effect/Voice"}));
  EXPECT_TRUE(names("Eff").empty());  // not a whole segment
  EXPECT_TRUE(names("").empty());
  EXPECT_EQ(mixer->FindMatchingGroups("Voice")[0]->name(), "Voice");
  EXPECT_EQ(mixer->FindMatchingGroups("Voice")[0]->audioMixer(), mixer);
}

TEST(AudioMixerTest, ExposedParametersSetGetAndClearInDecibels) {
  auto mixer = LobbyMixer();
  ASSERT_TRUE(mixer);
  float value = 123.0f;
  EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
  EXPECT_FLOAT_EQ(value, -6.0f);  // the group's default

  EXPECT_TRUE(mixer->SetFloat("EffectVolume", -20.0f));
  EXPECT_TRUE(mixer->GetFloat("EffectVolume", value));
  EXPECT_FLOAT_EQ(value, -20.0f);
  auto effect = mixer->FindMatchingGroups("Master/Effect")[0];
  // Gain is 10^(dB / 20), so -20 dB gives 0.1. Master is still at 0 dB and does not change it.
  EXPECT_NEAR(effect->gain(), 0.1f, 1e-6);

  EXPECT_TRUE(mixer->SetFloat("EffectVolume", -500.0f));
  EXPECT_TRUE(mixer->GetFloat("EffectVolume", value));
  EXPECT_FLOAT_EQ(value, -80.0f);  // clamped
  // The floor of -80 dB counts as silence: the formula alone would give 0.0001, and this
  // comparison would reject that.
  EXPECT_FLOAT_EQ(effect->gain(), 0.0f);

  EXPECT_TRUE(mixer->ClearFloat("EffectVolume"));
  EXPECT_TRUE(mixer->GetFloat("EffectVolume", value));
  // Clearing returns to the volume from the document, which is 0 dB for a group that states none.
  EXPECT_FLOAT_EQ(value, 0.0f);

  value = 5.0f;
  EXPECT_FALSE(mixer->SetFloat("Nope", 1.0f));
  EXPECT_FALSE(mixer->GetFloat("Nope", value));
  // A failed read leaves the caller's variable untouched, so a default set beforehand survives.
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_FALSE(mixer->ClearFloat("Nope"));
}

TEST(AudioMixerTest, AParentAtMinus80MutesItsChildren) {
  auto mixer = LobbyMixer();
  ASSERT_TRUE(mixer);
  auto voice = mixer->FindMatchingGroups("Voice")[0];
  EXPECT_FLOAT_EQ(voice->gain(), 1.0f);
  mixer->SetFloat("MasterVolume", -6.0f);
  mixer->SetFloat("EffectVolume", -6.0f);
  // Gains multiply along the chain, which is the same as adding decibels: -6 for Master, -6 for
  // Effect and 0 for Voice make -12 dB, a gain of about 0.25.
  EXPECT_NEAR(voice->gain(), std::pow(10.0f, -12.0f / 20.0f), 1e-6);
  mixer->SetFloat("MasterVolume", -80.0f);
  EXPECT_FLOAT_EQ(voice->gain(), 0.0f);
  // A group outlives its mixer's handle with its parents.
  std::weak_ptr<AudioMixer> weak = mixer;
  mixer.reset();
  // Expiry proves that the groups do not own the mixer. A strong link back would form a cycle and
  // keep both alive.
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(voice->audioMixer());
  // The group still reads Master's -80 dB, so it holds its parent chain itself and can be used
  // after the mixer is gone.
  EXPECT_FLOAT_EQ(voice->gain(), 0.0f);
}

// A mistake anywhere rejects the whole document, so no half-built mixer comes back. The wording of
// the error is left open; it just has to say something.
TEST(AudioMixerTest, MalformedMixerDocumentsAreRefused) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"not JSON", "{"},
      {"not an object", "[]"},
      {"groups not a list", R"({"groups": "Master"})"},
      {"group outside Master", R"({"groups": ["Effect"]})"},
      {"empty segment", R"({"groups": ["Master//Effect"]})"},
      {"group of the wrong kind", R"({"groups": [3]})"},
      {"volume not a number", R"({"groups": [{"path": "Master/A", "volume": "loud"}]})"},
      {"exposed without a group", R"({"exposed": [{"name": "V"}]})"},
      {"exposed naming no group", R"({"exposed": [{"name": "V", "group": "Master/None"}]})"},
      {"exposed twice",
       R"({"exposed": [{"name": "V", "group": "Master"}, {"name": "V", "group": "Master"}]})"},
      {"exposed without a name", R"({"exposed": [{"name": "", "group": "Master"}]})"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(AudioMixer::FromJson(text, "bad", error));
    EXPECT_FALSE(error.empty());
  }
}

class MixerAssetTest : public testing_support::EngineTest {
 protected:
  // Points resource loading at the test's temporary folder, where the mixer document is written.
  void Configure(engine::EngineSettings& settings) override {
    settings.packaged_path = (tempDir() / "res").string();
  }
};

TEST_F(MixerAssetTest, MixersLoadFromPackagedDocuments) {
  const std::string doc =
      R"({"groups": ["Master/Effect"], "exposed": [{"name": "EffectVolume", "group": "Master/Effect"}]})";
  media_test::WriteAll(tempDir() / "res/Audio/Main.mixer.json", media_test::Bytes(doc.begin(), doc.end()));
  // The whole ".mixer.json" ending is left out of the path and of the mixer's name.
  auto mixer = engine::Resources::Load<AudioMixer>("Audio/Main");
  ASSERT_TRUE(mixer);
  EXPECT_EQ(mixer->name(), "Main");
  EXPECT_TRUE(mixer->SetFloat("EffectVolume", -80.0f));
}

}  // namespace
