// Clips decoded from WAV and MP3: real lengths for every sample format, sample values, hostile headers,
// and clips as packaged assets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/media/audio_clip.h"
#include "platform/engine/resources.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"
#include "tests/engine/media/media_test_util.h"

namespace {

using engine::AudioClip;
using engine::AudioType;
using media_test::Bytes;
using media_test::MakeWav;
using media_test::WavSpec;

// Decodes bytes that are expected to be good and reports the decoder's own message if they are
// not. The check is non-fatal, because a fatal ASSERT cannot be used in a function that returns a
// value, so null can come back and a caller that needs the clip has to stop itself. With the
// default Unknown type the decoder works out the format from the bytes.
std::shared_ptr<AudioClip> DecodeOk(const Bytes& bytes, AudioType type = AudioType::Unknown) {
  std::string error;
  auto clip = AudioClip::Decode(bytes, type, "clip", error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

// samples() counts frames, not single values, so channels do not enter the length: 22050 stereo
// frames at 44100 Hz last 0.5 s, and 12000 mono frames at 8000 Hz last 1.5 s. The last two rows
// vary the layout rather than the sample type. RIFF pads an odd-sized chunk to an even offset, so
// a reader that skips just the stated size would miss the next chunk.
TEST(AudioClipWavTest, LengthAndFormatForEverySampleFormat) {
  struct Case {
    const char* name;
    WavSpec spec;
  };
  const std::vector<Case> cases = {
      {"8-bit mono", {.tag = 1, .channels = 1, .rate = 8000, .bits = 8, .frames = 12000}},
      {"16-bit stereo", {.tag = 1, .channels = 2, .rate = 44100, .bits = 16, .frames = 22050}},
      {"24-bit mono", {.tag = 1, .channels = 1, .rate = 48000, .bits = 24, .frames = 36000}},
      {"32-bit stereo", {.tag = 1, .channels = 2, .rate = 32000, .bits = 32, .frames = 8000}},
      {"float mono", {.tag = 3, .channels = 1, .rate = 22050, .bits = 32, .frames = 44100}},
      {"double stereo", {.tag = 3, .channels = 2, .rate = 16000, .bits = 64, .frames = 4000}},
      {"extensible 16-bit 6 channels",
       {.tag = 1, .channels = 6, .rate = 48000, .bits = 16, .frames = 4800, .extensible = true}},
      {"after an odd-sized LIST chunk",
       {.tag = 1, .channels = 1, .rate = 8000, .bits = 16, .frames = 800, .list_chunk_first = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = DecodeOk(MakeWav(c.spec));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->type(), AudioType::Wav);
    EXPECT_EQ(clip->channels(), c.spec.channels);
    EXPECT_EQ(clip->frequency(), static_cast<int>(c.spec.rate));
    EXPECT_EQ(clip->samples(), static_cast<int>(c.spec.frames));
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.spec.frames) / c.spec.rate);
  }
}

TEST(AudioClipWavTest, SamplesDecodeToTheSameValuesInEveryFormat) {
  // Full negative, half positive: catches unsigned 8-bit, 24-bit sign extension and byte order.
  struct Case {
    const char* name;
    WavSpec spec;
    Bytes samples;
  };
  // Copies the float's bytes as they lie in memory, which matches WAV's little-endian order on a
  // little-endian host.
  auto f32 = [](float v) {
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
  };
  auto f64 = [](double v) {
    Bytes b(8);
    std::memcpy(b.data(), &v, 8);
    return b;
  };
  // Takes the first buffer by value so that it can append to its own copy and return it.
  auto cat = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Each row encodes -1 and 0.5 by hand. Unsigned 8-bit is centred on 128, so 0x00 gives -1 and
  // 0xC0 gives (192 - 128) / 128 = 0.5. The wider integers are signed and stored low byte first:
  // 0x8000 is -32768 / 32768 and 0x4000 is 16384 / 32768.
  const std::vector<Case> cases = {
      {"8-bit", {.bits = 8, .frames = 2}, {0x00, 0xC0}},
      {"16-bit", {.bits = 16, .frames = 2}, {0x00, 0x80, 0x00, 0x40}},
      {"24-bit", {.bits = 24, .frames = 2}, {0x00, 0x00, 0x80, 0x00, 0x00, 0x40}},
      {"32-bit", {.bits = 32, .frames = 2}, {0, 0, 0, 0x80, 0, 0, 0, 0x40}},
      {"float", {.tag = 3, .bits = 32, .frames = 2}, cat(f32(-1.0f), f32(0.5f))},
      {"double", {.tag = 3, .bits = 64, .frames = 2}, cat(f64(-1.0), f64(0.5))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = DecodeOk(MakeWav(c.spec, c.samples));
    ASSERT_TRUE(clip);
    // One value more than the clip holds, filled with 7 so that the last check proves GetData
    // wrote the silence and did not merely leave the buffer alone.
    std::vector<float> out(3, 7.0f);
    ASSERT_TRUE(clip->GetData(out, 0));
    EXPECT_FLOAT_EQ(out[0], -1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);  // past the end reads silence
    std::vector<float> tail(1);
    // The offset is a position in the clip: starting at 1 skips the -1 and reads the second
    // sample.
    ASSERT_TRUE(clip->GetData(tail, 1));
    EXPECT_FLOAT_EQ(tail[0], 0.5f);
  }
}

// One well-formed stereo file is damaged in one way per row, so a refusal can be put down to that
// change. Decode has to return null and give the matching reason instead of reading past the
// buffer.
TEST(AudioClipWavTest, HostileHeadersAreRefusedWithAReason) {
  const Bytes good = MakeWav({.channels = 2, .rate = 8000, .bits = 16, .frames = 100});
  struct Case {
    const char* name;
    std::function<void(Bytes&)> spoil;
    const char* reason;
  };
  using media_test::Patch16;
  using media_test::Patch32;
  // The numbers follow from the header layout. 30 bytes end inside the format chunk, whose body
  // starts at byte 20. Two channels of 16 bits need a block of 4 bytes, so 1 contradicts the other
  // fields. A data size of 0xFFFFFFF0 would wrap around if added to an offset in 32 bits, and byte
  // 12 is where the first chunk's tag sits.
  const std::vector<Case> cases = {
      {"empty", [](Bytes& b) { b.clear(); }, "not a RIFF/WAVE file"},
      {"not RIFF", [](Bytes& b) { b[0] = 'X'; }, "not a RIFF/WAVE file"},
      {"cut inside the header", [](Bytes& b) { b.resize(30); }, "truncated format chunk"},
      {"no data chunk", [](Bytes& b) { b.resize(media_test::kWavDataTag); }, "no data chunk"},
      {"zero channels", [](Bytes& b) { Patch16(b, media_test::kWavChannels, 0); }, "channel count 0"},
      {"1000 channels", [](Bytes& b) { Patch16(b, media_test::kWavChannels, 1000); }, "channel count 1000"},
      {"zero sample rate", [](Bytes& b) { Patch32(b, media_test::kWavRate, 0); }, "sample rate 0"},
      {"huge sample rate", [](Bytes& b) { Patch32(b, media_test::kWavRate, 0xFFFFFFFF); }, "sample rate"},
      {"block size lies", [](Bytes& b) { Patch16(b, media_test::kWavBlock, 1); }, "block size 1"},
      {"12-bit samples", [](Bytes& b) { Patch16(b, media_test::kWavBits, 12); }, "unsupported sample format"},
      {"compressed format", [](Bytes& b) { Patch16(b, media_test::kWavTag, 2); },
       "unsupported sample format"},
      {"data longer than the file", [](Bytes& b) { Patch32(b, media_test::kWavDataSize, 0xFFFFFFF0); },
       "truncated"},
      {"format chunk longer than the file", [](Bytes& b) { Patch32(b, media_test::kWavFmtSize, 0x7FFFFFFF); },
       "truncated format chunk"},
      {"data before format", [](Bytes& b) { std::memcpy(&b[12], "data", 4); }, "data chunk before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    c.spoil(bytes);
    std::string error;
    // Naming the type skips detection, so even the empty input is answered by the WAV reader with
    // its own reason.
    EXPECT_FALSE(AudioClip::Decode(bytes, AudioType::Wav, "bad", error));
    // A substring is enough, which leaves the decoder free to add detail such as the offending
    // value.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// The length comes from the frames found: 40 frames give 46080 samples, about 1.045 s at 44100 Hz.
// Stereo does not double the count, and a leading ID3 tag adds nothing to it.
TEST(AudioClipMp3Test, LengthCountsTheDecodedFrames) {
  struct Case {
    const char* name;
    Bytes bytes;
    int channels;
    int frames;  // MPEG frames of 1152 samples
  };
  const std::vector<Case> cases = {
      {"mono", media_test::SilentMp3(40), 1, 40},
      {"stereo", media_test::SilentMp3(25, true), 2, 25},
      {"behind an ID3 tag", media_test::SilentMp3(40, false, true), 1, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AudioClip::DetectType(c.bytes), AudioType::Mpeg);
    auto clip = DecodeOk(c.bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->type(), AudioType::Mpeg);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->samples(), c.frames * 1152);
    EXPECT_NEAR(clip->length(), c.frames * 1152 / 44100.0, 1e-4);
    // Filled with 1 so that the zeros have to come from the decoder; the read starts part way into
    // the clip, at sample 1000.
    std::vector<float> some(64, 1.0f);
    ASSERT_TRUE(clip->GetData(some, 1000));
    for (float s : some) EXPECT_FLOAT_EQ(s, 0.0f);  // silence decodes as silence
  }
}

// Losing the end of the file must not fail the whole clip. The result is a range, 43776 to 46080
// samples, because the test does not fix how much of the damaged end a decoder still delivers.
TEST(AudioClipMp3Test, ATruncatedLastFrameEndsTheSoundEarlier) {
  Bytes bytes = media_test::SilentMp3(40);
  bytes.resize(bytes.size() - 200);
  auto clip = DecodeOk(bytes);
  ASSERT_TRUE(clip);
  EXPECT_LE(clip->samples(), 40 * 1152);
  EXPECT_GE(clip->samples(), 38 * 1152);
}

TEST(AudioClipMp3Test, BytesThatAreNotMpegAudioAreRefused) {
  const std::string text = "<html><body>404 not found</body></html>";
  // The tag's size field says 4 and exactly four bytes follow, so the tag is complete and the
  // input ends where the audio would begin.
  Bytes id3_only = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0};
  Bytes header_only = media_test::SilentMp3(1);
  // Four bytes are one MPEG frame header: it can look valid, but no frame body follows to decode.
  header_only.resize(4);
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"text", Bytes(text.begin(), text.end())},
      {"an ID3 tag and nothing else", id3_only},
      {"a frame header without its frame", header_only},
      {"zeros", Bytes(5000, 0)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(AudioClip::Decode(bytes, AudioType::Mpeg, "bad", error));
    EXPECT_NE(error.find("MP3"), std::string::npos) << error;
  }
}

// Detection looks at the leading content and returns Unknown for anything else. Decode with
// Unknown then fails with a message that names both supported formats, unlike the per-format
// reasons in the tests above.
TEST(AudioClipTest, DetectTypeAndUnknownBytes) {
  EXPECT_EQ(AudioClip::DetectType(MakeWav({.frames = 1})), AudioType::Wav);
  EXPECT_EQ(AudioClip::DetectType(media_test::SilentMp3(1)), AudioType::Mpeg);
  EXPECT_EQ(AudioClip::DetectType(Bytes{'O', 'g', 'g', 'S'}), AudioType::Unknown);
  std::string error;
  EXPECT_FALSE(AudioClip::Decode(Bytes{'O', 'g', 'g', 'S'}, AudioType::Unknown, "x", error));
  EXPECT_EQ(error, "not a WAV or MP3 file");
}

// The arguments are 4 frames, 2 channels and 100 Hz, hence 0.04 s. Data is interleaved and offsets
// count frames, so four values are two frames and at offset 2 they fill the clip exactly.
TEST(AudioClipTest, CreatedClipsTakeDataWithinTheirLength) {
  auto clip = AudioClip::Create("tone", 4, 2, 100);
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 0.04f);
  EXPECT_TRUE(clip->SetData(std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}, 2));
  std::vector<float> out(4);
  ASSERT_TRUE(clip->GetData(out, 2));
  EXPECT_EQ(out, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  testing_support::LogCapture log;
  EXPECT_FALSE(clip->SetData(std::vector<float>(4), 3));  // one frame too far
  EXPECT_FALSE(AudioClip::Create("bad", 4, 0, 100));
  // One error for the write that would run past the end and one for the clip with zero channels.
  EXPECT_EQ(log.Count(engine::LogType::Error), 2);
  auto decoded = DecodeOk(MakeWav({.frames = 4}));
  // A decoded clip refuses new data even when it would fit, so writing is reserved for clips made
  // with Create.
  EXPECT_FALSE(decoded->SetData(std::vector<float>(1), 0));
}

class ClipAssetTest : public testing_support::EngineTest {
 protected:
  // Resource paths such as "Audios/ui_shake" are looked up below this folder, so the test supplies
  // its own assets.
  void Configure(engine::EngineSettings& settings) override {
    settings.packaged_path = (tempDir() / "res").string();
  }
};

TEST_F(ClipAssetTest, PackagedWavAndMp3LoadWithTheirRealLength) {
  media_test::WriteAll(tempDir() / "res/Audios/town_home_click.wav", MakeWav({.rate = 8000, .frames = 4000}));
  media_test::WriteAll(tempDir() / "res/Audios/ui_shake.mp3", media_test::SilentMp3(10));
  // A file named .mp3 that holds WAV bytes is read as what it holds.
  media_test::WriteAll(tempDir() / "res/Audios/misnamed.mp3", MakeWav({.rate = 8000, .frames = 800}));

  // The path is given without an extension, and the clip is named after its last segment. 4000
  // frames at 8000 Hz make 0.5 s.
  auto click = engine::Resources::Load<AudioClip>("Audios/town_home_click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->name(), "town_home_click");
  EXPECT_FLOAT_EQ(click->length(), 0.5f);
  auto shake = engine::Resources::Load<AudioClip>("Audios/ui_shake");
  ASSERT_TRUE(shake);
  EXPECT_NEAR(shake->length(), 10 * 1152 / 44100.0, 1e-4);
  auto misnamed = engine::Resources::Load<AudioClip>("Audios/misnamed");
  ASSERT_TRUE(misnamed);
  EXPECT_FLOAT_EQ(misnamed->length(), 0.1f);
  EXPECT_FALSE(engine::Resources::Load<AudioClip>("Audios/none"));

  // Reaches the registered decoder directly, for bytes that do not come from a packaged file. It
  // returns the general asset pointer, hence the cast before the length can be read.
  const engine::AssetType* type = engine::Resources::FindAssetType("AudioClip");
  ASSERT_TRUE(type && type->decode);
  std::string error;
  auto from_bundle = type->decode(MakeWav({.rate = 8000, .frames = 8000}), "from_bundle", error);
  ASSERT_TRUE(from_bundle) << error;
  EXPECT_FLOAT_EQ(std::static_pointer_cast<AudioClip>(from_bundle)->length(), 1.0f);
}

}  // namespace
