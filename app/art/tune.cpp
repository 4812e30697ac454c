/*
 * Turns the JSON text of a tune recipe into 16-bit mono WAV bytes. ReadTunes checks the document
 * and has ReadTune build each Tune, with notes stored as one pitch, hold or rest per step;
 * Synthesize mixes the voices into samples and EncodeWav puts a header before them. Checks in the
 * reading half throw TuneError, which ReadTunes catches and returns as text. Synthesize checks
 * nothing itself: it relies on the nonzero tempo and step rate and the non-empty voices that
 * reading ensures.
 */
#include "app/art/tune.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace art {
namespace {

using json = nlohmann::json;

struct TuneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Throws instead of returning, so code after a failed check may assume the check held. The message
// starts with the member's path, as in "sounds[0].voices[1].notes: no notes".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw TuneError(where + ": " + what);
}

void Members(const json& o, const std::string& where, std::initializer_list<const char*> allowed) {
  for (const auto& [key, value] : o.items())
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
      Fail(where + "." + key, "unknown member");
}

// Both limits are inclusive. An absent member gives `fallback`, which is not checked against them;
// a present one of the wrong type or range throws.
double Number(const json& o, const char* key, const std::string& where, double lo, double hi,
              double fallback) {
  // This test has to come first: operator[] on a const json requires the key to exist.
  if (!o.contains(key)) return fallback;
  const json& v = o[key];
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
    std::ostringstream s;
    s << "expected a number from " << lo << " to " << hi;
    Fail(where + "." + key, s.str());
  }
  return v.get<double>();
}

// Gives the semitone number on the scale where A4 is 69, or -1 for a token that is no note. A4 is
// 9 + 12 * (4 + 1) = 69, and Bb3 is 11 - 1 + 12 * 4 = 58. Accepted notes run from Cb1 = 23 to B#7
// = 108, so -1 can't be mistaken for one.
int NoteNumber(const std::string& token) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (token.size() < 2 || token.size() > 3 || token[0] < 'A' || token[0] > 'G') return -1;
  int n = base[token[0] - 'A'];
  std::size_t i = 1;
  if (token[i] == '#')
    n += 1, ++i;
  else if (token[i] == 'b')
    n -= 1, ++i;
  // Exactly one octave digit must remain. For "C#" i is already 2, so the length test fails before
  // token[i] is looked at.
  if (i + 1 != token.size() || token[i] < '1' || token[i] > '7') return -1;
  return n + 12 * (token[i] - '0' + 1);
}

Tune ReadTune(const json& v, const std::string& where) {
  if (!v.is_object()) Fail(where, "expected an object");
  Members(v, where, {"file", "tempo", "steps", "volume", "repeat", "voices"});
  Tune t;
  if (!v.contains("file") || !v["file"].is_string()) Fail(where + ".file", "expected a file name");
  t.file = v["file"].get<std::string>();
  // The name is later joined to the recipe's folder, so separators, colons and a leading dot are
  // refused to keep the sound in that folder. The dot rule also rejects a bare ".wav".
  const std::string& f = t.file;
  if (f.empty() || f.size() > 128 || f[0] == '.' || f.find_first_of("/\\:") != std::string::npos ||
      !f.ends_with(".wav"))
    Fail(where + ".file", "\"" + f + "\" is not a plain file name ending in .wav");
  t.tempo = static_cast<float>(Number(v, "tempo", where, 30, 300, 100));
  // Read as doubles so that 2.5 is reported below instead of being cut to 2.
  const double steps = Number(v, "steps", where, 1, 8, 2), repeat = Number(v, "repeat", where, 1, 64, 1);
  if (steps != std::floor(steps)) Fail(where + ".steps", "expected a whole number");
  if (repeat != std::floor(repeat)) Fail(where + ".repeat", "expected a whole number");
  t.steps_per_beat = static_cast<int>(steps);
  t.repeat = static_cast<int>(repeat);
  t.volume = static_cast<float>(Number(v, "volume", where, 0, 1, 0.5));
  if (!v.contains("voices") || !v["voices"].is_array() || v["voices"].empty())
    Fail(where + ".voices", "expected a list of voices");
  const json& voices = v["voices"];
  if (voices.size() > kMaxVoices)
    Fail(where + ".voices", "more than " + std::to_string(kMaxVoices) + " voices");
  std::size_t longest = 0;
  for (std::size_t i = 0; i < voices.size(); ++i) {
    const std::string w = where + ".voices[" + std::to_string(i) + "]";
    const json& o = voices[i];
    if (!o.is_object()) Fail(w, "expected an object");
    Members(o, w, {"wave", "volume", "notes"});
    Voice voice;
    if (o.contains("wave")) {
      static const std::pair<const char*, Wave> waves[] = {{"sine", Wave::Sine},
                                                           {"triangle", Wave::Triangle},
                                                           {"square", Wave::Square},
                                                           {"pluck", Wave::Pluck},
                                                           {"bell", Wave::Bell}};
      // A wave that isn't a string equals no entry and ends in the same error as an unknown name.
      const auto it = std::find_if(std::begin(waves), std::end(waves),
                                   [&](const auto& p) { return o["wave"] == p.first; });
      if (it == std::end(waves))
        Fail(w + ".wave", "expected \"sine\", \"triangle\", \"square\", \"pluck\" or \"bell\"");
      voice.wave = it->second;
    }
    voice.volume = static_cast<float>(Number(o, "volume", w, 0, 1, 1));
    if (!o.contains("notes") || !o["notes"].is_string()) Fail(w + ".notes", "expected a text of notes");
    std::istringstream in(o["notes"].get<std::string>());
    std::string token;
    // Tokens are split at white space, and "|" is a visual bar line that takes no step: "C4 - | .
    // E4" gives four steps, 60, hold, rest, 64.
    while (in >> token) {
      if (token == "|") continue;
      if (voice.steps.size() >= kMaxTuneSteps)
        Fail(w + ".notes", "more than " + std::to_string(kMaxTuneSteps) + " steps");
      if (token == "-")
        voice.steps.push_back(kHold);
      else if (token == ".")
        voice.steps.push_back(kRest);
      else if (const int n = NoteNumber(token); n >= 0)
        voice.steps.push_back(n);
      else
        Fail(w + ".notes", "\"" + token + "\" is not a note, \"-\", \".\" or \"|\"");
    }
    if (voice.steps.empty()) Fail(w + ".notes", "no notes");
    longest = std::max(longest, voice.steps.size());
    t.voices.push_back(std::move(voice));
  }
  // The longest voice sets the length: 16 steps repeated twice at tempo 120 with 2 steps per beat
  // last 16 * 2 * 60 / 240 = 8 seconds. The limit also bounds the buffer Synthesize allocates.
  const double seconds = static_cast<double>(longest) * t.repeat * 60.0 / (t.tempo * t.steps_per_beat);
  if (seconds > kMaxTuneSeconds)
    Fail(where, "longer than " + std::to_string(static_cast<int>(kMaxTuneSeconds)) + " seconds");
  return t;
}

// `phase` counts cycles, not radians, and `t` is seconds since the note began, used only by the
// decaying pluck and bell. Results may pass 1, which is harmless because Synthesize scales the
// finished mix by its peak.
float Oscillator(Wave wave, double phase, double t) {
  const double s = std::sin(2 * std::numbers::pi * phase);
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(s + 0.15 * std::sin(4 * std::numbers::pi * phase));
    case Wave::Triangle: {
      // Rises from -1 at f = 0 to 1 at f = 0.5, then falls back to -1.
      const double f = phase - std::floor(phase);
      return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    }
    case Wave::Square:
      // Rounded: a few odd harmonics only.
      return static_cast<float>(s + std::sin(6 * std::numbers::pi * phase) / 3 +
                                std::sin(10 * std::numbers::pi * phase) / 5) *
             0.8f;
    case Wave::Pluck:
      return static_cast<float>((s + 0.5 * std::sin(4 * std::numbers::pi * phase) * std::exp(-t * 8)) *
                                std::exp(-t * 3));
    case Wave::Bell:
      return static_cast<float>((s + 0.4 * std::sin(2 * std::numbers::pi * phase * 2.76) * std::exp(-t * 4)) *
                                std::exp(-t * 2.5));
  }
  return 0;
}

}  // namespace

std::optional<std::vector<Tune>> ReadTunes(std::string_view text, std::string& error) {
  if (text.size() > kMaxTuneBytes) {
    error = "tune: more than " + std::to_string(kMaxTuneBytes) + " bytes";
    return std::nullopt;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, so the try block below
  // has only TuneError to handle.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "tune: malformed JSON";
    return std::nullopt;
  }
  try {
    if (!doc.is_object()) Fail("tune", "expected an object");
    Members(doc, "tune", {"format", "version", "sounds"});
    if (!doc.contains("format") || doc["format"] != "lobby-tune") Fail("format", "expected \"lobby-tune\"");
    if (!doc.contains("version") || doc["version"] != 1) Fail("version", "expected 1");
    if (!doc.contains("sounds") || !doc["sounds"].is_array() || doc["sounds"].empty())
      Fail("sounds", "expected a list of sounds");
    if (doc["sounds"].size() > 32) Fail("sounds", "more than 32 sounds");
    std::vector<Tune> tunes;
    std::set<std::string> files;
    for (std::size_t i = 0; i < doc["sounds"].size(); ++i) {
      const std::string where = "sounds[" + std::to_string(i) + "]";
      tunes.push_back(ReadTune(doc["sounds"][i], where));
      if (!files.insert(tunes.back().file).second)
        Fail(where + ".file", "\"" + tunes.back().file + "\" is named twice");
    }
    return tunes;
  } catch (const TuneError& e) {
    error = e.what();
  }
  return std::nullopt;
}

std::vector<std::int16_t> Synthesize(const Tune& tune) {
  std::size_t longest = 0;
  for (const Voice& v : tune.voices) longest = std::max(longest, v.steps.size());
  const double step_seconds = 60.0 / (tune.tempo * tune.steps_per_beat);
  // Rounded to whole samples once, so all voices share one step grid and don't drift apart. Tempo
  // 100 with 2 steps per beat makes a step of 60 / 200 = 0.3 seconds.
  const std::size_t step_samples = static_cast<std::size_t>(std::lround(step_seconds * kTuneSampleRate));
  const std::size_t total = step_samples * longest * static_cast<std::size_t>(tune.repeat);
  std::vector<float> mix(total, 0.0f);
  const double attack = 0.012, release = 0.08;
  for (const Voice& v : tune.voices) {
    // Notes as (start step, length in steps, pitch), over the whole file.
    const std::size_t steps = longest * static_cast<std::size_t>(tune.repeat);
    std::size_t i = 0;
    while (i < steps) {
      // The modulo loops a shorter voice under the longest one. It runs on across repeats without
      // restarting: with 3 steps against 8, the second pass starts at its step 8 % 3 = 2. A hold
      // at the start of a voice therefore lengthens the last note of its previous round.
      const int pitch = v.steps[i % v.steps.size()];
      std::size_t len = 1;
      while (i + len < steps && v.steps[(i + len) % v.steps.size()] == kHold) ++len;
      if (pitch >= 0) {
        // Pitch 69 is 440 Hz and 12 more doubles it; 60 gives about 261.6 Hz.
        const double freq = 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
        const std::size_t start = i * step_samples, count = len * step_samples;
        const double dur = static_cast<double>(count) / kTuneSampleRate;
        double phase = 0;
        for (std::size_t s = 0; s < count && start + s < total; ++s) {
          const double t = static_cast<double>(s) / kTuneSampleRate;
          double env = std::min(1.0, t / attack) * (0.7 + 0.3 * std::exp(-t * 6));
          // Fades to zero at the note's end to avoid a click. In a note shorter than the release
          // this applies from the start: a 25 ms note begins with a factor of 25 / 80, about 0.31.
          if (t > dur - release) env *= std::max(0.0, (dur - t) / release);
          mix[start + s] += static_cast<float>(env) * v.volume * Oscillator(v.wave, phase, t);
          phase += freq / kTuneSampleRate;
          if (phase > 1e6) phase -= std::floor(phase);
        }
      }
      i += len;
    }
  }
  // A gentle low-pass, run twice round so the loop's start matches its end.
  float prev = 0;
  // `prev` is deliberately not reset between passes: the second starts from the last sample of the
  // first and smooths the already smoothed mix.
  for (int pass = 0; pass < 2; ++pass)
    for (float& s : mix) s = prev = prev + (s - prev) * 0.45f;
  // The tiny starting value keeps an all-rest tune from dividing by zero.
  float peak = 1e-6f;
  for (float s : mix) peak = std::max(peak, std::abs(s));
  std::vector<std::int16_t> out(total);
  // The loudest sample lands at the tune's volume, so 0.5 peaks near 16384. Voice volumes thus set
  // only the balance between voices: a lone voice sounds as loud at 0.2 as at 1.
  const float gain = tune.volume / peak * 32767.0f;
  for (std::size_t i = 0; i < total; ++i)
    out[i] = static_cast<std::int16_t>(std::clamp(std::lround(mix[i] * gain), -32767L, 32767L));
  return out;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int rate) {
  std::vector<std::uint8_t> out;
  out.reserve(44 + samples.size() * 2);
  // Shifting writes the low byte first, as WAV requires, whatever the host's byte order.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  tag("RIFF");
  // Counts everything after this field: 3 samples give data = 6, a value of 42 here and a file of
  // 50 bytes.
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  // The format block: 16 bytes long, PCM, one channel, sample rate, bytes per second, bytes per
  // sample frame, bits per sample. A change to stereo or another depth must alter the last three
  // together.
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(data);
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace art
