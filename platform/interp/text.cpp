/*
 * Copies text across the script boundary; a failed conversion to UTF-8 gives an empty string, just
 * as null does.
 */
#include "platform/interp/text.h"

#include <mono/metadata/appdomain.h>

#include "platform/interp/current_domain.h"

namespace interp {

std::string ToUtf8(MonoString* text) {
  if (!text) return {};
  MonoError error;
  char* utf8 = mono_string_to_utf8_checked(text, &error);
  if (!mono_error_ok(&error)) {
    mono_error_cleanup(&error);
    return {};
  }
  std::string out(utf8 ? utf8 : "");
  mono_free(utf8);
  return out;
}

MonoString* NewString(std::string_view text) {
  // The length is passed along, so the view needs no terminating zero.
  return mono_string_new_len(CurrentDomain(), text.data(), static_cast<unsigned>(text.size()));
}

}  // namespace interp
