/*
 * Turns each message from the engine's log listener into a timestamped line in one file. Open
 * publishes the file before it registers Write as the listener, and Close reverses that order. The
 * mutex guards the file handle between Write and a Close on another thread.
 */
#include "app/lobby_log.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace lobby_app {

LogFile::~LogFile() {
  Close();
}

bool LogFile::Open(const std::string& path, std::string& error) {
  Close();
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    error = "can't write the log " + path + ": " + std::strerror(errno);
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    file_ = file;
    path_ = path;
  }
  token_ = engine::Debug::AddListener([this](const std::string& text, const std::string& stack,
                                             engine::LogType type) { Write(text, stack, type); });
  return true;
}

void LogFile::Close() {
  if (!isOpen()) return;
  // Done before locking, so mutex_ is not held during the call into the engine; a Write arriving
  // after the close finds file_ null and drops its line.
  engine::Debug::RemoveListener(token_);
  std::lock_guard lock(mutex_);
  std::fclose(file_);
  file_ = nullptr;
}

void LogFile::Write(const std::string& text, const std::string& stack, engine::LogType type) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Milliseconds within the second: 1234567 since the epoch gives 567, printed as ".567".
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
  const std::string_view mark = engine::Debug::LineMark();
  const std::string_view trace = engine::Debug::StackToPrint(text, stack);
  // Held through the flush, so a message and its stack stay together.
  std::lock_guard lock(mutex_);
  if (file_ == nullptr) return;
  // Views need not end in a null, hence the explicit lengths.
  std::fprintf(file_, "%s.%03d [%s] %.*s%s\n", clock, static_cast<int>(millis), engine::LogTypeName(type),
               static_cast<int>(mark.size()), mark.data(), text.c_str());
  if (!trace.empty()) std::fprintf(file_, "%.*s\n", static_cast<int>(trace.size()), trace.data());
  std::fflush(file_);
}

}  // namespace lobby_app
