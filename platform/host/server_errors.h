#pragma once
// How the simulated host answers a server request ("get_api", "post_api") that did not reach a usable
// server answer: the reply envelope's "code", "message" and "domain" when the host itself fails. A
// server that answered is passed through as the envelope's "data", whatever its own "code".
#include <cstdint>
#include <string_view>

namespace host {

inline constexpr std::string_view kServerErrorDomain = "SimulatedHostServerErrorDomain";

// The HTTP status is the code when the server answers 400 or above.
inline constexpr std::int32_t kServerErrorNoServer = -2001;     // no content server is set
inline constexpr std::int32_t kServerErrorUnreachable = -2002;  // no answer (refused, time-out, cut off)
inline constexpr std::int32_t kServerErrorBadAnswer = -2003;    // the answer is not a JSON object
inline constexpr std::int32_t kServerErrorBadRequest = -2004;   // the call's parameters are not usable

}  // namespace host
