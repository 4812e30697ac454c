#pragma once
// Which URLs a town may have the extensions fetch for sounds and images: http and https as they are, and
// "file://" only for a file inside one of the app's folders (persistent, packaged, temporary), so that a
// town cannot read other files of the device. Internal to the extensions and their tests.
#include <optional>
#include <string>
#include <string_view>

namespace NV::Third::Extension::detail {

// The URL to request, or nothing (with an error line naming `what`) when it is refused. A "file://" URL
// comes back with its path made canonical.
std::optional<std::string> CheckedMediaUrl(std::string_view url, std::string_view what);

// The path of a "file://" URL when it lies inside one of the app's folders; nothing otherwise.
std::optional<std::string> ConfinedAppFile(std::string_view path);

}  // namespace NV::Third::Extension::detail
