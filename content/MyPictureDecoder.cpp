/*
 * Turns PNG bytes into an RGBA texture and wraps a texture in a sprite. The size from the PNG
 * header is checked before memory for the pixels is taken, and a failed decode gives null, which
 * MakeWholeSprite() passes on.
 */
#include "content/MyPictureDecoder.h"

#include <png.h>

#include <cstring>

namespace MyPictureDecoder {

bool IsDecodable(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) return false;
    // Limiting the sides first keeps the product small. 2048 x 2048 x 4 is exactly the limit and
    // passes; 2049 x 2048 does not.
    if (width > static_cast<std::uint64_t>(MAX_SIDE) || height > static_cast<std::uint64_t>(MAX_SIDE)) return false;
    return width * height * 4u <= MAX_DECODED_BYTES;
}

std::shared_ptr<platform::Texture> DecodeTexture(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 8) return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        png_image_free(&image);
        return nullptr;
    }
    if (!IsDecodable(image.width, image.height)) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    auto texture = std::make_shared<platform::Texture>();
    texture->width = static_cast<int>(image.width);
    texture->height = static_cast<int>(image.height);
    texture->rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 makes libpng use tightly packed rows, matching the buffer size from
    // PNG_IMAGE_SIZE.
    if (!png_image_finish_read(&image, nullptr, texture->rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    return texture;
}

std::shared_ptr<platform::Sprite> MakeWholeSprite(std::shared_ptr<platform::Texture> texture) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->rect = platform::Rect{0.0f, 0.0f, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    sprite->pivot = platform::Vector2{0.0f, 0.0f};
    sprite->texture = std::move(texture);
    return sprite;
}

}  // namespace MyPictureDecoder
