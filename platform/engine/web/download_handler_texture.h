#pragma once
// Keeps the body and decodes it as a PNG or JPG on the worker thread; the texture is made on the main
// thread when first asked for. A body that is not an image fails the request with DataProcessingError.
#include <memory>

#include "platform/engine/media/detail/image_codec.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/web/download_handler.h"

namespace engine {

class DownloadHandlerTexture final : public DownloadHandler {
 public:
  // `readable`: the texture keeps its pixels for GetPixel and encoding.
  explicit DownloadHandlerTexture(bool readable = true) : readable_(readable) {}

  // The decoded texture (the same object on every call); null before isDone. Main thread.
  std::shared_ptr<Texture2D> texture();
  std::span<const std::uint8_t> data() const override;

 protected:
  bool Begin(std::uint64_t expected, std::string& error) override;
  bool ReceiveData(std::span<const std::uint8_t> bytes, std::string& error) override;
  bool Finish(bool accepted, std::string& error) override;
  void Discard() override;

 private:
  bool readable_;
  std::vector<std::uint8_t> bytes_;
  detail::DecodedImage image_;
  std::shared_ptr<Texture2D> texture_;
};

}  // namespace engine
