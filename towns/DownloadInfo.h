#pragma once
// One file that a download task fetches: where from, where to, what to expect of it, and which of the
// host's downloaders carries it. A value record, made by the download manager's plans.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace NV::GameLobby {

class DownloadInfo {
 public:
  DownloadInfo() = default;
  // `md5` is the expected digest ("" for none: the file is then accepted on its presence); `resSize`
  // the expected bytes, which feed the task's progress; `flagSDKDownload` picks the host's full
  // downloader (followed by a move into place) over its simple download straight to `destPath`.
  DownloadInfo(std::string url, std::string md5, std::string destPath, std::int64_t resSize,
               bool flagSDKDownload, std::optional<std::int64_t> exactSize = std::nullopt)
      : m_URL(std::move(url)),
        m_MD5(std::move(md5)),
        m_DestPath(std::move(destPath)),
        m_ResSize(resSize),
        m_flagSDKDownload(flagSDKDownload),
        m_exactSize(exactSize) {}

  const std::string& URL() const { return m_URL; }
  const std::string& MD5() const { return m_MD5; }
  const std::string& DestPath() const { return m_DestPath; }
  std::int64_t ResSize() const { return m_ResSize; }
  bool FlagSDKDownload() const { return m_flagSDKDownload; }
  // The byte length the finished file must have, when the head states it for a file it carries no
  // digest for (the package zip, single resource files); nothing when the size is not checked.
  const std::optional<std::int64_t>& ExactSize() const { return m_exactSize; }

 private:
  std::string m_URL{};
  std::string m_MD5{};
  std::string m_DestPath{};
  std::int64_t m_ResSize = 0;
  bool m_flagSDKDownload = false;
  std::optional<std::int64_t> m_exactSize{};
};

}  // namespace NV::GameLobby
