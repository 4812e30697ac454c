#pragma once
// Outcomes of save-store operations: a value or an error with a code and a message. Messages name the
// file and the key, never a password or a stored value.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace savestore {

enum class ErrorCode {
  // No such file or key. Normal for a first run; never logged.
  NotFound,
  // The key holds a value of another type, or the file holds raw bytes where keys were asked for (or
  // the other way round).
  WrongType,
  // The file is not a whole save file of a known version: truncated, altered, empty or foreign.
  Damaged,
  // The file is encrypted and the password given does not open it.
  WrongPassword,
  // The file's protection differs from the settings: an encrypted file read without a password, or a
  // plain file where an encrypted one was expected (which would let a swapped-in file pass unchecked).
  EncryptionMismatch,
  // A path outside the app's folders, or encryption asked for without a password.
  InvalidArgument,
  // The file system refused a read or write.
  Io,
};

// The code's name as written in messages ("damaged", "wrong password", ...).
const char* ErrorCodeName(ErrorCode code);

struct Error {
  ErrorCode code = ErrorCode::Io;
  std::string message = {};
};

// A value of T or an Error. Reading `value()` of an error result is a broken contract (it throws
// std::bad_variant_access); check `ok()` first or use `value_or`.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  // The value, or `fallback` for any error (errors other than NotFound were already logged).
  T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }
  // The error; only for a failed result.
  const Error& error() const { return std::get<1>(state_); }
  ErrorCode code() const { return error().code; }
  bool notFound() const { return !ok() && code() == ErrorCode::NotFound; }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }
  ErrorCode code() const { return error_->code; }
  bool notFound() const { return !ok() && code() == ErrorCode::NotFound; }

 private:
  std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace savestore
