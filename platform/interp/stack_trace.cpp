/*
 * Collects the calling thread's managed stack as text. mono_stack_walk calls Visit once per frame,
 * innermost first, and passes it a Walk that holds the skip test, whether skipping is still on,
 * and the text so far. Visit drops unwanted frames and FrameText formats the others.
 */
#include "platform/interp/stack_trace.h"

#include <string_view>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/mono-debug.h>

namespace interp {
namespace {

struct Walk {
  const std::function<bool(MonoImage*)>* skip = nullptr;
  // Goes false at the first frame kept and stays false, so frames of a skipped image further out
  // still appear.
  bool skipping = true;
  std::string out;
};

std::string FrameText(MonoMethod* method, int native_offset) {
  char* full = mono_method_full_name(method, true);  // "Ns.Type:Method (int,string)"
  std::string text = full ? full : "?";
  mono_free(full);
  if (auto colon = text.find(':'); colon != std::string::npos && text.compare(0, 9, "(wrapper ") != 0)
    text[colon] = '.';
  std::string line = "  at " + text;
  if (MonoDebugSourceLocation* loc = mono_debug_lookup_source_location(
          method, static_cast<std::uint32_t>(native_offset), mono_domain_get())) {
    if (loc->source_file) line += std::string(" in ") + loc->source_file + ":" + std::to_string(loc->row);
    mono_debug_free_source_location(loc);
  }
  return line + "\n";
}

mono_bool Visit(MonoMethod* method, std::int32_t native_offset, std::int32_t /*il_offset*/, mono_bool managed,
                void* data) {
  auto* w = static_cast<Walk*>(data);
  // Returning false tells Mono to go on to the next frame; true would end the walk.
  if (!managed || !method) return false;
  char* full = mono_method_full_name(method, false);
  const bool wrapper = full && std::string_view(full).starts_with("(wrapper");
  mono_free(full);
  if (wrapper) return false;
  if (w->skipping) {
    // Calling an empty std::function throws, so it is tested first.
    if (*w->skip && (*w->skip)(mono_class_get_image(mono_method_get_class(method)))) return false;
    w->skipping = false;
  }
  w->out += FrameText(method, native_offset);
  return false;
}

}  // namespace

std::string CurrentStackTrace(const std::function<bool(MonoImage*)>& skip_innermost) {
  Walk w;
  w.skip = &skip_innermost;
  mono_stack_walk(&Visit, &w);
  return w.out;
}

}  // namespace interp
