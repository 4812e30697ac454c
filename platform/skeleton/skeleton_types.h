#pragma once
// The skeleton layer's names in the engine's registries: the asset type "SkeletonDataAsset" and the
// components "SkeletonAnimation" and "SkeletonGraphic" (the table is in skeleton_types.cpp).
namespace skeleton {

// Registers them, once per process (later calls do nothing). Call at start-up, before loading any
// scene, prefab, resource or bundle asset that names them. Returns whether all are registered.
bool RegisterSkeletonTypes();

}  // namespace skeleton
