#pragma once
// The immediate-mode graphics state that native plug-ins bracket their own drawing with. The software
// renderer keeps no matrices and no cached GPU state, so every call is a no-op; a plug-in written for a
// GPU engine calls them in the same order and works unchanged. Main thread only.
namespace engine {

class GL {
 public:
  static void PushMatrix() {}
  static void PopMatrix() {}
  static void LoadOrtho() {}
  // Ends any immediate-mode primitive in progress.
  static void End() {}
  // Forget cached render state after someone else used the graphics context.
  static void InvalidateState() {}
};

}  // namespace engine
