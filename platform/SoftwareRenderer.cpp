/*
 * Turns draw commands into pixels on the CPU, and offers row blending and image comparison beside
 * it. Draw and DrawPart both enter DrawInside, which narrows the pixel limits by the command's
 * clip, tries the quick rectangle path and otherwise goes through the index list triangle by
 * triangle. Both paths read textures through a Sampler built for the whole command and blend
 * straight-alpha colours into the target. The row functions give the same bytes as BlendPixel,
 * using vector instructions where they can. Callers must pass limits that lie inside the buffer,
 * because the inner loops index pixels without further checks.
 */
#include "platform/SoftwareRenderer.h"

#include "platform/CameraPass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

// How a command's texture is read: labels are drawn at their size on screen
// and keep nearest texels (sharp glyphs); pictures are scaled, so they are
// filtered bilinearly with premultiplied weights (a transparent texel adds no
// colour, so edges get no dark fringe), reading only inside the command's own
// area of the texture (a sprite of a sheet never takes its neighbour's texels).
struct Sampler {
    const Texture* tex = nullptr;
    // Stays false for labels, for commands without a texture and for those without vertices; At
    // then takes the nearest texel.
    bool bilinear = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;  // texel centres that may be read

    Sampler(const Texture* t, const DrawCommand& cmd) : tex(t) {
        if (!t || cmd.kind == DrawKind::Text || cmd.vertices.empty()) return;
        bilinear = true;
        // The smallest and largest texture coordinates of the vertices bound the command's own
        // area of the texture.
        float u0 = cmd.vertices[0].uv.x, u1 = u0, v0 = cmd.vertices[0].uv.y, v1 = v0;
        for (const auto& v : cmd.vertices) {
            u0 = std::min(u0, v.uv.x);
            u1 = std::max(u1, v.uv.x);
            v0 = std::min(v0, v.uv.y);
            v1 = std::max(v1, v.uv.y);
        }
        float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
        // The small 1e-3 absorbs float error at texel borders. For a sprite on texels 32 to 63, a
        // left edge computed as 31.9999 still floors to 32 and a right edge of 64.0001 still ends
        // at 64, so the readable centres run from 32.5 to 63.5.
        minX = std::max(0.0f, std::floor(u0 * w + 1e-3f)) + 0.5f;
        maxX = std::min(w, std::ceil(u1 * w - 1e-3f)) - 0.5f;
        minY = std::max(0.0f, std::floor(v0 * h + 1e-3f)) + 0.5f;
        maxY = std::min(h, std::ceil(v1 * h - 1e-3f)) - 0.5f;
        // An area thinner than a texel can end up with its maximum below its minimum; std::clamp
        // in At needs them in order.
        if (maxX < minX) maxX = minX;
        if (maxY < minY) maxY = minY;
    }

    Color32 At(float u, float v) const {
        float x = u * static_cast<float>(tex->width), y = v * static_cast<float>(tex->height);
        if (!bilinear) return TexturePixel(*tex, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
        // Subtracting half a texel puts texel centres on whole numbers: x = 33.0 becomes 32.5,
        // half of texel 32 and half of texel 33. At maxX the fraction is 0, so the neighbour
        // beyond the area gets no weight.
        x = std::clamp(x, minX, maxX) - 0.5f;
        y = std::clamp(y, minY, maxY) - 0.5f;
        float fx0 = std::floor(x), fy0 = std::floor(y);
        float fx = x - fx0, fy = y - fy0;
        int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
        Color32 t[4] = {TexturePixel(*tex, x0, y0), TexturePixel(*tex, x0 + 1, y0), TexturePixel(*tex, x0, y0 + 1),
                        TexturePixel(*tex, x0 + 1, y0 + 1)};
        float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        float a = 0, r = 0, g = 0, b = 0;
        for (int i = 0; i < 4; ++i) {
            // Colours are weighted by alpha and divided by the summed alpha below. An opaque red
            // texel mixed equally with a clear one gives a = 127.5 and r = 127.5 * 255 / 127.5 =
            // 255: full red at alpha 128, not a darkened red.
            float wa = w[i] * static_cast<float>(t[i].a);
            a += wa;
            r += wa * static_cast<float>(t[i].r);
            g += wa * static_cast<float>(t[i].g);
            b += wa * static_cast<float>(t[i].b);
        }
        // Four clear texels have no colour to recover, and dividing by their alpha would be a
        // division by zero.
        if (a <= 0.0f) return {0, 0, 0, 0};
        auto ch = [](float c) { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(c + 0.5f), 0, 255)); };
        return {ch(r / a), ch(g / a), ch(b / a), ch(a)};
    }
};

void DrawTriangle(PixelBuffer& target, const DrawVertex& v0, const DrawVertex& v1In, const DrawVertex& v2In,
                  const Sampler& sampler, int clipX0, int clipY0, int clipX1, int clipY1, Vector2 offset) {
    DrawVertex v1 = v1In, v2 = v2In;
    Vector2 p0 = v0.position - offset, p1 = v1.position - offset, p2 = v2.position - offset;
    // Twice the signed area of the triangle, and also the sum of the three edge values at any
    // point, which is why dividing by it below yields weights that add up to 1.
    float area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    // Triangles without area, or with coordinates that overflow or are not numbers, are dropped
    // before anything is divided by the area.
    if (area == 0.0f || !std::isfinite(area)) return;
    // RasterEdge counts the inside as positive for one winding only, so the other winding is
    // turned round. Vertices and positions must be swapped together, or colours and texture
    // coordinates would go to the wrong corners.
    if (area < 0.0f) {
        std::swap(v1, v2);
        std::swap(p1, p2);
        area = -area;
    }
    // Each edge lies opposite the vertex of its number, so its value at a point is that vertex's
    // share of the area. For (0,0), (4,0), (0,4) the area is 16; at the centre (0.5, 0.5) the
    // edges give 12, 2 and 2, hence weights 0.75, 0.125 and 0.125.
    const RasterEdge e0 = RasterEdge::From(p1, p2), e1 = RasterEdge::From(p2, p0), e2 = RasterEdge::From(p0, p1);
    // The bounding box is rounded outwards and held to the clip limits; the end coordinates x1 and
    // y1 are exclusive.
    int x0 = ClampPixel(std::floor(std::min({p0.x, p1.x, p2.x})), clipX0, clipX1);
    int x1 = ClampPixel(std::ceil(std::max({p0.x, p1.x, p2.x})), clipX0, clipX1);
    int y0 = ClampPixel(std::floor(std::min({p0.y, p1.y, p2.y})), clipY0, clipY1);
    int y1 = ClampPixel(std::ceil(std::max({p0.y, p1.y, p2.y})), clipY0, clipY1);
    if (x0 >= x1 || y0 >= y1) return;
    float inv = 1.0f / area;
    bool sameColor = v0.color == v1.color && v1.color == v2.color;
    bool white = sameColor && v0.color == Color32{255, 255, 255, 255};
    const Texture* tex = sampler.tex;
    // One opaque colour without a texture needs neither weights nor blending, so covered pixels
    // are simply overwritten.
    bool opaqueFill = sameColor && !tex && v0.color.a == 255;
    const RasterEdge* edges[3] = {&e0, &e1, &e2};
    for (int y = y0; y < y1; ++y) {
        float py = static_cast<float>(y) + 0.5f;
        // The span of this row inside all three edges (then tested exactly at its ends).
        float lo = static_cast<float>(x0), hi = static_cast<float>(x1);
        bool empty = false;
        for (const RasterEdge* e : edges) {
            // The part of the edge equation that stays the same along the row, leaving a * (x +
            // 0.5) + rest to solve for x.
            float rest = e->b * py + e->c;
            // Widened by a pixel on each side so that float rounding can't cut off a covered
            // pixel; the exact test below decides. With a = 4 and rest = -10 the edge is met at x
            // = 2, and the scan starts at 1. The right end adds 2 since it is also exclusive.
            if (e->a > 0.0f) lo = std::max(lo, -rest / e->a - 0.5f - 1.0f);
            else if (e->a < 0.0f) hi = std::min(hi, -rest / e->a - 0.5f + 2.0f);
            else if (rest < 0.0f) empty = true;
        }
        if (empty) continue;
        int sx0 = ClampPixel(std::floor(lo), x0, x1);
        int sx1 = ClampPixel(std::ceil(hi), x0, x1);
        if (sx0 >= sx1) continue;
        Color32* row = &target.pixels[static_cast<std::size_t>(y) * target.width];
        for (int x = sx0; x < sx1; ++x) {
            // Evaluated anew at each pixel, not stepped: two triangles that
            // share an edge then see exactly opposite values on it, and the
            // top-left rule gives each pixel on it to exactly one of them.
            const float px = static_cast<float>(x) + 0.5f;
            const float w0 = e0.At(px, py), w1 = e1.At(px, py), w2 = e2.At(px, py);
            if (!e0.Inside(w0) || !e1.Inside(w1) || !e2.Inside(w2)) continue;
            if (opaqueFill) {
                row[x] = v0.color;
                continue;
            }
            // The third weight is the remainder, so the three sum to 1 without relying on w2.
            float b0 = w0 * inv, b1 = w1 * inv, b2 = 1.0f - b0 - b1;
            Color32 c;
            if (sameColor) {
                c = v0.color;
            } else {
                auto ch = [&](std::uint8_t a, std::uint8_t b, std::uint8_t cc) {
                    // Adding 0.5 before the cast rounds to nearest, and the clamp catches weights
                    // that stray slightly outside 0..1.
                    float v = a * b0 + b * b1 + cc * b2;
                    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v + 0.5f), 0, 255));
                };
                c = {ch(v0.color.r, v1.color.r, v2.color.r), ch(v0.color.g, v1.color.g, v2.color.g),
                     ch(v0.color.b, v1.color.b, v2.color.b), ch(v0.color.a, v1.color.a, v2.color.a)};
            }
            if (tex) {
                float u = v0.uv.x * b0 + v1.uv.x * b1 + v2.uv.x * b2;
                float v = v0.uv.y * b0 + v1.uv.y * b1 + v2.uv.y * b2;
                Color32 t = sampler.At(u, v);
                // Multiplying by 255 with Mul255 returns the other factor unchanged, so skipping
                // it for white gives the same pixel.
                if (white) {
                    c = t;
                } else {
                    c = {Mul255(t.r, c.r), Mul255(t.g, c.g), Mul255(t.b, c.b), Mul255(t.a, c.a)};
                }
            }
            BlendPixel(row[x], c);
        }
    }
}

// An axis-aligned rectangle of one colour whose texture coordinates follow the
// axes (every image and label quad): drawn row by row without edge tests. The
// pixels are those the two triangles would cover (centres inside, left and top
// edges included).
bool DrawRect(PixelBuffer& target, const DrawCommand& cmd, const Sampler& sampler, int cx0, int cy0, int cx1,
              int cy1, Vector2 offset) {
    const Texture* tex = sampler.tex;
    const auto& v = cmd.vertices;
    // False means the command is not such a rectangle and the caller must draw its triangles.
    // Every one of these checks comes before the first write, so a refused command leaves the
    // target untouched.
    if (v.size() != 4 || cmd.indices.size() != 6) return false;
    if (!(v[0].color == v[1].color && v[1].color == v[2].color && v[2].color == v[3].color)) return false;
    float xs[2] = {v[0].position.x, v[0].position.x}, ys[2] = {v[0].position.y, v[0].position.y};
    for (const auto& p : v) {
        xs[0] = std::min(xs[0], p.position.x);
        xs[1] = std::max(xs[1], p.position.x);
        ys[0] = std::min(ys[0], p.position.y);
        ys[1] = std::max(ys[1], p.position.y);
    }
    // Every corner on the box, the texture coordinates tied to the axes.
    float u[2] = {0, 0}, w[2] = {0, 0};
    // One flag for each corner, indexed by row * 2 + column. A corner met twice means another is
    // missing, as in a box of zero width or height, and the command is refused.
    bool seen[4] = {false, false, false, false};
    for (const auto& p : v) {
        int ix = p.position.x == xs[0] ? 0 : p.position.x == xs[1] ? 1 : -1;
        int iy = p.position.y == ys[0] ? 0 : p.position.y == ys[1] ? 1 : -1;
        if (ix < 0 || iy < 0) return false;
        if (seen[iy * 2 + ix]) return false;
        seen[iy * 2 + ix] = true;
        u[ix] = p.uv.x;
        w[iy] = p.uv.y;
    }
    // The first pass kept the last coordinate seen for each side; this one confirms that both
    // corners on a side agree. A picture turned by 90 degrees, whose u changes along y, is refused
    // here.
    for (const auto& p : v) {
        int ix = p.position.x == xs[0] ? 0 : 1, iy = p.position.y == ys[0] ? 0 : 1;
        if (p.uv.x != u[ix] || p.uv.y != w[iy]) return false;
    }
    // The index list must be the two triangles of the box, meeting on a diagonal.
    const auto& ix = cmd.indices;
    for (std::uint32_t i : ix)
        if (i >= 4) return false;
    auto distinct = [&](int k) { return ix[k] != ix[k + 1] && ix[k + 1] != ix[k + 2] && ix[k] != ix[k + 2]; };
    if (!distinct(0) || !distinct(3)) return false;
    // The corners of each triangle as a bit set. Indices 0,1,2 and 0,2,3 give 0111 and 1101:
    // together all four corners, in common 0101, so corners 0 and 2 are the ends of the shared
    // line.
    unsigned maskA = (1u << ix[0]) | (1u << ix[1]) | (1u << ix[2]);
    unsigned maskB = (1u << ix[3]) | (1u << ix[4]) | (1u << ix[5]);
    if ((maskA | maskB) != 0xFu) return false;
    unsigned shared = maskA & maskB;
    int a = -1, b = -1;
    for (int i = 0; i < 4; ++i)
        if (shared & (1u << i)) (a < 0 ? a : b) = i;
    if (a < 0 || b < 0) return false;
    if (v[static_cast<std::size_t>(a)].position.x == v[static_cast<std::size_t>(b)].position.x ||
        v[static_cast<std::size_t>(a)].position.y == v[static_cast<std::size_t>(b)].position.y)
        return false;  // they share an edge, not a diagonal
    float x0 = xs[0] - offset.x, x1 = xs[1] - offset.x, y0 = ys[0] - offset.y, y1 = ys[1] - offset.y;
    // Subtracting the offset can round a tiny extent away to nothing. There is then nothing to
    // draw, so the command counts as handled, and the divisions below are kept from a zero width
    // or height.
    if (!(x1 > x0) || !(y1 > y0)) return true;
    // The first pixel whose centre is at or past the edge. A box from 10.5 to 12.5 gives 10 and
    // 12, so pixels 10 and 11 are drawn: centre 10.5 on the left edge counts, 12.5 on the right
    // does not. Boxes that touch therefore don't draw a pixel twice.
    int px0 = ClampPixel(std::ceil(x0 - 0.5f), cx0, cx1);
    int px1 = ClampPixel(std::ceil(x1 - 0.5f), cx0, cx1);
    int py0 = ClampPixel(std::ceil(y0 - 0.5f), cy0, cy1);
    int py1 = ClampPixel(std::ceil(y1 - 0.5f), cy0, cy1);
    Color32 c = v[0].color;
    bool white = c == Color32{255, 255, 255, 255};
    // Texture step per pixel. The coordinates below are taken at the pixel centre, measured from
    // the box's unrounded edge, so clipping does not shift the picture.
    float du = (u[1] - u[0]) / (x1 - x0), dv = (w[1] - w[0]) / (y1 - y0);
    for (int y = py0; y < py1; ++y) {
        Color32* row = &target.pixels[static_cast<std::size_t>(y) * target.width];
        float tv = w[0] + (static_cast<float>(y) + 0.5f - y0) * dv;
        for (int x = px0; x < px1; ++x) {
            if (!tex) {
                if (c.a == 255) row[x] = c;
                else BlendPixel(row[x], c);
                continue;
            }
            float tu = u[0] + (static_cast<float>(x) + 0.5f - x0) * du;
            Color32 t = sampler.At(tu, tv);
            if (!white) t = {Mul255(t.r, c.r), Mul255(t.g, c.g), Mul255(t.b, c.b), Mul255(t.a, c.a)};
            BlendPixel(row[x], t);
        }
    }
    return true;
}

void DrawInside(PixelBuffer& target, const DrawCommand& command, Vector2 offset, int cx0, int cy0, int cx1, int cy1) {
    if (command.hasClip) {
        // The clip is in the same coordinates as the vertices, so it is moved by the offset too,
        // rounded to whole pixels because the limits are integers.
        int ox = static_cast<int>(std::lround(offset.x)), oy = static_cast<int>(std::lround(offset.y));
        cx0 = std::max(cx0, command.clip.x - ox);
        cy0 = std::max(cy0, command.clip.y - oy);
        cx1 = std::min(cx1, command.clip.x + command.clip.width - ox);
        cy1 = std::min(cy1, command.clip.y + command.clip.height - oy);
    }
    if (cx0 >= cx1 || cy0 >= cy1) return;
    // Built from all the command's vertices, not from the clipped part, so the limits have no
    // influence on which texels a pixel reads.
    const Sampler sampler(command.texture.get(), command);
    if (DrawRect(target, command, sampler, cx0, cy0, cx1, cy1, offset)) return;
    const auto& v = command.vertices;
    const auto& idx = command.indices;
    // Three indices make a triangle; one or two left over at the end are ignored.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        // A triangle naming a vertex that does not exist is skipped, and the rest of the command
        // is still drawn.
        if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
        DrawTriangle(target, v[idx[i]], v[idx[i + 1]], v[idx[i + 2]], sampler, cx0, cy0, cx1, cy1, offset);
    }
}

}  // namespace

void SoftwareRenderer::Draw(PixelBuffer& target, const DrawCommand& command, Vector2 offset) {
    DrawInside(target, command, offset, 0, 0, target.width, target.height);
}

void SoftwareRenderer::DrawPart(PixelBuffer& target, const DrawCommand& command, const RectInt& limit) {
    // The limit is cut to the buffer, since it becomes the range of pixels written. Vertices stay
    // as they are, so interpolation matches that of a full draw.
    DrawInside(target, command, {}, std::max(limit.x, 0), std::max(limit.y, 0),
               std::min(limit.x + limit.width, target.width), std::min(limit.y + limit.height, target.height));
}

namespace {

#if defined(__SSE2__)
// Four pixels of `src` (RGBA bytes) over four of `dst`, as BlendPixel does each:
// colour channels Div255(s * sa + d * (255 - sa)), alpha Div255(255 * sa +
// d * (255 - sa)) = sa + Div255(d * (255 - sa)), in 16-bit lanes (the sums
// stay below 65536).
inline __m128i BlendFour(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    // Selects lanes 3 and 7, the alphas of the two pixels once their bytes are widened to 16 bits;
    // the arguments run from the highest lane down.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    auto blendTwo = [&](__m128i s16, __m128i d16) {
        // Each pixel's alpha in its four lanes, 255 in the alpha lane.
        __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        // Must be computed before sa gets 255 in its alpha lanes. Afterwards the inverse there
        // would be 0 and the destination's alpha would be lost.
        __m128i ia = _mm_sub_epi16(full, sa);
        sa = _mm_or_si128(_mm_andnot_si128(alphaLanes, sa), _mm_and_si128(alphaLanes, full));
        // The largest sum is 255 * 255 + 128 = 65153, so the low 16 bits kept by the
        // multiplication are the full result.
        __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, sa), _mm_mullo_epi16(d16, ia)), half);
        // Div255 in each lane, with logical shifts because the sums use the top bit. Source 200
        // over 100 at alpha 128: 25600 + 12700 + 128 = 38428, plus 150 is 38578, shifted down to
        // 150.
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    __m128i lo = blendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    __m128i hi = blendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    // The lanes hold at most 255 here, so the saturating pack changes no value, and it puts the
    // pixels back in their order.
    return _mm_packus_epi16(lo, hi);
}

// Blends four RGBA pixels at `src` over `dst`: whole words copied where all
// four are opaque, left where all four are clear.
inline void BlendFourAt(Color32* dst, __m128i s) {
    // On this little-endian processor the fourth byte of a pixel, its alpha, is the top byte of
    // the 32-bit word.
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i a = _mm_and_si128(s, alpha);
    // The mask has one bit per byte, so 0xFFFF means that all four pixels matched.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
        return;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF) return;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), BlendFour(s, d));
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Tells BlendRow that the eight-pixel path was compiled. The target attribute allows AVX2 in these
// functions alone, so they may be called only after HasAvx2 has answered true.
#define QM_BLEND_AVX2 1
// BlendFour for eight pixels, on processors with AVX2 (asked at run time).
__attribute__((target("avx2"))) inline __m256i BlendTwoAvx2(__m256i s16, __m256i d16) {
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i full = _mm256_set1_epi16(255), half = _mm256_set1_epi16(128);
    __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
    // As in BlendFour, taken before the alpha lanes of sa are overwritten.
    __m256i ia = _mm256_sub_epi16(full, sa);
    sa = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, sa), _mm256_and_si256(alphaLanes, full));
    __m256i x = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s16, sa), _mm256_mullo_epi16(d16, ia)), half);
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

__attribute__((target("avx2"))) int BlendEights(Color32* dst, const std::uint8_t* src, int count) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    // Takes full groups of eight only and returns how many pixels were covered, leaving the rest
    // to the caller.
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
        const __m256i a = _mm256_and_si256(s, alpha);
        __m256i* to = reinterpret_cast<__m256i*>(dst + i);
        // All 32 mask bits set read as the int -1.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alpha)) == -1) {
            _mm256_storeu_si256(to, s);
            continue;
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
        const __m256i d = _mm256_loadu_si256(to);
        // AVX2 unpacks within each 128-bit half, so lo holds pixels 0, 1, 4, 5 and hi holds 2, 3,
        // 6, 7. The pack works by halves as well, which restores the order without a permutation.
        const __m256i lo = BlendTwoAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
        const __m256i hi = BlendTwoAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
        _mm256_storeu_si256(to, _mm256_packus_epi16(lo, hi));
    }
    return i;
}

bool HasAvx2() {
    // The processor is asked on the first call and the answer kept, as this runs for each row of
    // eight pixels or more.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif
#endif

// `src` (RGBA bytes) over `dst`, eight or four pixels at a time where the
// processor can.
void BlendRow(Color32* dst, const std::uint8_t* src, int count) {
    // Shared by the three stages, each going on where the last stopped. With AVX2 a row of 21
    // takes 16 pixels, then 4, then 1; without vector support the last loop does them all.
    int i = 0;
#if defined(QM_BLEND_AVX2)
    if (count >= 8 && HasAvx2()) i = BlendEights(dst, src, count);
#endif
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) BlendFourAt(dst + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i)));
#endif
    // src is moved past the finished pixels once, while dst stays at the row's start and is
    // indexed by i.
    for (src += 4 * i; i < count; ++i, src += 4) BlendPixel(dst[i], {src[0], src[1], src[2], src[3]});
}

}  // namespace

void BlendPixels(Color32* dst, const Color32* src, int count) {
    // Reading the pixels as bytes relies on Color32 being four bytes in the order r, g, b, a.
    BlendRow(dst, reinterpret_cast<const std::uint8_t*>(src), count);
}

void BlendTexels(Color32* dst, const std::uint8_t* rgba, int count, Color32 tint) {
    // A white tint would leave the texels unchanged, so they can go to the faster row path.
    if (tint == Color32{255, 255, 255, 255}) {
        BlendRow(dst, rgba, count);
        return;
    }
    // The tint scales alpha as well as colour, so a tint with alpha 128 draws an opaque texel at
    // about half strength.
    for (int i = 0; i < count; ++i, rgba += 4)
        BlendPixel(dst[i], {Mul255(rgba[0], tint.r), Mul255(rgba[1], tint.g), Mul255(rgba[2], tint.b),
                       Mul255(rgba[3], tint.a)});
}

void FillPixels(Color32* dst, int count, Color32 color) {
    if (color.a == 255) {
        std::fill_n(dst, count, color);
        return;
    }
    if (color.a == 0) return;
    // Blended as rows of that colour (a popup's dimming covers the screen).
    constexpr int kRun = 64;
    // A short run on the stack is reused for the whole length, so no row has to be allocated: 150
    // pixels are blended as 64, 64 and 22.
    Color32 run[kRun];
    std::fill_n(run, kRun, color);
    for (int i = 0; i < count; i += kRun)
        BlendRow(dst + i, reinterpret_cast<const std::uint8_t*>(run), std::min(kRun, count - i));
}

PixelBuffer SoftwareRenderer::Render(const DrawList& list, int width, int height) {
    PixelBuffer out;
    // Negative sizes become 0 and yield an empty buffer.
    out.width = std::max(width, 0);
    out.height = std::max(height, 0);
    Color32 clear = list.clearColor.ToColor32();
    // Widened before multiplying, so the pixel count is not computed in int. The clear colour must
    // be in place before the commands blend over it.
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, clear);
    DrawCommandsWithPasses(out, list);  // camera passes: platform/CameraPass.h
    return out;
}

PixelBuffer PixelBuffer::FromRgba(int width, int height, const std::vector<std::uint8_t>& rgba) {
    PixelBuffer p;
    p.width = std::max(width, 0);
    p.height = std::max(height, 0);
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    // Copies no more than both sides hold: surplus bytes are ignored, and with too few the
    // remaining pixels keep the value resize gave them.
    std::memcpy(p.pixels.data(), rgba.data(), std::min(rgba.size(), p.pixels.size() * 4));
    return p;
}

float PixelDifference(const PixelBuffer& a, const PixelBuffer& b, int tolerance) {
    // Images of different sizes, or empty ones, count as entirely different; this also avoids
    // dividing by zero below.
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1.0f;
    std::size_t bad = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const Color32 &p = a.pixels[i], &q = b.pixels[i];
        // One channel beyond the tolerance is enough, and a pixel counts once. With tolerance 8,
        // 100 against 108 passes and 109 does not. Alpha is not compared.
        if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance)
            ++bad;
    }
    return static_cast<float>(bad) / static_cast<float>(a.pixels.size());
}

float NeighbourhoodDifference(const PixelBuffer& a, const PixelBuffer& b, int tolerance, int radius) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1.0f;
    // Colour channels only, as in PixelDifference, with the tolerance itself still accepted.
    auto near = [tolerance](Color32 p, Color32 q) {
        return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
    };
    std::size_t bad = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool ok = false;
            // Looks through the square around the same place in b and stops at the first match;
            // radius 0 compares like PixelDifference. The search runs from a to b, so swapping the
            // images can change the result: a lone dot in b on a plain ground goes unnoticed at
            // radius 1, while the same dot in a is counted.
            for (int dy = -radius; dy <= radius && !ok; ++dy)
                for (int dx = -radius; dx <= radius && !ok; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    // Neighbours outside the image are passed over, so a border pixel has fewer
                    // candidates.
                    if (nx < 0 || ny < 0 || nx >= a.width || ny >= a.height) continue;
                    ok = near(a.At(x, y), b.At(nx, ny));
                }
            bad += ok ? 0 : 1;
        }
    return static_cast<float>(bad) / static_cast<float>(a.pixels.size());
}

}  // namespace platform
