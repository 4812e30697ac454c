#include "framework/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace RLFramework::detail {

std::string SimpleClassName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  const std::string full = status == 0 && demangled ? demangled.get() : type.name();
  // Keep the last name at nesting depth zero: drop template arguments and anything before a "::" that
  // is not inside <...> or (...).
  std::string name;
  int depth = 0;
  for (std::size_t i = 0; i < full.size(); ++i) {
    const char c = full[i];
    if (c == '<' || c == '(') {
      ++depth;
    } else if (c == '>' || c == ')') {
      --depth;
    } else if (depth == 0) {
      if (c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
        name.clear();
        ++i;
      } else {
        name += c;
      }
    }
  }
  return name;
}

}  // namespace RLFramework::detail
