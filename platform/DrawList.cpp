/*
 * Keeps one frame's draw commands, works out which parts of the screen differ between two frames,
 * and turns a command with a material effect into a textured quad. A list is filled command by
 * command and emptied for the next frame; the emptied commands go to a spare pile from which later
 * ones take their storage. Comparing two frames goes from cheap to costly: frame settings, then a
 * hash per command, then the field-by-field check. Commands without a partner yield pixel boxes,
 * which are merged until a few separate rectangles remain. Baking draws a command into its own
 * buffer, apart from the frame.
 */
#include "platform/DrawList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/GraphicTexture.h"

#include "platform/GraphicMaterial.h"
#include "platform/SoftwareRenderer.h"

namespace platform {

// Goes by the vertices alone, so a vertex that no index uses still widens the box. Without
// vertices it is the zero rectangle at the origin.
Rect DrawCommand::Bounds() const {
    if (vertices.empty()) return {};
    // The minimums start at the largest float and the maximums at its negative, so the first
    // vertex replaces all four.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const auto& v : vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

RectInt DrawCommand::PixelBounds() const {
    if (vertices.empty() || indices.empty()) return {};
    const Rect b = Bounds();
    // Far outside any screen: as good as the screen's edge, and no overflow.
    auto pixel = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    // Rounds outwards, then adds the extra pixel: x from 10.2 to 19.5 gives x0 = 10 - 1 = 9 and x1
    // = 20 + 1 = 21, a width of 12.
    const int x0 = pixel(std::floor(b.x)) - 1, y0 = pixel(std::floor(b.y)) - 1;
    const int x1 = pixel(std::ceil(b.xMax())) + 1, y1 = pixel(std::ceil(b.yMax())) + 1;
    const RectInt box{x0, y0, x1 - x0, y1 - y0};
    return hasClip ? Intersect(box, clip) : box;
}

// The vertex counts are compared before the loop, which indexes both lists with i. Clip rectangles
// count only when both commands have one; a leftover rectangle means nothing while hasClip is
// false.
bool DrawCommand::DrawsSameAs(const DrawCommand& o) const {
    if (kind != o.kind || texture != o.texture || hasClip != o.hasClip || (hasClip && clip != o.clip) ||
        color != o.color || effect != o.effect || indices != o.indices || vertices.size() != o.vertices.size())
        return false;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const DrawVertex& a = vertices[i];
        const DrawVertex& b = o.vertices[i];
        if (a.position != b.position || a.color != b.color || a.uv != b.uv) return false;
    }
    return true;
}

namespace {

// Size, clear colour and camera passes: what a frame draws besides its commands.
bool SameFrame(const DrawList& x, const DrawList& y) {
    if (x.width != y.width || x.height != y.height || x.clearColor != y.clearColor ||
        x.cameraPasses.size() != y.cameraPasses.size())
        return false;
    for (std::size_t i = 0; i < x.cameraPasses.size(); ++i) {
        const CameraPass& a = x.cameraPasses[i];
        const CameraPass& b = y.cameraPasses[i];
        // The run's command positions count as well: a command inserted in front of a pass shifts
        // firstCommand, so the frames differ here even if the pass itself is unchanged. A new time
        // does the same.
        if (a.firstCommand != b.firstCommand || a.endCommand != b.endCommand || a.time != b.time ||
            a.effects.size() != b.effects.size())
            return false;
        for (std::size_t e = 0; e < a.effects.size(); ++e)
            if (a.effects[e].shader != b.effects[e].shader || a.effects[e].floats != b.effects[e].floats) return false;
    }
    return true;
}

}  // namespace

bool DrawList::DrawsSameAs(const DrawList& o) const {
    // Equal counts are needed before the loop may index both lists.
    if (commands_.size() != o.commands_.size() || !SameFrame(*this, o)) return false;
    for (std::size_t i = 0; i < commands_.size(); ++i)
        if (!commands_[i].DrawsSameAs(o.commands_[i])) return false;
    return true;
}

RectInt Intersect(const RectInt& a, const RectInt& b) {
    // Rectangles that lie apart give a negative difference, raised to 0: x 0..10 and 20..30 give
    // x0 = 20, x1 = 10, width 0. Rectangles that only touch share nothing either.
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {

bool IsEmpty(const RectInt& r) { return r.width <= 0 || r.height <= 0; }

// The smallest box around both, including pixels that belong to neither. It does not treat empty
// rectangles specially, so they must be filtered out first, as Regions::Add does.
RectInt Union(const RectInt& a, const RectInt& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.width, b.x + b.width) - x0, std::max(a.y + a.height, b.y + b.height) - y0};
}

// Multiplied in 64 bits because two int sides can exceed int: 50000 by 50000 is 2.5 billion.
std::int64_t Area(const RectInt& r) { return static_cast<std::int64_t>(r.width) * r.height; }

// A hash of what DrawCommand::DrawsSameAs compares: equal for commands that
// draw alike (unequal ones may share one; the comparison decides).
std::uint64_t DrawHash(const DrawCommand& c) {
    std::uint64_t h = 1469598103934665603ull;
    // Each value is folded into the running hash before the multiplication, so the order of the
    // values matters as well as their content.
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    auto bits = [](float f) { return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f)); };
    mix(static_cast<std::uint64_t>(c.kind));
    mix(reinterpret_cast<std::uintptr_t>(c.texture.get()));
    mix(bits(c.color.r) << 32 | bits(c.color.g));
    mix(bits(c.color.b) << 32 | bits(c.color.a));
    if (c.hasClip) {
        // Each half goes through a 32-bit unsigned type first; a negative x would otherwise extend
        // its sign bits over the half that holds y. The clip is left out without hasClip, matching
        // DrawsSameAs.
        mix(static_cast<std::uint32_t>(c.clip.x) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.clip.y)) << 32);
        mix(static_cast<std::uint32_t>(c.clip.width) |
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.clip.height)) << 32);
    }
    mix(std::hash<std::string>{}(c.effect));
    for (std::uint32_t i : c.indices) mix(i);
    for (const DrawVertex& v : c.vertices) {
        mix(bits(v.position.x) << 32 | bits(v.position.y));
        mix(bits(v.uv.x) << 32 | bits(v.uv.y));
        mix(std::bit_cast<std::uint32_t>(v.color));
    }
    return h;
}

// Rectangles that do not overlap, a few at most.
class Regions {
public:
    // Add may reach one more than this for a moment, then joins two rectangles before it returns.
    static constexpr std::size_t kMost = 8;

    // Keeps the rectangles disjoint: the new one swallows each stored one it overlaps and is
    // stored itself only when it meets none.
    void Add(RectInt r) {
        if (IsEmpty(r)) return;
        for (std::size_t i = 0; i < rects_.size();) {
            if (IsEmpty(Intersect(rects_[i], r))) {
                ++i;
                continue;
            }
            r = Union(r, rects_[i]);
            rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
            // The grown rectangle may now reach ones already passed over, so the search starts
            // again. It ends because each restart has removed a rectangle.
            i = 0;
        }
        rects_.push_back(r);
        if (rects_.size() <= kMost) return;
        // Too many: the two whose union adds the fewest pixels become one.
        std::size_t a = 0, b = 1;
        std::int64_t least = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                // Pixels the union covers beyond the two rectangles. For 10 by 10 squares at x = 0
                // and x = 20 the union is 30 by 10, so 300 - 100 - 100 = 100.
                const std::int64_t grown = Area(Union(rects_[i], rects_[j])) - Area(rects_[i]) - Area(rects_[j]);
                if (grown < least) {
                    least = grown;
                    a = i;
                    b = j;
                }
            }
        const RectInt joined = Union(rects_[a], rects_[b]);
        // b is larger than a, so it goes first; erasing a first would shift b to another index.
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(b));
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(a));
        // The union may overlap other rectangles, so it passes through Add again. Two were
        // removed, so the count cannot exceed kMost a second time.
        Add(joined);
    }
    const std::vector<RectInt>& Rects() const { return rects_; }

private:
    std::vector<RectInt> rects_;
};

}  // namespace

std::vector<RectInt> ChangedRegions(const DrawList& before, const DrawList& after,
                                    const std::function<bool(const DrawCommand&)>& drawnWhole) {
    const RectInt screen{0, 0, std::max(0, after.width), std::max(0, after.height)};
    if (IsEmpty(screen)) return {};
    // Commands are not matched one by one when the frame settings differ.
    if (!SameFrame(before, after)) return {screen};
    const auto& b = before.commands();
    const auto& a = after.commands();
    std::vector<std::uint64_t> hb(b.size()), ha(a.size());
    std::transform(b.begin(), b.end(), hb.begin(), DrawHash);
    std::transform(a.begin(), a.end(), ha.begin(), DrawHash);
    // The hash rejects most unlike pairs without walking their vertices; equal hashes still need
    // the full comparison, since different commands may share one.
    auto same = [&](std::size_t i, std::size_t j) { return hb[i] == ha[j] && b[i].DrawsSameAs(a[j]); };
    Regions regions;
    // Cut to the screen, so a command wholly off screen becomes empty and Add drops it.
    auto changed = [&](const DrawCommand& c) { regions.Add(Intersect(c.PixelBounds(), screen)); };
    // Commands both draw alike are matched in order; where they part, the
    // nearest place they meet again within a look-ahead is taken: commands
    // added (or removed) in between, else one command changed in place.
    constexpr std::size_t kLookAhead = 64;
    // i walks the old commands and j the new ones; each step advances at least one of them, so the
    // loop ends.
    std::size_t i = 0, j = 0;
    while (i < b.size() && j < a.size()) {
        if (same(i, j)) {
            ++i;
            ++j;
            continue;
        }
        // Old A B C against new A X B C parts at B and X. Old B is found one place further in the
        // new list, so added = 1, only X is marked, and B and C match again. Zero means nothing
        // was found.
        std::size_t added = 0, removed = 0;
        for (std::size_t k = 1; k <= kLookAhead && j + k < a.size() && added == 0; ++k)
            if (same(i, j + k)) added = k;
        for (std::size_t k = 1; k <= kLookAhead && i + k < b.size() && removed == 0; ++k)
            if (same(i + k, j)) removed = k;
        // The shorter skip wins, and a tie counts as added. For a swap, old A B and new B A, the
        // new B is marked, A matches, and the old B is marked as a leftover, so the change of
        // order is not lost.
        if (added != 0 && (removed == 0 || added <= removed)) {
            for (; added > 0; --added) changed(a[j++]);
        } else if (removed != 0) {
            for (; removed > 0; --removed) changed(b[i++]);
        } else {
            // No meeting point within reach: both boxes are marked, since the old pixels must go
            // and the new ones appear.
            changed(b[i++]);
            changed(a[j++]);
        }
    }
    // What is left of either list has no partner. At most one of these two loops runs.
    for (; i < b.size(); ++i) changed(b[i]);
    for (; j < a.size(); ++j) changed(a[j]);
    // Commands the renderer draws only whole widen the region they reach into.
    if (drawnWhole && !regions.Rects().empty()) {
        // Widening one region can make it touch another command, so the walk repeats until nothing
        // grows. It ends because a command once added stays inside a region, and regions only
        // grow.
        for (bool grew = true; grew;) {
            grew = false;
            for (const DrawCommand& c : a) {
                const RectInt r = Intersect(c.PixelBounds(), screen);
                if (IsEmpty(r)) continue;
                for (const RectInt& region : regions.Rects()) {
                    const RectInt shared = Intersect(r, region);
                    // Commands outside the region or wholly inside it need no widening, and
                    // drawnWhole is asked only about those that are partly in.
                    if (IsEmpty(shared) || shared == r || !drawnWhole(c)) continue;
                    regions.Add(r);
                    grew = true;
                    // Add changes the vector this loop walks, so the loop must be left at once.
                    break;
                }
            }
        }
    }
    return regions.Rects();
}

void DrawList::Clear() {
    // Those the last filling did not take back go: at most one frame's kept.
    recycled_.commands.clear();
    // Each command is moved, not copied, so its vertex, index and string storage goes along. Size
    // and clear colour are left as they were.
    for (DrawCommand& c : commands_) {
        // What a command points at is let go now; only its storage stays.
        c.texture.reset();
        c.source = nullptr;
        recycled_.commands.push_back(std::move(c));
    }
    commands_.clear();
    cameraPasses.clear();
}

DrawCommand DrawList::Recycle() {
    // With no spare command left, a fresh one is returned, so callers need not know whether any
    // remain.
    if (recycled_.commands.empty()) return {};
    DrawCommand c = std::move(recycled_.commands.back());
    recycled_.commands.pop_back();
    // Resets every field except texture and source, which Clear() has already let go. A field
    // added to DrawCommand must be reset in one of the two places, or the next frame inherits its
    // old value.
    c.kind = DrawKind::Quad;
    c.object.clear();
    c.vertices.clear();
    c.indices.clear();
    c.hasClip = false;
    c.clip = {};
    c.color = Color::White();
    c.text.clear();
    c.effect.clear();
    return c;
}

void DrawList::Add(DrawCommand command) { commands_.push_back(std::move(command)); }

const DrawCommand* DrawList::Find(const std::string& object) const {
    for (const auto& c : commands_)
        if (c.object == object) return &c;
    return nullptr;
}

int DrawList::Count(DrawKind kind) const {
    return static_cast<int>(std::count_if(commands_.begin(), commands_.end(), [&](const auto& c) { return c.kind == kind; }));
}

namespace {

// Blurs in two passes, rows into tmp and columns back into img, so a pixel costs 2 * (2 * radius +
// 1) samples instead of the square of that width.
void BoxBlur(PixelBuffer& img, int radius) {
    if (radius <= 0) return;
    std::vector<Color32> tmp(img.pixels.size());
    auto pass = [&](const std::vector<Color32>& src, std::vector<Color32>& dst, bool horizontal) {
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                int r = 0, g = 0, b = 0, a = 0, n = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int sx = horizontal ? x + k : x, sy = horizontal ? y : y + k;
                    // Samples beyond the image are skipped and not counted in n, so the border
                    // does not fade towards transparent.
                    if (sx < 0 || sy < 0 || sx >= img.width || sy >= img.height) continue;
                    const Color32& p = src[static_cast<std::size_t>(sy) * img.width + sx];
                    // Premultiplied sums so that transparent pixels add no colour.
                    r += p.r * p.a; g += p.g * p.a; b += p.b * p.a; a += p.a; ++n;
                }
                Color32 o{};
                // Colour is divided by the alpha sum, alpha by the sample count. One opaque red
                // pixel beside two clear ones gives r = 65025 / 255 = 255 and a = 255 / 3 = 85:
                // still pure red, only fainter. With a sum of 0 the pixel stays clear, which also
                // avoids dividing by zero.
                if (a > 0) {
                    o.r = static_cast<std::uint8_t>(r / a);
                    o.g = static_cast<std::uint8_t>(g / a);
                    o.b = static_cast<std::uint8_t>(b / a);
                    o.a = static_cast<std::uint8_t>(a / n);
                }
                dst[static_cast<std::size_t>(y) * img.width + x] = o;
            }
        }
    };
    pass(img.pixels, tmp, true);
    pass(tmp, img.pixels, false);
}

}  // namespace

void BakeMaterialEffect(DrawCommand& command, const Material& material, Rect graphicRect) {
    if (material.effect == MaterialEffect::None || command.vertices.empty()) return;
    int radius = material.effect == MaterialEffect::Blur
                     ? std::clamp(static_cast<int>(std::lround(material.GetFloat("_Radius"))), 0, 32)
                     : 0;
    // The box grows by the radius on each side to leave room for the blur to spread, then is cut
    // to the clip.
    Rect b = command.Bounds();
    int x0 = static_cast<int>(std::floor(b.x)) - radius, y0 = static_cast<int>(std::floor(b.y)) - radius;
    int x1 = static_cast<int>(std::ceil(b.xMax())) + radius, y1 = static_cast<int>(std::ceil(b.yMax())) + radius;
    if (command.hasClip) {
        x0 = std::max(x0, command.clip.x);
        y0 = std::max(y0, command.clip.y);
        x1 = std::min(x1, command.clip.x + command.clip.width);
        y1 = std::min(y1, command.clip.y + command.clip.height);
    }
    int w = x1 - x0, h = y1 - y0;
    // An empty box or one above 16 * 1024 * 1024 pixels leaves the command as it was, without the
    // effect. The product is taken in long long so that it cannot overflow before the test.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 16LL * 1024 * 1024) return;
    PixelBuffer local;
    local.width = w;
    local.height = h;
    local.pixels.assign(static_cast<std::size_t>(w) * h, Color32{});
    // Render the command without blending against anything: into transparency.
    DrawCommand plain = command;
    // The buffer is already cut to the clip, and its origin is passed to Draw as x0, y0.
    plain.hasClip = false;
    SoftwareRenderer::Draw(local, plain, {static_cast<float>(x0), static_cast<float>(y0)});
    if (radius > 0) BoxBlur(local, radius);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Takes the pixel's centre and turns y upwards: with a rectangle at y = 100 and height
            // 50, row 112 has its centre at 112.5 and gives 1 - 12.5 / 50 = 0.75. Pixels in the
            // blur margin can fall outside 0 to 1.
            Vector2 sp{static_cast<float>(x0 + x) + 0.5f, static_cast<float>(y0 + y) + 0.5f};
            Vector2 n{graphicRect.width > 0 ? (sp.x - graphicRect.x) / graphicRect.width : 0.0f,
                      graphicRect.height > 0 ? 1.0f - (sp.y - graphicRect.y) / graphicRect.height : 0.0f};
            Color32& p = local.pixels[static_cast<std::size_t>(y) * w + x];
            p = ApplyMaterialPixel(material, p, n);
        }
    }
    auto tex = MakeTexture(w, h);
    // Relies on the texture holding four bytes for each pixel, in the same row order as the
    // buffer.
    std::memcpy(tex->rgba.data(), local.pixels.data(), local.pixels.size() * 4);
    float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0), fx1 = static_cast<float>(x1),
          fy1 = static_cast<float>(y1);
    command.texture = tex;
    // One texel per screen pixel, white so the baked colours are not tinted again by the vertices.
    // Kind, object, clip and source stay, so Find and Count still see the command as before.
    command.vertices = {{{fx0, fy0}, {255, 255, 255, 255}, {0, 0}},
                        {{fx1, fy0}, {255, 255, 255, 255}, {1, 0}},
                        {{fx1, fy1}, {255, 255, 255, 255}, {1, 1}},
                        {{fx0, fy1}, {255, 255, 255, 255}, {0, 1}}};
    command.indices = {0, 1, 2, 2, 3, 0};
    // Never empty, since an empty name means that no effect was applied.
    command.effect = material.Name().empty() ? "effect" : material.Name();
}

}  // namespace platform
