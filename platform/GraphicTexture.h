// Helpers around the resource store's textures (platform::Texture, RGBA
// pixels, top row first): made in code, read per pixel, written as PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Resources.h"

namespace platform {

std::shared_ptr<Texture> MakeTexture(int width, int height, Color32 fill = {0, 0, 0, 0});
// The pixel at (x, y), clamped to the edges; transparent for an empty texture.
inline Color32 TexturePixel(const Texture& t, int x, int y) {
    if (t.width <= 0 || t.height <= 0 || t.rgba.size() < static_cast<std::size_t>(t.width) * t.height * 4) return {};
    x = x < 0 ? 0 : (x >= t.width ? t.width - 1 : x);
    y = y < 0 ? 0 : (y >= t.height ? t.height - 1 : y);
    const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
inline void SetTexturePixel(Texture& t, int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) return;
    std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4];
    p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
}
// A sprite of a whole texture.
std::shared_ptr<Sprite> MakeSprite(std::shared_ptr<Texture> texture, Vector4 border = {});

// Saves RGBA pixels (top row first) as PNG; false on failure (logged).
bool WritePNG(const std::string& path, int width, int height, const std::vector<Color32>& pixels);
// Reads a PNG into RGBA pixels; false on failure (logged).
bool ReadPNG(const std::string& path, int& width, int& height, std::vector<Color32>& pixels);

}  // namespace platform
