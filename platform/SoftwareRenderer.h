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
    // Draws the pixels of the command inside `limit` only: each pixel as the
    // whole command draws it.
    static void DrawPart(PixelBuffer& target, const DrawCommand& command, const RectInt& limit);
};

// The renderer's blending (straight-alpha "over") for code that composes
// pixels itself.
// x / 255 rounded, for 0 <= x <= 255 * 255.
inline int Div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}
inline std::uint8_t Mul255(int a, int b) { return static_cast<std::uint8_t>(Div255(a * b)); }
// Draws `src` over `dst`.
inline void BlendPixel(Color32& dst, Color32 src) {
    if (src.a == 0) return;
    if (src.a == 255) {
        dst = src;
        return;
    }
    const int sa = src.a, ia = 255 - sa;
    dst.r = static_cast<std::uint8_t>(Div255(src.r * sa + dst.r * ia));
    dst.g = static_cast<std::uint8_t>(Div255(src.g * sa + dst.g * ia));
    dst.b = static_cast<std::uint8_t>(Div255(src.b * sa + dst.b * ia));
    dst.a = static_cast<std::uint8_t>(sa + Div255(dst.a * ia));
}
// A whole pixel coordinate `v` held to [lo, hi] before it becomes an int (a
// shape far off the screen has coordinates no int holds); lo when `v` is not
// a number.
inline int ClampPixel(float v, int lo, int hi) {
    return v > static_cast<float>(lo) ? (v < static_cast<float>(hi) ? static_cast<int>(v) : hi) : lo;
}

// An edge of a triangle or quad as the renderer tests pixel centres against
// it: positive inside when the corners go clockwise on screen (y down), a
// centre exactly on it taken by the top-left rule, so two shapes sharing the
// edge never both draw that pixel.
struct RasterEdge {
    float a = 0, b = 0, c = 0;  // a*x + b*y + c
    bool topLeft = false;
    // The edge from p to q.
    static RasterEdge From(Vector2 p, Vector2 q) {
        RasterEdge e;
        e.a = p.y - q.y;
        e.b = q.x - p.x;
        e.c = p.x * q.y - p.y * q.x;
        e.topLeft = (e.a > 0.0f) || (e.a == 0.0f && e.b < 0.0f);
        return e;
    }
    float At(float x, float y) const { return a * x + b * y + c; }
    // Whether a point where At() gives `value` is inside.
    bool Inside(float value) const { return value > 0.0f || (value == 0.0f && topLeft); }
};
// Rows of `count` pixels:
// Draws `src` over `dst`.
void BlendPixels(Color32* dst, const Color32* src, int count);
// Draws RGBA texels, their channels scaled by `tint`, over `dst`.
void BlendTexels(Color32* dst, const std::uint8_t* rgba, int count, Color32 tint);
// Draws one colour over `dst`.
void FillPixels(Color32* dst, int count, Color32 color);

// Share of pixels whose channels differ by more than `tolerance` (0..1).
float PixelDifference(const PixelBuffer& a, const PixelBuffer& b, int tolerance);
// Share of pixels of `a` with no pixel of `b` within `radius` pixels whose
// channels are within `tolerance`: two rasterisers may place an edge or a
// texel boundary a pixel apart.
float NeighbourhoodDifference(const PixelBuffer& a, const PixelBuffer& b, int tolerance, int radius = 1);

}  // namespace platform
