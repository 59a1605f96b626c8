#include "platform/TexturedQuad.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The texel at (x, y) as a little-endian word: red in the low byte, alpha in the high one.
inline std::uint32_t Texel(const std::uint8_t* texels, int width, int x, int y) {
    const std::uint8_t* p = texels + (static_cast<std::size_t>(y) * width + x) * 4;
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Two texels mixed, `t` / 256 of the second (two channels at a time; each
// 16-bit part holds at most 255 * 256).
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t t) {
    const std::uint32_t redBlue = (((a & 0xFF00FFu) * (256 - t) + (b & 0xFF00FFu) * t) >> 8) & 0xFF00FFu;
    const std::uint32_t greenAlpha = (((a >> 8) & 0xFF00FFu) * (256 - t) + ((b >> 8) & 0xFF00FFu) * t) & 0xFF00FF00u;
    return redBlue | greenAlpha;
}

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The quad's corners in order around it, from its two triangles; false when
// the indices are not two triangles that share a diagonal of four corners.
bool Corners(const DrawCommand& cmd, std::uint32_t (&order)[4]) {
    const auto& ix = cmd.indices;
    if (cmd.vertices.size() != 4 || ix.size() != 6) return false;
    for (std::uint32_t i : ix)
        if (i >= 4) return false;
    const unsigned first = (1u << ix[0]) | (1u << ix[1]) | (1u << ix[2]);
    const unsigned second = (1u << ix[3]) | (1u << ix[4]) | (1u << ix[5]);
    if (std::popcount(first) != 3 || std::popcount(second) != 3 || (first | second) != 0xFu) return false;
    const unsigned shared = first & second;
    if (std::popcount(shared) != 2) return false;
    // Around the quad: a corner of one triangle only, a shared one, the
    // other triangle's own, the other shared one.
    std::uint32_t ends[2] = {0, 0}, own[2] = {0, 0};
    int e = 0;
    for (std::uint32_t i = 0; i < 4; ++i)
        if (shared & (1u << i)) ends[e++] = i;
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (!(first & (1u << i)) || (shared & (1u << i))) continue;
        own[0] = i;
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (!(second & (1u << i)) || (shared & (1u << i))) continue;
        own[1] = i;
    }
    order[0] = own[0];
    order[1] = ends[0];
    order[2] = own[1];
    order[3] = ends[1];
    return true;
}

bool Usable(const Texture* tex) {
    return tex && tex->width > 0 && tex->height > 0 &&
           tex->rgba.size() >= static_cast<std::size_t>(tex->width) * tex->height * 4;
}

}  // namespace

bool DrawTexturedQuad(PixelBuffer& target, const DrawCommand& cmd, const RectInt& limit) {
    const Texture* tex = cmd.texture.get();
    if (!Usable(tex) || cmd.kind == DrawKind::Text) return false;
    std::uint32_t order[4];
    if (!Corners(cmd, order)) return false;
    const auto& v = cmd.vertices;
    const Color32 color = v[0].color;
    for (const DrawVertex& p : v)
        if (!(p.color == color)) return false;
    Vector2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = v[order[i]].position;
    // Convex, and clockwise on screen.
    float turn[4];
    for (int i = 0; i < 4; ++i) turn[i] = Cross(p[i], p[(i + 1) % 4], p[(i + 2) % 4]);
    const bool clockwise = turn[0] > 0.0f && turn[1] > 0.0f && turn[2] > 0.0f && turn[3] > 0.0f;
    const bool counter = turn[0] < 0.0f && turn[1] < 0.0f && turn[2] < 0.0f && turn[3] < 0.0f;
    if (!clockwise && !counter) return false;
    if (counter) {
        std::swap(p[1], p[3]);
        std::swap(order[1], order[3]);
    }
    for (const Vector2& q : p)
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    // Texels as a linear function of the position, from three corners; the
    // fourth must follow it.
    const float w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);
    const DrawVertex &a = v[order[0]], &b = v[order[1]], &c = v[order[2]], &d = v[order[3]];
    const float det = Cross(a.position, b.position, c.position);
    if (det == 0.0f) return false;
    auto gradient = [&](float fa, float fb, float fc, float& dx, float& dy, float& k) {
        dx = ((fb - fa) * (c.position.y - a.position.y) - (fc - fa) * (b.position.y - a.position.y)) / det;
        dy = ((fc - fa) * (b.position.x - a.position.x) - (fb - fa) * (c.position.x - a.position.x)) / det;
        k = fa - dx * a.position.x - dy * a.position.y;
    };
    float udx, udy, uk, vdx, vdy, vk;
    gradient(a.uv.x * w, b.uv.x * w, c.uv.x * w, udx, udy, uk);
    gradient(a.uv.y * h, b.uv.y * h, c.uv.y * h, vdx, vdy, vk);
    if (std::fabs(udx * d.position.x + udy * d.position.y + uk - d.uv.x * w) > 0.01f ||
        std::fabs(vdx * d.position.x + vdy * d.position.y + vk - d.uv.y * h) > 0.01f)
        return false;
    // Texel positions held in 64-bit fixed point along a row: a quad so thin
    // or so far off that they would not fit is left to the triangles.
    constexpr float kMostStep = 1e6f, kMostStart = 1e12f;
    if (!(std::fabs(udx) < kMostStep && std::fabs(udy) < kMostStep && std::fabs(vdx) < kMostStep &&
          std::fabs(vdy) < kMostStep && std::fabs(uk) < kMostStart && std::fabs(vk) < kMostStart))
        return false;
    // The texel centres that may be read: the quad's own area of the texture.
    float u0 = a.uv.x, u1 = u0, v0 = a.uv.y, v1 = v0;
    for (const DrawVertex& q : v) {
        u0 = std::min(u0, q.uv.x);
        u1 = std::max(u1, q.uv.x);
        v0 = std::min(v0, q.uv.y);
        v1 = std::max(v1, q.uv.y);
    }
    const float minX = std::max(0.0f, std::floor(u0 * w + 1e-3f)) + 0.5f;
    const float maxX = std::max(minX, std::min(w, std::ceil(u1 * w - 1e-3f)) - 0.5f);
    const float minY = std::max(0.0f, std::floor(v0 * h + 1e-3f)) + 0.5f;
    const float maxY = std::max(minY, std::min(h, std::ceil(v1 * h - 1e-3f)) - 0.5f);

    const RasterEdge edges[4] = {RasterEdge::From(p[0], p[1]), RasterEdge::From(p[1], p[2]),
                                 RasterEdge::From(p[2], p[3]), RasterEdge::From(p[3], p[0])};
    int cx0 = std::max(limit.x, 0), cy0 = std::max(limit.y, 0);
    int cx1 = std::min(limit.x + limit.width, target.width), cy1 = std::min(limit.y + limit.height, target.height);
    if (cmd.hasClip) {
        cx0 = std::max(cx0, cmd.clip.x);
        cy0 = std::max(cy0, cmd.clip.y);
        cx1 = std::min(cx1, cmd.clip.x + cmd.clip.width);
        cy1 = std::min(cy1, cmd.clip.y + cmd.clip.height);
    }
    const float left = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), right = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    const float top = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), bottom = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    const int bx0 = ClampPixel(std::floor(left), cx0, cx1), bx1 = ClampPixel(std::ceil(right), cx0, cx1);
    const int by0 = ClampPixel(std::floor(top), cy0, cy1), by1 = ClampPixel(std::ceil(bottom), cy0, cy1);
    cx0 = bx0;
    cx1 = bx1;
    cy0 = by0;
    cy1 = by1;
    if (cx0 >= cx1 || cy0 >= cy1) return true;

    const bool white = color == Color32{255, 255, 255, 255};
    // Steps along a row and the texel positions that may be read, in 1/65536 of a texel.
    const std::int64_t du = std::llround(static_cast<double>(udx) * 65536.0);
    const std::int64_t dv = std::llround(static_cast<double>(vdx) * 65536.0);
    const std::int64_t uLow = std::llround((minX - 0.5) * 65536.0), uHigh = std::llround((maxX - 0.5) * 65536.0);
    const std::int64_t vLow = std::llround((minY - 0.5) * 65536.0), vHigh = std::llround((maxY - 0.5) * 65536.0);
    const int tw = tex->width, th = tex->height;
    const std::uint8_t* texelBytes = tex->rgba.data();
    for (int y = cy0; y < cy1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        // The row's span inside every edge, widened a pixel each way, then
        // each pixel tested exactly.
        float lo = static_cast<float>(cx0), hi = static_cast<float>(cx1);
        bool empty = false;
        for (const RasterEdge& e : edges) {
            const float rest = e.b * py + e.c;
            if (e.a > 0.0f) lo = std::max(lo, -rest / e.a - 1.5f);
            else if (e.a < 0.0f) hi = std::min(hi, -rest / e.a + 1.5f);
            else if (rest < 0.0f) empty = true;
        }
        if (empty) continue;
        // The quad is convex: the pixels of a row inside it are a run, found
        // by testing from both ends.
        auto inside = [&](int x) {
            const float px = static_cast<float>(x) + 0.5f;
            return edges[0].Inside(edges[0].At(px, py)) && edges[1].Inside(edges[1].At(px, py)) &&
                   edges[2].Inside(edges[2].At(px, py)) && edges[3].Inside(edges[3].At(px, py));
        };
        int sx0 = ClampPixel(std::floor(lo), cx0, cx1);
        int sx1 = ClampPixel(std::ceil(hi), cx0, cx1);
        while (sx0 < sx1 && !inside(sx0)) ++sx0;
        while (sx1 > sx0 && !inside(sx1 - 1)) --sx1;
        Color32* row = &target.pixels[static_cast<std::size_t>(y) * target.width];
        // The texel position along the row, in 1/65536 of a texel from the
        // first centre read: this row's start plus whole steps per pixel.
        const std::int64_t u0 = std::llround((static_cast<double>(udy) * py + uk + 0.5 * udx - 0.5) * 65536.0);
        const std::int64_t v0 = std::llround((static_cast<double>(vdy) * py + vk + 0.5 * vdx - 0.5) * 65536.0);
        for (int x = sx0; x < sx1; ++x) {
            const int fu = static_cast<int>(std::clamp(u0 + x * du, uLow, uHigh) >> 8);
            const int fv = static_cast<int>(std::clamp(v0 + x * dv, vLow, vHigh) >> 8);
            const int x0 = fu >> 8, y0 = fv >> 8, ax = fu & 255, ay = fv & 255;
            const int x1 = std::min(x0 + 1, tw - 1), y1 = std::min(y0 + 1, th - 1);
            const std::uint32_t q[4] = {Texel(texelBytes, tw, x0, y0), Texel(texelBytes, tw, x1, y0), Texel(texelBytes, tw, x0, y1),
                                        Texel(texelBytes, tw, x1, y1)};
            if (((q[0] | q[1] | q[2] | q[3]) >> 24) == 0) continue;  // four clear texels
            Color32 s;
            if (((q[0] & q[1] & q[2] & q[3]) >> 24) == 255) {
                // Four opaque texels: mixed two channels at a time.
                const std::uint32_t c = Mix(Mix(q[0], q[1], ax), Mix(q[2], q[3], ax), ay);
                if (white) {
                    row[x] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                              static_cast<std::uint8_t>(c >> 16), 255};
                    continue;
                }
                s = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c >> 16), 255};
            } else {
                const std::uint32_t wt[4] = {static_cast<std::uint32_t>((256 - ax) * (256 - ay)),
                                             static_cast<std::uint32_t>(ax * (256 - ay)),
                                             static_cast<std::uint32_t>((256 - ax) * ay),
                                             static_cast<std::uint32_t>(ax * ay)};
                std::uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
                for (int i = 0; i < 4; ++i) {
                    const std::uint32_t wa = wt[i] * (q[i] >> 24);  // at most 65536 * 255
                    sa += wa;
                    sr += wa * (q[i] & 255u);  // the sums stay below 2^32
                    sg += wa * (q[i] >> 8 & 255u);
                    sb += wa * (q[i] >> 16 & 255u);
                }
                if (sa == 0) continue;
                const float inv = 1.0f / static_cast<float>(sa);
                auto ch = [&](std::uint32_t sum) {
                    return static_cast<std::uint8_t>(
                        std::min(255, static_cast<int>(static_cast<float>(sum) * inv + 0.5f)));
                };
                s = {ch(sr), ch(sg), ch(sb), static_cast<std::uint8_t>((sa + 32768u) >> 16)};
            }
            if (!white)
                s = {static_cast<std::uint8_t>(Div255(s.r * color.r)), static_cast<std::uint8_t>(Div255(s.g * color.g)),
                     static_cast<std::uint8_t>(Div255(s.b * color.b)), static_cast<std::uint8_t>(Div255(s.a * color.a))};
            BlendPixel(row[x], s);
        }
    }
    return true;
}

}  // namespace platform
