#pragma once
// Reading the animation layer's asset documents (clips, controllers, timelines). Internal to
// platform/engine/anim.
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/anim/animation_clip.h"
#include "platform/engine/math/animation_curve.h"
#include "platform/engine/math/wrap_mode.h"
#include "platform/engine/serialization.h"

namespace engine::detail {

// Field values of asset documents: no document ids; assets named by resource path load through Resources.
class AssetReadContext final : public ReadContext {
 public:
  Object* FindLocal(std::string_view) override { return nullptr; }
  Object* FindInstance(int) override { return nullptr; }
  std::shared_ptr<Object> LoadAsset(const std::string& path, std::type_index type,
                                    std::string& error) override;
  std::shared_ptr<Object> FindAssetInstance(int) override { return nullptr; }
  std::string AssetTypeName(std::type_index type) override;
  // Every failure so far, "; "-separated.
  const std::string& messages() const { return messages_; }

 protected:
  void Report(const std::string& field_path, std::string_view message) override;

 private:
  std::string messages_;
};

// Parses `text` as a JSON object; false with `error` set otherwise.
bool ParseObject(std::string_view text, nlohmann::json& out, std::string& error);

// A number member; `out` untouched when absent. False (with `error`) when present but not a number.
bool ReadNumber(const nlohmann::json& obj, const char* key, double& out, std::string& error);
bool ReadString(const nlohmann::json& obj, const char* key, std::string& out, std::string& error);
bool ReadBool(const nlohmann::json& obj, const char* key, bool& out, std::string& error);
// A WrapMode by name ("Once", "Loop", ...) or number.
bool ReadWrapMode(const nlohmann::json& obj, const char* key, WrapMode& out, std::string& error);

// An asset named {"$asset": path, "type": registered type name}; null with `error` when it can't load.
std::shared_ptr<Object> LoadAssetRef(const nlohmann::json& ref, std::string& error);

// A curve of straight lines through the keys, in time order.
AnimationCurve LinearCurve(const std::vector<std::pair<float, float>>& keys);

// Reads a "curves" list (see animation_clip.h); a key value that is an array adds one curve per element.
bool ReadCurveBindings(const nlohmann::json& list, std::vector<CurveBinding>& out, std::string& error);
bool ReadEvents(const nlohmann::json& list, std::vector<AnimationEvent>& out, std::string& error);

}  // namespace engine::detail
