#include "towns/detail/download_errors.h"

#include <cstddef>

namespace NV::GameLobby::detail {

std::string FormatMessage(std::string_view form, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(form.size());
  std::size_t at = 0;
  while (at < form.size()) {
    // Only "{<digit>}" is a placeholder; arguments are never scanned again, so a brace in one stays.
    if (form[at] == '{' && at + 2 < form.size() && form[at + 1] >= '0' && form[at + 1] <= '9' &&
        form[at + 2] == '}') {
      const std::size_t index = static_cast<std::size_t>(form[at + 1] - '0');
      if (index < args.size()) {
        out.append(*(args.begin() + index));
        at += 3;
        continue;
      }
    }
    out.push_back(form[at]);
    ++at;
  }
  return out;
}

std::string FormatError(std::string_view code, std::string_view message, std::string_view url) {
  return FormatMessage("error_code:{0},message:{1},url:{2}", {code, message, url});
}

}  // namespace NV::GameLobby::detail
