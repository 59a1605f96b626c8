/*
 * Creates textures and sprites in memory and moves RGBA pixels to and from PNG files through
 * libpng's simplified API. The PNG functions hand a Color32 array to libpng as raw bytes, so
 * Color32 has to remain four packed bytes in r, g, b, a order. Both report failure by a log entry
 * and a false result.
 */
#include "platform/GraphicTexture.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "platform/Log.h"

namespace platform {

std::shared_ptr<Texture> MakeTexture(int width, int height, Color32 fill) {
    auto t = std::make_shared<Texture>();
    t->width = std::max(width, 0);
    t->height = std::max(height, 0);
    // The cast comes first so that the product is computed in size_t, not int. A negative size has
    // become 0 by now and gives an empty texture.
    t->rgba.resize(static_cast<std::size_t>(t->width) * t->height * 4);
    for (std::size_t i = 0; i < t->rgba.size(); i += 4) {
        t->rgba[i] = fill.r;
        t->rgba[i + 1] = fill.g;
        t->rgba[i + 2] = fill.b;
        t->rgba[i + 3] = fill.a;
    }
    return t;
}

std::shared_ptr<Sprite> MakeSprite(std::shared_ptr<Texture> texture, Vector4 border) {
    auto s = std::make_shared<Sprite>();
    if (texture) {
        s->rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
        // The identity is read here, before the texture pointer is moved into the sprite below.
        s->SetIdentity(texture->Path(), texture->Name());
    }
    s->texture = std::move(texture);
    s->border = border;
    return s;
}

bool WritePNG(const std::string& path, int width, int height, const std::vector<Color32>& pixels) {
    // A buffer longer than needed is accepted; the surplus pixels are not written.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) {
        Log::Error("[SoftwareRenderer] SavePNG(): empty image for " + path);
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The row stride counts components, four for each pixel. The 0 before the pixels says they are
    // already 8-bit.
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), width * 4, nullptr)) {
        Log::Error("[SoftwareRenderer] SavePNG(): could not write " + path + ": " + image.message);
        return false;
    }
    return true;
}

bool ReadPNG(const std::string& path, int& width, int& height, std::vector<Color32>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        Log::Error("[SoftwareRenderer] ReadPNG(): could not read " + path + ": " + image.message);
        return false;
    }
    // Has to follow the begin call, which fills in the file's own format; setting RGBA here makes
    // libpng convert to it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<Color32> buffer(static_cast<std::size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        Log::Error("[SoftwareRenderer] ReadPNG(): damaged image " + path + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    // The outputs are assigned after the last check, so a failed read leaves the caller's values
    // as they were.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels = std::move(buffer);
    return true;
}

}  // namespace platform
