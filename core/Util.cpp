#include "core/Util.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/engine/file_replace.h"
#include "platform/engine/application.h"
#include "platform/engine/web/web_request.h"

namespace NV::Game::Core {

namespace fs = std::filesystem;

namespace {

// Whether `fileName` lies in the packaged folder of an Android build, whose files are not plain files.
bool IsPackedOnAndroid(const std::string& fileName) {
  if (engine::Application::platform() != engine::RuntimePlatform::Android) return false;
  const std::string& packaged = engine::Application::streamingAssetsPath();
  return !packaged.empty() && fileName.find(packaged) != std::string::npos;
}

// The packed file's bytes through a web request, waited for on this thread.
std::optional<std::string> FetchPacked(const std::string& fileName) {
  const std::string url = fileName.find("://") != std::string::npos ? fileName : "file://" + fileName;
  auto request = engine::WebRequest::Get(url);
  request->SendWebRequest();
  // The done flag is set by the web worker, so spinning here needs no frame.
  while (!request->isDone()) std::this_thread::yield();
  if (request->result() != engine::WebRequestResult::Success) return std::nullopt;
  return request->downloadHandler()->text();
}

std::optional<std::string> ReadWhole(const std::string& fileName) {
  try {
    if (IsPackedOnAndroid(fileName)) return FetchPacked(fileName);
    std::error_code ec;
    if (!fs::is_regular_file(fileName, ec)) return std::nullopt;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return data;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool WriteWhole(const std::string& fileName, const char* data, std::size_t size) {
  const fs::path target(fileName);
  if (target.filename().empty()) return false;
  return engine::ReplaceFileContents(target, std::string_view(data, size), nullptr,
                                     ".save-" + std::to_string(::getpid()));
}

}  // namespace

std::optional<std::string> Util::ReadFile(const std::string& fileName) {
  return ReadWhole(fileName);
}

std::optional<std::vector<std::uint8_t>> Util::ReadFileBytes(const std::string& fileName) {
  std::optional<std::string> text = ReadWhole(fileName);
  if (!text) return std::nullopt;
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool Util::SaveFile(const std::string& fileName, std::span<const std::uint8_t> data) {
  return WriteWhole(fileName, reinterpret_cast<const char*>(data.data()), data.size());
}

bool Util::SaveFile(const std::string& fileName, std::string_view data) {
  return WriteWhole(fileName, data.data(), data.size());
}

bool Util::MoveFile(const std::string& fromFileName, const std::string& destFileName) {
  try {
    std::error_code ec;
    // Only files move; a folder counts as no source, as a missing file does.
    if (!fs::is_regular_file(fromFileName, ec) || fromFileName == destFileName) return true;
    if (fs::is_directory(destFileName, ec)) return false;
    fs::rename(fromFileName, destFileName, ec);
    if (!ec) return true;
    if (ec != std::errc::cross_device_link) return false;
    // Another file system: copy beside the destination, then replace it in one step.
    fs::path temp = destFileName;
    temp += ".move-" + std::to_string(::getpid());
    fs::copy_file(fromFileName, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temp, destFileName, ec);
    if (ec) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
    fs::remove(fromFileName, ec);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace NV::Game::Core
