#pragma once
// The operations of asynchronous bundle work: loading a bundle file, loading assets from a bundle.
//
// Both complete on the main thread in the frame's async-work step; their results are set before isDone
// reads true on the main thread, and stay valid afterwards.
#include <memory>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/engine/object.h"

namespace engine {

class AssetBundle;

// AssetBundle::LoadFromFileAsync. Progress rises while the file is read on a worker thread and is 1 once
// done.
class AssetBundleCreateRequest : public AsyncOperation {
 public:
  // The loaded bundle once done; null before, and when the load failed (its error line is logged then).
  const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }

 private:
  friend class AssetBundle;
  std::shared_ptr<AssetBundle> bundle_;
};

// AssetBundle::LoadAssetAsync and LoadAllAssetsAsync.
class AssetBundleRequest : public AsyncOperation {
 public:
  // The first asset loaded (null when none); `allAssets` holds every one, in table order.
  const std::shared_ptr<Object>& asset() const { return asset_; }
  const std::vector<std::shared_ptr<Object>>& allAssets() const { return all_; }
  template <typename T>
  std::shared_ptr<T> GetAsset() const {
    return std::dynamic_pointer_cast<T>(asset_);
  }

 private:
  friend class AssetBundle;
  std::shared_ptr<Object> asset_;
  std::vector<std::shared_ptr<Object>> all_;
};

}  // namespace engine
