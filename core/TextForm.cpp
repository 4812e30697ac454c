#include "core/TextForm.h"

#include <cmath>
#include <cstdlib>

namespace NV::Game::Core {
namespace {

template <typename F>
std::string Shortest(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // The scientific form gives the decimal exponent of the shortest digits; it decides the notation.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string sci(buf, r.ptr);
  const auto e = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + e + 1);
  if (value != 0 && (exponent < -5 || exponent >= 15)) return sci;
  r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

}  // namespace

std::string FormatNumber(float value) {
  return Shortest(value);
}
std::string FormatNumber(double value) {
  return Shortest(value);
}

}  // namespace NV::Game::Core
