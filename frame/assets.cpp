#include "frame/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace morvane::frame {
namespace {

std::optional<std::string> decompress(ByteView stream) {
  const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  const std::uint8_t* input = stream.data();
  std::size_t input_left = stream.size();
  std::string content;
  for (;;) {
    // Given no room, the decoder keeps its output until it is taken.
    std::size_t room = 0;
    const BrotliDecoderResult state =
        BrotliDecoderDecompressStream(decoder.get(), &input_left, &input, &room, nullptr, nullptr);
    if (state == BROTLI_DECODER_RESULT_SUCCESS) return content;
    if (state != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
    std::size_t size = 0;
    const std::uint8_t* piece = BrotliDecoderTakeOutput(decoder.get(), &size);
    content += as_text({piece, size});
  }
}

}  // namespace

std::optional<std::string> find_asset(const AssetTable& table, std::string_view key) {
  const auto asset = std::ranges::find(table.assets, key, &Asset::key);
  if (asset == table.assets.end()) return std::nullopt;
  return decompress(as_bytes(asset->brotli_stream));
}

}  // namespace morvane::frame
