// The names the media layer is looked up by:
//
//   asset type      C++ type     files
//   "Texture2D"     Texture2D    .png .jpg .jpeg
//   "Sprite"        Sprite       .png .jpg .jpeg (the whole image, pivot at its centre, 100 pixels a unit)
//   "AudioClip"     AudioClip    .wav .mp3 (the format is taken from the bytes, not the name)
//   "AudioMixer"    AudioMixer   .mixer.json
//
//   component       C++ type
//   "AudioSource"   AudioSource
//   "AudioListener" AudioListener
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/media/detail/media_types.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"

namespace engine::detail {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::shared_ptr<Texture2D> DecodeTexture(Bytes bytes, const std::string& name, std::string& error) {
  auto texture = std::make_shared<Texture2D>(2, 2);
  if (!texture->LoadImage(bytes, false, &error)) return nullptr;
  texture->set_name(name);
  return texture;
}

std::shared_ptr<Object> DecodeSprite(Bytes bytes, const std::string& name, std::string& error) {
  auto texture = DecodeTexture(bytes, name, error);
  if (!texture) return nullptr;
  const Rect whole{0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return Sprite::Create(texture, whole, Vector2{0.5f, 0.5f}, 100.0f);
}

std::shared_ptr<Object> DecodeClip(Bytes bytes, const std::string& name, std::string& error) {
  return AudioClip::Decode(bytes, AudioType::Unknown, name, error);
}

std::shared_ptr<Object> DecodeMixer(Bytes bytes, const std::string& name, std::string& error) {
  return AudioMixer::FromJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                              name, error);
}

// The asset's name is its file name without the extensions (".mixer.json" included).
std::string StemOf(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  const auto dot = name.find('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

AssetType Entry(std::string name, std::type_index type, std::vector<std::string> extensions,
                std::shared_ptr<Object> (*decode)(Bytes, const std::string&, std::string&)) {
  AssetType t;
  t.name = std::move(name);
  t.type = type;
  t.extensions = std::move(extensions);
  t.decode = decode;
  t.load = [decode](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Object> {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "can't read " + file.string();
      return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
      error = "can't read " + file.string();
      return nullptr;
    }
    return decode(bytes, StemOf(file), error);
  };
  return t;
}

}  // namespace

std::vector<AssetType> MediaAssetTypes() {
  std::vector<AssetType> out;
  out.push_back(Entry("Texture2D", typeid(Texture2D), {".png", ".jpg", ".jpeg"},
                      [](Bytes b, const std::string& n, std::string& e) -> std::shared_ptr<Object> {
                        return DecodeTexture(b, n, e);
                      }));
  out.push_back(Entry("Sprite", typeid(Sprite), {".png", ".jpg", ".jpeg"}, DecodeSprite));
  out.push_back(Entry("AudioClip", typeid(AudioClip), {".wav", ".mp3"}, DecodeClip));
  out.push_back(Entry("AudioMixer", typeid(AudioMixer), {".mixer.json"}, DecodeMixer));
  return out;
}

std::vector<ComponentType> MediaComponentTypes() {
  std::vector<ComponentType> out;
  out.push_back(ComponentRegistry::Describe<AudioSource>("AudioSource"));
  out.push_back(ComponentRegistry::Describe<AudioListener>("AudioListener"));
  return out;
}

}  // namespace engine::detail
