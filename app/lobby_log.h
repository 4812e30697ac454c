#pragma once
// The engine log of a run written to a file: every line as the echo prints it (type, the mark of a town
// script's line, the text, then its stack once), with the real time of the day in front. The file is
// started afresh for each run and flushed line by line, so that a run that ends badly still leaves its
// last lines. Lines may come from any thread.
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/engine/log.h"

namespace lobby_app {

class LogFile {
 public:
  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Creates the file's folder, truncates the file and starts listening; false with `error` set when the
  // file cannot be opened (the run goes on without it).
  bool Open(const std::string& path, std::string& error);
  // Stops listening and closes the file; nothing when it is not open.
  void Close();
  bool isOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  void Write(const std::string& text, const std::string& stack, engine::LogType type);

  std::mutex mutex_{};
  std::FILE* file_ = nullptr;
  std::string path_{};
  engine::Debug::ListenerToken token_{};
};

}  // namespace lobby_app
