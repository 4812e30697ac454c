#pragma once
// Tune recipes ("<name>.tune.json"): short looping melodies, synthesised at build time into WAV files
// (22 050 Hz, mono, 16-bit) beside the recipe, which the build leaves out.
//
//   {"format": "lobby-tune", "version": 1,
//    "sounds": [{"file": "lobby_bgm.wav", "tempo": 96, "steps": 2, "volume": 0.5, "repeat": 2,
//                "voices": [{"wave": "sine", "volume": 0.6, "notes": "C4 E4 G4 - | A4 . G4 -"}]}]}
//
// "tempo" is beats a minute (default 100), "steps" the notes a beat (default 2), "repeat" how many times
// the whole tune plays in the file (default 1), "volume" the loudest sample of the mix (0..1, default
// 0.5). A voice's notes are tokens a step each: a note ("C4", "F#3", "Bb5"; octaves 1 to 7), "-" holding
// the note before, "." a rest; "|" marks bars and takes no time. A tune lasts as long as its longest
// voice; shorter voices repeat to fill it. Waves: "sine", "triangle", "square" (soft), "pluck" and
// "bell". Every note has a soft attack and release, so the file loops without a click.
//
// Unknown members are errors. Limits: kMaxTuneBytes of text, kMaxVoices voices, kMaxTuneSteps steps in a
// voice, kMaxTuneSeconds of sound in a file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace art {

inline constexpr std::size_t kMaxTuneBytes = 1u << 20;
inline constexpr std::size_t kMaxVoices = 8;
inline constexpr std::size_t kMaxTuneSteps = 4096;
inline constexpr double kMaxTuneSeconds = 180.0;
inline constexpr int kTuneSampleRate = 22050;

enum class Wave { Sine, Triangle, Square, Pluck, Bell };

struct Voice {
  Wave wave = Wave::Sine;
  float volume = 1.0f;
  // One entry a step: a MIDI note number, kHold or kRest.
  std::vector<int> steps{};
};
inline constexpr int kHold = -1;
inline constexpr int kRest = -2;

struct Tune {
  std::string file{};
  float tempo = 100;
  int steps_per_beat = 2;
  int repeat = 1;
  float volume = 0.5f;
  std::vector<Voice> voices{};
};

// Reads a tune recipe's text; nullopt with `error` naming the member at fault.
std::optional<std::vector<Tune>> ReadTunes(std::string_view text, std::string& error);

// The tune's samples, and the WAV file of them.
std::vector<std::int16_t> Synthesize(const Tune& tune);
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int rate = kTuneSampleRate);

}  // namespace art
