#pragma once
// A libzip data source over a seekable std::istream, so an archive is read in place rather than copied
// into memory first. Internal to the zip helper.
#include <zip.h>

#include <istream>

namespace NV::Game::Core::detail {

// A read-only source over `stream` from its current position to its end; null when the stream can't
// seek (the caller then reads it into memory). The stream must outlive the source.
zip_source_t* MakeStreamSource(std::istream& stream, zip_error_t* error);

}  // namespace NV::Game::Core::detail
