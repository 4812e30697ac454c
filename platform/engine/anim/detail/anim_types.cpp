// The names the animation layer is looked up by:
//
//   asset type            C++ type             files
//   "AnimationClip"       AnimationClip        .anim.json
//   "AnimatorController"  AnimatorController   .controller.json
//   "TimelineAsset"       TimelineAsset        .playable.json
//
//   component             C++ type
//   "Animation"           Animation
//   "Animator"            Animator
//   "PlayableDirector"    PlayableDirector
#include "platform/engine/anim/detail/anim_types.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/engine/anim/animation.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/playable_director.h"

namespace engine::detail {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Decode = std::shared_ptr<Object> (*)(Bytes, const std::string&, std::string&);

// The view borrows the bytes without copying, so it is valid only as long as they are.
std::string_view AsText(Bytes bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The asset's name is its file name without the extensions (".anim.json" included).
std::string StemOf(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  // Cuts at the first dot, not the last: "walk.anim.json" and "walk.v2.anim.json" both become
  // "walk". A name that starts with a dot is kept whole, since cutting it would leave nothing.
  const auto dot = name.find('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Adapts T::FromJson to the Decode signature, so any type with a FromJson of that shape can be
// passed to Entry; the result converts to a pointer to Object.
template <typename T>
std::shared_ptr<Object> DecodeJson(Bytes bytes, const std::string& name, std::string& error) {
  return T::FromJson(AsText(bytes), name, error);
}

// Both ways in share one decoder: `decode` takes bytes already in memory, and `load` reads a file
// and names the asset after it.
AssetType Entry(std::string name, std::type_index type, std::string extension, Decode decode) {
  AssetType t;
  t.name = std::move(name);
  t.type = type;
  t.extensions = {std::move(extension)};
  t.decode = decode;
  t.load = [decode](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Object> {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that did not open. An empty file sets the fail bit on `text`, not on `in`, so
    // it goes on to the decoder as empty text.
    if (!in || in.bad()) {
      error = "can't read " + file.string();
      return nullptr;
    }
    // Has to stay alive until decode returns, because the span points into it.
    const std::string s = std::move(text).str();
    return decode({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}, StemOf(file), error);
  };
  return t;
}

}  // namespace

// LoadAssetRef looks up the "type" of an asset reference by registered name, so changing a name
// here means changing the documents that use it.
std::vector<AssetType> AnimAssetTypes() {
  std::vector<AssetType> out;
  out.push_back(Entry("AnimationClip", typeid(AnimationClip), ".anim.json", DecodeJson<AnimationClip>));
  out.push_back(Entry("AnimatorController", typeid(AnimatorController), ".controller.json",
                      DecodeJson<AnimatorController>));
  out.push_back(Entry("TimelineAsset", typeid(TimelineAsset), ".playable.json", DecodeJson<TimelineAsset>));
  return out;
}

std::vector<ComponentType> AnimComponentTypes() {
  std::vector<ComponentType> out;
  out.push_back(ComponentRegistry::Describe<Animation>("Animation"));
  out.push_back(ComponentRegistry::Describe<Animator>("Animator"));
  out.push_back(ComponentRegistry::Describe<PlayableDirector>("PlayableDirector"));
  return out;
}

}  // namespace engine::detail
