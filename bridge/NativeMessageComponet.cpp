/*
 * Hands each frame's turn to the shared distributer, keeping no state itself.
 */
#include "bridge/NativeMessageComponet.h"

#include "bridge/NativeMessageDistributer.h"

namespace NV::Third::Native {

void NativeMessageComponet::Update() {
  NativeMessageDistributer::sharedInstance().Process();
}

}  // namespace NV::Third::Native
