/*
 * Serves libzip's source commands from a std::istream, so that an archive can begin anywhere in a
 * larger stream. MakeStreamSource measures the stream and allocates a StreamSource, which libzip
 * hands back to Callback with each command. Positions are kept relative to the archive's start;
 * SeekTo turns them into stream offsets. The state belongs to the source once that is created, and
 * the free command deletes it.
 */
#include "core/detail/zip_stream_source.h"

#include <algorithm>
#include <cstdint>

namespace NV::Game::Core::detail {

namespace {

// `position` stays within 0 to `length`; the read command relies on this for its unsigned
// subtraction.
struct StreamSource {
  std::istream* stream = nullptr;
  std::streamoff base = 0;    // where the archive starts in the stream
  zip_uint64_t length = 0;    // bytes from `base` to the end
  zip_uint64_t position = 0;  // relative to `base`
  zip_error_t error{};
};

// Stores the code for a later ZIP_SOURCE_ERROR command and returns the -1 by which libzip
// recognises a failure.
zip_int64_t Fail(StreamSource& s, int code) {
  zip_error_set(&s.error, code, 0);
  return -1;
}

bool SeekTo(StreamSource& s, zip_uint64_t position) {
  // A read that hit the end leaves failbit set, and seekg would then fail.
  s.stream->clear();
  s.stream->seekg(s.base + static_cast<std::streamoff>(position));
  if (!*s.stream) return false;
  s.position = position;
  return true;
}

zip_int64_t Callback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto& s = *static_cast<StreamSource*>(user);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      return SeekTo(s, 0) ? 0 : Fail(s, ZIP_ER_SEEK);
    case ZIP_SOURCE_READ: {
      // Clamped to the archive's end: with length 100 and position 90, a request for 64 bytes
      // reads 10, and the next returns 0.
      const zip_uint64_t want = std::min<zip_uint64_t>(len, s.length - s.position);
      if (want == 0) return 0;
      s.stream->read(static_cast<char*>(data), static_cast<std::streamsize>(want));
      const auto got = static_cast<zip_uint64_t>(s.stream->gcount());
      // A short read is reported by its count; if the stream went bad after some bytes, the
      // following read gets none and fails here.
      if (got == 0 && s.stream->bad()) return Fail(s, ZIP_ER_READ);
      s.position += got;
      return static_cast<zip_int64_t>(got);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      if (len < sizeof(zip_stat_t)) return Fail(s, ZIP_ER_INVAL);
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = s.length;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s.error, data, len);
    case ZIP_SOURCE_SEEK: {
      // libzip resolves the seek origin and rejects targets outside the archive, recording the
      // error itself, so Fail isn't needed.
      const zip_int64_t target = zip_source_seek_compute_offset(s.position, s.length, data, len, &s.error);
      if (target < 0) return -1;
      return SeekTo(s, static_cast<zip_uint64_t>(target)) ? 0 : Fail(s, ZIP_ER_SEEK);
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(s.position);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&s.error);
      delete &s;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
    default:
      return Fail(s, ZIP_ER_OPNOTSUPP);
  }
}

}  // namespace

zip_source_t* MakeStreamSource(std::istream& stream, zip_error_t* error) {
  const std::streamoff base = stream.tellg();
  if (base < 0) return nullptr;
  stream.seekg(0, std::ios::end);
  const std::streamoff end = stream.tellg();
  // Measuring may have left error flags; they are cleared so that the seek back to the start can
  // work.
  stream.clear();
  stream.seekg(base);
  if (end < base || !stream) return nullptr;
  auto* state =
      new StreamSource{.stream = &stream, .base = base, .length = static_cast<zip_uint64_t>(end - base)};
  zip_error_init(&state->error);
  zip_source_t* source = zip_source_function_create(Callback, state, error);
  if (!source) {
    // No source took ownership, so the state is released here.
    zip_error_fini(&state->error);
    delete state;
  }
  return source;
}

}  // namespace NV::Game::Core::detail
