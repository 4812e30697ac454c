#pragma once
// How the UI renderer draws skeleton graphics: the quads of the graphic's last mesh (skeleton_mesh.h),
// each with its attachment's texture, or the art its path names (SkeletonDataAsset::FindArt), or a plain
// quad in its colour when neither is there.
namespace skeleton {

// Fills the renderer's mesh slot for "SkeletonGraphic" (platform/engine/render/ui_mesh.h). Call at
// start-up; calling again is harmless. Main thread.
void RegisterSkeletonDrawing();

}  // namespace skeleton
