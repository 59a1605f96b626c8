// Pictures from downloaded bytes: PNG decoded into an RGBA texture. A damaged
// picture, one larger than MAX_SIDE pixels a side, or one whose decoded
// pixels would take more than MAX_DECODED_BYTES gives nothing (an 8192 x 8192
// picture would take 256 MiB).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Resources.h"

namespace MyPictureDecoder {

inline constexpr int MAX_SIDE = 8192;
inline constexpr std::uint64_t MAX_DECODED_BYTES = 16u << 20;  // 2048 x 2048 RGBA

// Whether a picture of this size may be decoded.
bool IsDecodable(std::uint64_t width, std::uint64_t height);

std::shared_ptr<platform::Texture> DecodeTexture(const std::vector<std::uint8_t>& bytes);
// A sprite over the whole picture: rect (0, 0, width, height), pivot at the lower-left corner.
std::shared_ptr<platform::Sprite> MakeWholeSprite(std::shared_ptr<platform::Texture> texture);

}  // namespace MyPictureDecoder
