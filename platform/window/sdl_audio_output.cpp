/*
 * Plays engine voices by mixing their decoded clips into SDL's audio stream. Start decodes a clip
 * and prepares a Voice before taking the device lock, then puts it in the voices map, from which
 * Mix reads on the audio thread. Change adjusts a voice there and Stop removes it. Voices own the
 * samples through shared pointers, while the clips map holds weak ones, so it finds a clip already
 * in use without keeping it alive.
 */
#include "platform/window/sdl_audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/engine/log.h"

namespace window {
namespace {

// A clip's samples, decoded once: interleaved floats.
struct Samples {
  std::vector<float> data{};
  int channels = 1;
  int rate = 44100;
  // A frame is one sample per channel: 88200 floats in stereo are 44100 frames. Decode keeps
  // channels at 1 or more, so the division holds.
  std::int64_t frames() const { return static_cast<std::int64_t>(data.size()) / channels; }
};

struct Voice {
  std::shared_ptr<const Samples> samples{};
  int clip_id = 0;
  double frame = 0;  // position in the clip's frames
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool paused = false;
};

// A clip longer than this many samples (about four minutes of stereo at 48 kHz) is not decoded whole: it
// plays silently, with a warning.
constexpr std::size_t kMaxSamples = std::size_t{24} * 1000 * 1000;
// A change of position further than this from where the voice has played to is a jump; nearer, the
// engine's clock and the device's simply disagree a little and the voice plays on.
constexpr double kJumpSeconds = 0.15;

}  // namespace

struct SdlAudioOutput::Impl {
  SDL_AudioDeviceID device = 0;
  int rate = 48000;
  // Under the device lock.
  std::map<int, Voice> voices{};
  // Main thread: the decoded clips by instance id, while a voice uses them.
  std::map<int, std::weak_ptr<const Samples>> clips{};

  // Needs the device lock, which SDL holds around the callback, and room for frames * 2 floats in
  // out.
  void Mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    for (auto& [id, voice] : voices) {
      // A skipped voice does not advance; its position stays where it was.
      if (voice.paused || voice.volume <= 0 || !voice.samples) continue;
      const Samples& s = *voice.samples;
      const std::int64_t length = s.frames();
      if (length == 0) continue;
      // Clip frames per output frame: a 44100 Hz clip on a 48000 Hz device at pitch 1 steps by
      // 0.91875. The floor on pitch keeps a voice moving forward even at zero or below.
      const double step = static_cast<double>(s.rate) / rate * std::max(0.01f, voice.pitch);
      for (int i = 0; i < frames; ++i) {
        if (voice.frame >= static_cast<double>(length)) {
          if (!voice.loop) break;
          // Keeps the overshoot so a loop does not drift: frame 100.4 of a 100-frame clip becomes
          // 0.4.
          voice.frame = std::fmod(voice.frame, static_cast<double>(length));
        }
        const auto at = static_cast<std::int64_t>(voice.frame);
        // The last frame blends into the first when looping, otherwise into itself, so the read
        // never passes the end.
        const auto next = at + 1 < length ? at + 1 : (voice.loop ? 0 : at);
        const float t = static_cast<float>(voice.frame - static_cast<double>(at));
        for (int c = 0; c < 2; ++c) {
          // A mono clip feeds both sides; of more than two channels the first two are heard.
          const int from = std::min(c, s.channels - 1);
          const float a = s.data[static_cast<std::size_t>(at * s.channels + from)];
          const float b = s.data[static_cast<std::size_t>(next * s.channels + from)];
          out[i * 2 + c] += (a + (b - a) * t) * voice.volume;
        }
        voice.frame += step;
      }
    }
    // Clamped after all voices are summed, so 0.7 + 0.6 comes out as 1.0.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }

  static void Callback(void* self, Uint8* stream, int bytes) {
    static_cast<Impl*>(self)->Mix(reinterpret_cast<float*>(stream),
                                  bytes / static_cast<int>(sizeof(float) * 2));
  }

  std::shared_ptr<const Samples> Decode(const engine::AudioClip& clip) {
    const int id = clip.GetInstanceID();
    // An expired entry falls through and is overwritten after decoding. No lock is needed, as Mix
    // does not use clips.
    if (auto it = clips.find(id); it != clips.end())
      if (auto kept = it->second.lock()) return kept;
    const std::size_t count = static_cast<std::size_t>(std::max(0, clip.samples())) *
                              static_cast<std::size_t>(std::max(1, clip.channels()));
    if (count > kMaxSamples) {
      engine::Debug::LogWarning("SdlAudioOutput: clip '" + clip.name() +
                                "' is too long to play; it is silent");
      return nullptr;
    }
    auto samples = std::make_shared<Samples>();
    samples->channels = std::max(1, clip.channels());
    samples->rate = std::max(1, clip.frequency());
    samples->data.resize(count);
    // A failed read is not stored in clips, so the next Start of this clip tries again.
    if (!clip.GetData(samples->data, 0)) return nullptr;
    clips[id] = samples;
    return samples;
  }

  void Describe(Voice& into, const engine::AudioVoice& voice, bool jump) {
    into.volume = voice.volume;
    into.pitch = voice.pitch;
    into.loop = voice.loop;
    into.paused = voice.paused;
    if (!into.samples) return;
    // Seconds become clip frames. At 44100 Hz the tolerance is 6615 frames: with 88200 wanted, a
    // voice at 85000 plays on and one at 80000 is moved.
    const double wanted = std::max(0.0, voice.position) * into.samples->rate;
    if (jump || std::abs(wanted - into.frame) > kJumpSeconds * into.samples->rate) into.frame = wanted;
  }
};

std::shared_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Impl::Callback;
  // The callback keeps this raw pointer. It stays valid when impl is moved below, since the Impl
  // itself does not move.
  want.userdata = impl.get();
  SDL_AudioSpec got{};
  // Only the frequency may differ from the request, so Mix can rely on stereo floats and the
  // granted rate is stored below.
  impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (impl->device == 0) {
    error = std::string("no audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  impl->rate = got.freq;
  // A device opens paused, so the callback first runs after rate has been set.
  SDL_PauseAudioDevice(impl->device, 0);
  return std::shared_ptr<SdlAudioOutput>(new SdlAudioOutput(std::move(impl)));
}

SdlAudioOutput::SdlAudioOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlAudioOutput::~SdlAudioOutput() {
  // Closing stops the callback before impl_ is destroyed, so Mix cannot run on freed voices.
  SDL_CloseAudioDevice(impl_->device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Start(const engine::AudioVoice& voice) {
  Voice v;
  if (voice.clip) {
    // Decoding happens before the lock, so a long clip does not hold up the audio thread. A null
    // result still registers the voice, which stays silent.
    v.samples = impl_->Decode(*voice.clip);
    v.clip_id = voice.clip->GetInstanceID();
  }
  impl_->Describe(v, voice, true);
  SDL_LockAudioDevice(impl_->device);
  impl_->voices[voice.id] = std::move(v);
  SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioOutput::Change(const engine::AudioVoice& voice) {
  SDL_LockAudioDevice(impl_->device);
  if (auto it = impl_->voices.find(voice.id); it != impl_->voices.end())
    impl_->Describe(it->second, voice, false);
  SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioOutput::Stop(int voice_id) {
  std::shared_ptr<const Samples> released;
  int clip = 0;
  SDL_LockAudioDevice(impl_->device);
  if (auto it = impl_->voices.find(voice_id); it != impl_->voices.end()) {
    // Moved out so that erasing the voice does not free a large buffer while the audio thread
    // waits.
    released = std::move(it->second.samples);
    clip = it->second.clip_id;
    impl_->voices.erase(it);
  }
  SDL_UnlockAudioDevice(impl_->device);
  // The samples go with their last voice, outside the device lock.
  released.reset();
  // Another voice on the same clip keeps the entry from expiring, and then it stays.
  if (auto it = impl_->clips.find(clip); it != impl_->clips.end() && it->second.expired())
    impl_->clips.erase(it);
}

int SdlAudioOutput::voiceCount() const {
  SDL_LockAudioDevice(impl_->device);
  const int n = static_cast<int>(impl_->voices.size());
  SDL_UnlockAudioDevice(impl_->device);
  return n;
}

// Advances the voices' positions just as the callback does.
void SdlAudioOutput::MixForTest(float* out, int frames) {
  SDL_LockAudioDevice(impl_->device);
  impl_->Mix(out, frames);
  SDL_UnlockAudioDevice(impl_->device);
}

int SdlAudioOutput::deviceRate() const {
  return impl_->rate;
}

}  // namespace window
