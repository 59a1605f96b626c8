// Renders a draw list into RGBA pixels on the CPU: triangles sampled at pixel
// centres, vertex colours and texture coordinates interpolated, pictures
// filtered bilinearly (labels, drawn at their size, with nearest texels),
// straight-alpha "over" blending, clip rectangles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/GraphicTexture.h"

namespace platform {

struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // top row first

    Color32 At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // From RGBA bytes, top row first (a window's captured frame).
    static PixelBuffer FromRgba(int width, int height, const std::vector<std::uint8_t>& rgba);
    bool SavePNG(const std::string& path) const { return WritePNG(path, width, height, pixels); }
};

class SoftwareRenderer {
public:
    // Clears to the list's clear colour, then draws every command in order.
    static PixelBuffer Render(const DrawList& list, int width, int height);
    // Draws one command into the buffer; `offset` is subtracted from the positions.
    static void Draw(PixelBuffer& target, const DrawCommand& command, Vector2 offset = {});
};

// Share of pixels whose channels differ by more than `tolerance` (0..1).
float PixelDifference(const PixelBuffer& a, const PixelBuffer& b, int tolerance);
// Share of pixels of `a` with no pixel of `b` within `radius` pixels whose
// channels are within `tolerance`: two rasterisers may place an edge or a
// texel boundary a pixel apart.
float NeighbourhoodDifference(const PixelBuffer& a, const PixelBuffer& b, int tolerance, int radius = 1);

}  // namespace platform
