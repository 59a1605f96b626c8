// Pictures from downloaded bytes: PNG decoded into an RGBA texture. A damaged
// picture or one larger than MAX_SIDE pixels a side gives nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Resources.h"

namespace MyPictureDecoder {

inline constexpr int MAX_SIDE = 8192;

std::shared_ptr<platform::Texture> DecodeTexture(const std::vector<std::uint8_t>& bytes);
// A sprite over the whole picture: rect (0, 0, width, height), pivot at the lower-left corner.
std::shared_ptr<platform::Sprite> MakeWholeSprite(std::shared_ptr<platform::Texture> texture);

}  // namespace MyPictureDecoder
