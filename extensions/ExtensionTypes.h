#pragma once
// The component types of the engine extensions, registered under the names that templates and scene
// documents use. Start-up (and every suite that loads such documents) calls it before the first load;
// calling it again is harmless. Main thread only.
namespace NV::Third::Extension {

void RegisterExtensionTypes();

}  // namespace NV::Third::Extension
