/*
 * Turns a draw list into window pixels by one of two paths. On SDL's software renderer, with no
 * camera passes and a list of the output's size, DrawOwn composes the frame in pixels_ on the
 * processor, repaints only the changed regions and copies those to the window; otherwise, or when
 * that fails, DrawWhole issues SDL calls for the whole list. Both paths rely on BuildCopies to
 * recognise quads that are plain rectangle copies. isFrameCurrent_ and lastDrawn_ say what pixels_
 * holds, while unpresented_ and presentWhole_ gather what Present still has to send. Present draws
 * first and then sends either those regions or the whole surface.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <functional>

#include "platform/Log.h"
#include "platform/TexturedQuad.h"
#include "platform/sdl/SdlCameraPass.h"

namespace platform {

namespace {

// The pixels of the texture's rectangle `r` for linear filtering: a fully
// transparent texel takes the mean colour of its visible neighbours (its
// alpha stays 0), so that straight-alpha filtering draws no dark fringe where
// a picture meets its transparent surround, like the software renderer's
// premultiplied filter. Neighbours outside `r` count, so a rectangle's texels
// are those of the whole texture's.
std::vector<std::uint8_t> BleedIntoTransparent(const Texture& t, SDL_Rect r) {
    const int w = t.width, h = t.height;
    // Reads come from the texture and never from `out`, so a filled texel is no neighbour to the
    // next one and colour spreads by one texel only.
    auto at = [&](int x, int y) { return &t.rgba[(static_cast<std::size_t>(y) * w + x) * 4]; };
    std::vector<std::uint8_t> out(static_cast<std::size_t>(r.w) * r.h * 4);
    for (int y = r.y; y < r.y + r.h; ++y) {
        std::copy_n(at(r.x, y), static_cast<std::size_t>(r.w) * 4, &out[static_cast<std::size_t>(y - r.y) * r.w * 4]);
        for (int x = r.x; x < r.x + r.w; ++x) {
            if (at(x, y)[3] != 0) continue;
            // The mean is weighted by alpha: neighbours with red 200 at alpha 255 and red 100 at
            // alpha 51 give (51000 + 5100) / 306 = 183. Eight neighbours sum to at most 8 * 255 *
            // 255, well inside an int.
            int red = 0, green = 0, blue = 0, weight = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const std::uint8_t* p = at(nx, ny);
                    red += p[0] * p[3];
                    green += p[1] * p[3];
                    blue += p[2] * p[3];
                    weight += p[3];
                }
            // With no visible neighbour the texel keeps its own colour, and the division below
            // would be by zero.
            if (weight == 0) continue;
            std::uint8_t* o = &out[(static_cast<std::size_t>(y - r.y) * r.w + (x - r.x)) * 4];
            o[0] = static_cast<std::uint8_t>(red / weight);
            o[1] = static_cast<std::uint8_t>(green / weight);
            o[2] = static_cast<std::uint8_t>(blue / weight);
        }
    }
    return out;
}

// The first pixel whose centre lies at or right of (below) an edge: the
// pixels a triangle's fill covers.
int PixelEdge(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

// A texture coordinate as a whole texel (a copy reads whole texels).
bool WholeTexel(float uv, int size, int& texel) {
    // A coordinate of 0.25 on 64 texels gives 16 and passes; one that lands on 16.25 is refused.
    // `texel` is written in both cases, so it means something only when the result is true.
    const float t = uv * static_cast<float>(size);
    texel = static_cast<int>(std::lround(t));
    return std::fabs(t - static_cast<float>(texel)) < 0.01f;
}

// Kept scaled pictures: dropped after this many frames unused, and beyond
// this many bytes, oldest first (a full board's tiles take well under 1 MB).
constexpr std::uint64_t kScaledKeepFrames = 120;
constexpr std::size_t kScaledBytesMost = 16u << 20;

}  // namespace

// One axis-aligned quad as a rectangle copy: source in texels, target in pixels. An untextured
// quad has its source equal to its target, so it never counts as scaled; a target without width or
// height draws nothing.
struct SdlRenderer::Copy {
    SDL_Rect source;
    SDL_Rect target;
    Color32 color;
    bool Scaled() const { return source.w != target.w || source.h != target.h; }
};

// Multiplying before each xor makes the order of the fields count, so x and y swapped normally
// hash differently.
std::size_t SdlRenderer::ScaledKeyHash::operator()(const ScaledKey& k) const {
    std::size_t h = std::hash<const void*>{}(k.texture);
    for (int v : {k.x, k.y, k.w, k.h, k.width, k.height}) h = h * 1000003u ^ std::hash<int>{}(v);
    h = h * 1000003u ^ std::hash<std::uint32_t>{}(k.color);
    return h;
}

// A null renderer or a failed query leaves software_ false, which rules out DrawOwn and the
// rectangle copies. `info` is read only after the query has filled it.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The renderer is not destroyed here, but it must still be alive: SDL frees a renderer's textures
// along with it, and these calls would then act on freed ones.
SdlRenderer::~SdlRenderer() {
    cameraPass_.reset();
    for (auto& [key, c] : cache_)
        if (c.texture) SDL_DestroyTexture(c.texture);
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
}

// Finds or uploads the SDL texture of a picture; null for a missing or empty one or when SDL can't
// make it. `linear` matters only at the upload, since a hit returns the texture as it was made.
// The cache owns the result, which lasts until a Draw that does not use it ends.
SDL_Texture* SdlRenderer::TextureFor(const std::shared_ptr<const Texture>& texture, bool linear) {
    if (!texture || texture->width <= 0 || texture->height <= 0) return nullptr;
    // A live entry under this address is this texture: no other can sit
    // there while it lives.
    auto it = cache_.find(texture.get());
    if (it != cache_.end()) {
        if (!it->second.source.expired()) {
            it->second.used = true;
            return it->second.texture;
        }
        // The picture that was uploaded is gone and another now sits at its address, so the old
        // pixels must not be shown for it.
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        cache_.erase(it);
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, texture->width,
                                       texture->height);
    // A failure is not cached, so the next command with this picture tries again.
    if (!t) return nullptr;
    if (linear) {
        std::vector<std::uint8_t> bled = BleedIntoTransparent(*texture, {0, 0, texture->width, texture->height});
        SDL_UpdateTexture(t, nullptr, bled.data(), texture->width * 4);
    } else {
        SDL_UpdateTexture(t, nullptr, texture->rgba.data(), texture->width * 4);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Pictures are scaled: filtered; labels are drawn at their size: nearest texels.
    SDL_SetTextureScaleMode(t, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Entered as used, or the sweep at the end of this Draw would drop it at once.
    cache_.emplace(texture.get(), CachedTexture{texture, t, true});
    return t;
}

// Returns the picture already stretched and tinted, making it on first use. Null means it is too
// large or SDL failed, and the caller has to draw the copy another way. The pointer is into
// scaled_ and holds until the entry is dropped, at the earliest at the end of this Draw.
const SdlRenderer::ScaledPicture* SdlRenderer::ScaledFor(const std::shared_ptr<const Texture>& texture,
                                                         const Copy& copy) {
    const SDL_Rect& from = copy.source;
    const Color32 c = copy.color;
    // The target's size is in the key but its position is not, so a picture that only moves or is
    // clipped differently is found again. A different tint or size makes a new entry.
    const ScaledKey key{texture.get(), from.x, from.y, from.w, from.h, copy.target.w, copy.target.h,
                        static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
                            static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.a) << 24};
    auto it = scaled_.find(key);
    if (it != scaled_.end()) {
        if (!it->second.source.expired()) {
            it->second.lastFrame = frame_;
            return &it->second;
        }
        // scaledBytes_ has to follow each removal, because the limit on kept pictures is judged by
        // it alone.
        scaledBytes_ -= it->second.Bytes();
        scaled_.erase(it);
    }
    // A picture larger than all kept ones may take is drawn by the headless
    // renderer inside the changed region instead.
    if (static_cast<std::size_t>(copy.target.w) * static_cast<std::size_t>(copy.target.h) * sizeof(Color32) >
        kScaledBytesMost)
        return nullptr;
    // What SDL's software renderer does for a scaled copy of a blended
    // texture, once: the texels stretched linearly into a picture of the
    // target's size, then their colour modulated by the copy's colour.
    std::vector<std::uint8_t> texels = BleedIntoTransparent(*texture, from);
    ScaledPicture picture;
    picture.source = texture;
    picture.width = copy.target.w;
    picture.height = copy.target.h;
    picture.lastFrame = frame_;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    // Both surfaces wrap the vectors' memory without copying it, so the stretch writes straight
    // into picture.pixels and freeing the surfaces leaves the pixels in place. The vectors must
    // not be resized while the surfaces exist.
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(texels.data(), from.w, from.h, 32, from.w * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                                             picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    const bool ok = source && scaled && SDL_SoftStretchLinear(source, nullptr, scaled, nullptr) == 0;
    SDL_FreeSurface(scaled);
    SDL_FreeSurface(source);
    if (!ok) return nullptr;
    // Modulating by 255 changes nothing (p * 255 / 255 = p), so white copies skip the step. A tint
    // of 128 turns 200 into 200 * 128 / 255 = 100.
    const bool tinted = !(c == Color32{255, 255, 255, 255});
    using Run = ScaledPicture::Run;
    picture.rowRuns.reserve(static_cast<std::size_t>(picture.height) + 1);
    for (int y = 0; y < picture.height; ++y) {
        // rowRuns[y] is the index of row y's first run, and the next entry is where the row ends.
        picture.rowRuns.push_back(static_cast<std::uint32_t>(picture.runs.size()));
        Color32* row = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
        for (int x = 0; x < picture.width; ++x) {
            Color32& p = row[x];
            if (tinted) {
                p.r = static_cast<std::uint8_t>(p.r * c.r / 255);
                p.g = static_cast<std::uint8_t>(p.g * c.g / 255);
                p.b = static_cast<std::uint8_t>(p.b * c.b / 255);
                p.a = static_cast<std::uint8_t>(p.a * c.a / 255);
            }
            // Clear pixels are left, opaque ones copied, the rest blended.
            const Run::Kind kind = p.a == 0 ? Run::Clear : p.a == 255 ? Run::Opaque : Run::Blended;
            // Neighbouring pixels of one kind share a run: alphas 0, 0, 255, 128 give Clear [0,
            // 2), Opaque [2, 3) and Blended [3, 4). The test for x > 0 keeps a run from continuing
            // out of the row above.
            if (x > 0 && picture.runs.back().kind == kind) picture.runs.back().end = x + 1;
            else picture.runs.push_back({x, x + 1, kind});
        }
    }
    // One closing entry, so that the last row also finds its end at rowRuns[y + 1].
    picture.rowRuns.push_back(static_cast<std::uint32_t>(picture.runs.size()));
    // Counted before the move below, which empties `picture`.
    scaledBytes_ += picture.Bytes();
    return &scaled_.insert_or_assign(key, std::move(picture)).first->second;
}

// Draws `count` pixels of the picture's row y from column x on; `to` is where column x lands. x
// and y are in the picture's own coordinates, and y must be one of its rows.
void SdlRenderer::ScaledPicture::DrawRow(Color32* to, int x, int y, int count) const {
    const Color32* from = &pixels[static_cast<std::size_t>(y) * width];
    const int last = x + count;
    for (std::uint32_t i = rowRuns[static_cast<std::size_t>(y)]; i < rowRuns[static_cast<std::size_t>(y) + 1]; ++i) {
        const Run& run = runs[i];
        if (run.end <= x) continue;
        if (run.begin >= last) break;
        // The run is cut to the wanted columns: for x = 3 and count = 5, a run [0, 4) leaves [3,
        // 4), one pixel written at to + 0.
        const int begin = std::max(run.begin, x), end = std::min(run.end, last);
        if (run.kind == Run::Opaque) std::copy(from + begin, from + end, to + (begin - x));
        else if (run.kind == Run::Blended) BlendPixels(to + (begin - x), from + begin, end - begin);
    }
}

// Runs after the drawing, since it may drop even pictures used in this frame when they alone
// exceed the limit.
void SdlRenderer::DropUnusedScaled() {
    std::erase_if(scaled_, [this](const auto& entry) {
        const ScaledPicture& s = entry.second;
        if (!s.source.expired() && frame_ - s.lastFrame <= kScaledKeepFrames) return false;
        scaledBytes_ -= s.Bytes();
        return true;
    });
    if (scaledBytes_ <= kScaledBytesMost) return;
    // Iterators are sorted instead of the entries; erasing one entry leaves the iterators to the
    // others valid.
    std::vector<decltype(scaled_)::iterator> byAge;
    for (auto it = scaled_.begin(); it != scaled_.end(); ++it) byAge.push_back(it);
    std::sort(byAge.begin(), byAge.end(), [](auto a, auto b) { return a->second.lastFrame < b->second.lastFrame; });
    for (auto it : byAge) {
        if (scaledBytes_ <= kScaledBytesMost) break;
        scaledBytes_ -= it->second.Bytes();
        scaled_.erase(it);
    }
}

// Keeps pixels_ and the streaming texture at one size. After a failure frameTexture_ is null, so
// the next call tries again even at the same size.
SDL_Texture* SdlRenderer::FrameTextureFor(int width, int height) {
    if (frameTexture_ && width == pixels_.width && height == pixels_.height) return frameTexture_;
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    // The new pixels are blank, so the next frame must be drawn whole and not as a difference from
    // the last one.
    isFrameCurrent_ = false;
    pixels_.width = width;
    pixels_.height = height;
    pixels_.pixels.assign(static_cast<std::size_t>(width) * height, Color32{});
    // The window's own pixel format: the frame's copy onto the window is a plain copy.
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    const Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    // An unknown, palette or under-24-bit window format falls back to ARGB8888, which Upload
    // writes by its fast path.
    frameFormat_ = format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format) || SDL_BITSPERPIXEL(format) < 24
                       ? Uint32{SDL_PIXELFORMAT_ARGB8888}
                       : format;
    frameTexture_ = SDL_CreateTexture(renderer_, frameFormat_, SDL_TEXTUREACCESS_STREAMING, width, height);
    // The frame replaces what lies below it; its alpha must play no part in the copy.
    if (frameTexture_) SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
    return frameTexture_;
}

// Copies one region of pixels_ into the frame texture. The region must lie inside the frame, since
// the source address is computed from it unchecked.
bool SdlRenderer::Upload(const RectInt& region) {
    const SDL_Rect r{region.x, region.y, region.width, region.height};
    void* out = nullptr;
    int pitch = 0;
    // The locked memory starts at the region's own first pixel and can't be relied on to hold the
    // old pixels, so each pixel of the region is written. Its pitch is in bytes and may exceed the
    // region's width.
    if (SDL_LockTexture(frameTexture_, &r, &out, &pitch) != 0) return false;
    const Color32* from = &pixels_.pixels[static_cast<std::size_t>(r.y) * pixels_.width + r.x];
    const int fromPitch = pixels_.width * static_cast<int>(sizeof(Color32));
    bool ok = true;
    if (frameFormat_ == SDL_PIXELFORMAT_RGB888 || frameFormat_ == SDL_PIXELFORMAT_ARGB8888) {
        // 0xAARRGGBB words from R, G, B, A bytes: on a little-endian machine
        // the bytes read as 0xAABBGGRR, red and blue swapped.
        for (int y = 0; y < r.h; ++y) {
            const Color32* p = from + static_cast<std::size_t>(y) * pixels_.width;
            std::uint32_t* q = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out) + static_cast<std::ptrdiff_t>(y) * pitch);
            if constexpr (std::endian::native == std::endian::little) {
                for (int x = 0; x < r.w; ++x) {
                    std::uint32_t w;
                    std::memcpy(&w, &p[x], sizeof w);
                    // Alpha and green stay, the outer two bytes trade places: R 11, G 22, B 33, A
                    // FF (hex) reads as 0xFF332211 and becomes 0xFF112233.
                    q[x] = (w & 0xFF00FF00u) | (w >> 16 & 0xFFu) | (w & 0xFFu) << 16;
                }
            } else {
                for (int x = 0; x < r.w; ++x)
                    q[x] = static_cast<std::uint32_t>(p[x].a) << 24 | static_cast<std::uint32_t>(p[x].r) << 16 |
                           static_cast<std::uint32_t>(p[x].g) << 8 | p[x].b;
            }
        }
    } else {
        ok = SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGBA32, from, fromPitch, frameFormat_, out, pitch) == 0;
    }
    // Unlocked after a failed conversion too, or the texture would stay locked for the copy and
    // for later frames.
    SDL_UnlockTexture(frameTexture_);
    return ok;
}

// Draws the list without showing it. The marks are cleared before the drawing and swept after it,
// so a texture survives exactly when this frame used it.
void SdlRenderer::Draw(const DrawList& list) {
    ++frame_;
    for (auto& [key, c] : cache_) c.used = false;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // A list made for another size can't be compared with or placed in pixels_ one to one, and
    // camera passes need SDL's render targets.
    const bool own = software_ && drawOwnPixels && list.cameraPasses.empty() && list.width == width &&
                     list.height == height && width > 0 && height > 0;
    if (!own || !DrawOwn(list, width, height)) {
        DrawWhole(list);
        drawnRegions_ = {RectInt{0, 0, width, height}};
        // The window now shows a frame that pixels_ does not hold, so the next DrawOwn must start
        // from the whole screen.
        isFrameCurrent_ = false;
        lastDrawn_.Clear();
        presentWhole_ = true;
    } else {
        // Regions add up until Present sends them, so several draws before one Present lose none.
        unpresented_.insert(unpresented_.end(), drawnRegions_.begin(), drawnRegions_.end());
    }
    // Textures nobody drew this frame go.
    std::erase_if(cache_, [](const auto& entry) {
        // DrawOwn never asks for these textures, so a frame drawn that way empties the cache and a
        // later DrawWhole uploads again.
        const CachedTexture& c = entry.second;
        if (c.used && !c.source.expired()) return false;
        if (c.texture) SDL_DestroyTexture(c.texture);
        return true;
    });
    DropUnusedScaled();
}

// Composes the frame in pixels_ and copies the changed regions to the window. False makes Draw
// repeat the frame through DrawWhole.
bool SdlRenderer::DrawOwn(const DrawList& list, int width, int height) {
    SDL_Texture* texture = FrameTextureFor(width, height);
    if (!texture) return false;
    // Only where this list draws otherwise than the one the frame holds:
    // every command here draws each of its pixels alike whatever part of it is drawn.
    const RectInt screen{0, 0, width, height};
    drawnRegions_ = isFrameCurrent_ && drawChangedOnly ? ChangedRegions(lastDrawn_, list) : std::vector<RectInt>{screen};
    Color32 clear = list.clearColor.ToColor32();
    // The background is opaque whatever alpha the list gives, so pictures blend onto solid pixels.
    clear.a = 255;
    for (const RectInt& region : drawnRegions_) {
        // A region is rebuilt from the background with the commands in list order; blending onto
        // last frame's pixels would count translucent pictures twice.
        for (int y = region.y; y < region.y + region.height; ++y)
            std::fill_n(&pixels_.pixels[static_cast<std::size_t>(y) * width + region.x], region.width, clear);
        for (const DrawCommand& cmd : list.commands()) {
            const RectInt limit = Intersect(cmd.hasClip ? Intersect(cmd.clip, region) : region, cmd.PixelBounds());
            if (limit.width > 0 && limit.height > 0) DrawOwnCommand(cmd, limit);
        }
    }
    // All uploads come before the first copy, so a failure leaves the window untouched by this
    // path.
    for (const RectInt& region : drawnRegions_)
        if (!Upload(region)) {
            Log::Error("SdlRenderer", "DrawOwn", "the frame could not be copied to the window: " +
                       std::string(SDL_GetError()));
            isFrameCurrent_ = false;
            return false;
        }
    // The window surface holds the frame before outside the regions.
    SDL_RenderSetClipRect(renderer_, nullptr);
    for (const RectInt& region : drawnRegions_) {
        const SDL_Rect r{region.x, region.y, region.width, region.height};
        SDL_RenderCopy(renderer_, texture, &r, &r);
    }
    // Stored only after success: lastDrawn_ has to describe exactly what pixels_ and the window
    // surface hold, or the next comparison would miss changes.
    lastDrawn_ = list;
    isFrameCurrent_ = true;
    return true;
}

// Draws one command into pixels_, inside `limit` only. The limit must lie within the frame,
// because the row pointers below are not checked again.
void SdlRenderer::DrawOwnCommand(const DrawCommand& cmd, const RectInt& limit) {
    if (cmd.indices.empty() || cmd.vertices.empty()) return;
    const Texture* texture = cmd.texture.get();
    // A texture whose pixel array is shorter than width * height * 4 is kept away from the direct
    // texel reads below.
    const bool usable = !texture || (texture->width > 0 && texture->height > 0 &&
                                     texture->rgba.size() >= static_cast<std::size_t>(texture->width) * texture->height * 4);
    const bool linear = cmd.kind != DrawKind::Text;
    // Quads the renderer would draw alike as copies: fills, unscaled texels
    // and (pictures) kept scaled ones; the rest by the headless renderer.
    if (!usable || !BuildCopies(cmd, texture != nullptr) ||
        std::any_of(copies_.begin(), copies_.end(), [&](const Copy& c) { return c.Scaled() && texture && !linear; })) {
        // DrawTexturedQuad gets the first try, and the general triangle drawing takes what it
        // declines.
        if (!usable || !DrawTexturedQuad(pixels_, cmd, limit))
            SoftwareRenderer::DrawPart(pixels_, cmd, limit);
        return;
    }
    const int width = pixels_.width;
    for (const Copy& c : copies_) {
        if (c.target.w <= 0 || c.target.h <= 0 || c.color.a == 0) continue;
        const RectInt to = Intersect({c.target.x, c.target.y, c.target.w, c.target.h}, limit);
        if (to.width <= 0 || to.height <= 0) continue;
        Color32* row = &pixels_.pixels[static_cast<std::size_t>(to.y) * width + to.x];
        // How far the visible part starts inside the copy: a target at x = 10 cut at 25 gives dx =
        // 15, so reading starts 15 columns in.
        const int dx = to.x - c.target.x, dy = to.y - c.target.y;
        if (!texture) {
            for (int y = 0; y < to.height; ++y, row += width) FillPixels(row, to.width, c.color);
        } else if (!c.Scaled()) {
            const std::uint8_t* texels = &texture->rgba[(static_cast<std::size_t>(c.source.y + dy) * texture->width +
                                                         static_cast<std::size_t>(c.source.x + dx)) * 4];
            // Rows step by the whole texture's width, not the source rectangle's, since the
            // rectangle may be a part of a larger picture.
            const std::size_t texelPitch = static_cast<std::size_t>(texture->width) * 4;
            for (int y = 0; y < to.height; ++y, row += width, texels += texelPitch)
                BlendTexels(row, texels, to.width, c.color);
        } else if (const ScaledPicture* picture = ScaledFor(cmd.texture, c)) {
            for (int y = 0; y < to.height; ++y, row += width) picture->DrawRow(row, dx, dy + y, to.width);
        } else {
            SoftwareRenderer::DrawPart(pixels_, cmd, to);
        }
    }
}

void SdlRenderer::DrawWhole(const DrawList& list) {
    Color32 clear = list.clearColor.ToColor32();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    // Runs of commands with a camera pass go through platform/sdl/SdlCameraPass.
    const auto& commands = list.commands();
    // Passes are taken in ascending order of their first command. With ten commands and a pass
    // over [3, 7), commands 0 to 2 are drawn singly, 3 to 6 through the pass and 7 to 9 singly
    // again.
    const auto& passes = list.cameraPasses;
    std::size_t next = 0;
    for (std::size_t i = 0; i < commands.size();) {
        while (next < passes.size() && passes[next].firstCommand < i) ++next;
        // A pass whose range is empty or runs beyond the list is passed over, and its commands are
        // drawn without effects.
        if (next < passes.size() && passes[next].firstCommand == i && passes[next].endCommand > i &&
            passes[next].endCommand <= commands.size()) {
            if (!cameraPass_) cameraPass_ = std::make_unique<SdlCameraPass>(renderer_);
            cameraPass_->Draw(list, passes[next], [this](const DrawCommand& cmd) { DrawOne(cmd, nullptr); });
            i = passes[next++].endCommand;
            continue;
        }
        DrawOne(commands[i++], nullptr);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Splits a command into rectangle copies in copies_, all or nothing: one quad that does not fit
// refuses the command. copies_ is shared scratch space, valid until the next call and not to be
// read after false.
bool SdlRenderer::BuildCopies(const DrawCommand& cmd, bool textured) {
    const auto& v = cmd.vertices;
    const auto& idx = cmd.indices;
    if (idx.size() % 6 != 0) return false;
    const int tw = cmd.texture ? cmd.texture->width : 0, th = cmd.texture ? cmd.texture->height : 0;
    copies_.clear();
    for (std::size_t q = 0; q < idx.size(); q += 6) {
        // Two triangles sharing a diagonal of four corners.
        std::uint32_t a[3] = {idx[q], idx[q + 1], idx[q + 2]}, b[3] = {idx[q + 3], idx[q + 4], idx[q + 5]};
        std::uint32_t corner[4];
        int count = 0, shared = 0;
        for (std::uint32_t i : a) corner[count++] = i;
        // For indices 0, 1, 2, 2, 3, 0 the first triangle gives corners 0, 1, 2; the second shares
        // 2 and 0 and adds 3, making four corners and two shared.
        for (std::uint32_t i : b) {
            if (i == a[0] || i == a[1] || i == a[2]) ++shared;
            else if (count < 4) corner[count++] = i;
        }
        if (count != 4 || shared != 2 || a[0] == a[1] || a[1] == a[2] || a[0] == a[2]) return false;
        for (std::uint32_t i : corner)
            if (i >= v.size()) return false;
        const DrawVertex& first = v[corner[0]];
        float x0 = first.position.x, x1 = x0, y0 = first.position.y, y1 = y0;
        for (std::uint32_t i : corner) {
            x0 = std::min(x0, v[i].position.x);
            x1 = std::max(x1, v[i].position.x);
            y0 = std::min(y0, v[i].position.y);
            y1 = std::max(y1, v[i].position.y);
        }
        // Every corner on the rectangle's corners, one colour, and texture
        // coordinates that grow with x and y from whole texels.
        float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        int xs = 0, ys = 0;
        for (std::uint32_t i : corner) {
            const DrawVertex& p = v[i];
            // The comparison is exact on purpose: the bounds are copies of these very values, so
            // an upright rectangle matches and a rotated one does not.
            const bool left = p.position.x == x0, top = p.position.y == y0;
            if ((!left && p.position.x != x1) || (!top && p.position.y != y1) || !(p.color == first.color)) return false;
            // Bit 1 marks a left (top) corner and bit 2 a right (bottom) one. Only 3 means both
            // sides were seen, so a quad without width or height is refused.
            xs |= left ? 1 : 2;
            ys |= top ? 1 : 2;
            (left ? u0 : u1) = p.uv.x;
            (top ? v0 : v1) = p.uv.y;
        }
        if (xs != 3 || ys != 3) return false;
        // A second round, because u0 to v1 are complete only after the first. It refuses
        // coordinates that differ along one edge, as a turned or skewed picture has.
        for (std::uint32_t i : corner) {
            const DrawVertex& p = v[i];
            if (p.uv.x != (p.position.x == x0 ? u0 : u1) || p.uv.y != (p.position.y == y0 ? v0 : v1)) return false;
        }
        Copy c;
        c.color = first.color;
        // Edges at 10.2 and 20.7 become 10 and 21, so the copy covers pixels 10 to 20, those whose
        // centres lie between the edges.
        c.target = {PixelEdge(x0), PixelEdge(y0), 0, 0};
        c.target.w = PixelEdge(x1) - c.target.x;
        c.target.h = PixelEdge(y1) - c.target.y;
        c.source = c.target;
        if (textured) {
            int s0 = 0, s1 = 0, t0 = 0, t1 = 0;
            // Mirrored pictures, fractions of a texel and coordinates outside the texture can't be
            // written as a copy. On 64 texels, u from 0.25 to 0.75 gives texels 16 to 48, a source
            // 32 wide.
            if (u1 < u0 || v1 < v0 || !WholeTexel(u0, tw, s0) || !WholeTexel(u1, tw, s1) || !WholeTexel(v0, th, t0) ||
                !WholeTexel(v1, th, t1) || s0 < 0 || t0 < 0 || s1 > tw || t1 > th)
                return false;
            c.source = {s0, t0, s1 - s0, t1 - t0};
            // No texels to read: the zero width makes the callers skip this copy without refusing
            // the others.
            if (c.source.w <= 0 || c.source.h <= 0) c.target.w = 0;
        }
        copies_.push_back(c);
    }
    return true;
}

// Draws one command through SDL with its own clip rectangle, cut by `limit` when one is given. The
// clip stays set afterwards, so each call sets or clears it anew.
void SdlRenderer::DrawOne(const DrawCommand& cmd, const RectInt* limit) {
    if (cmd.indices.empty() || cmd.vertices.empty()) return;
    if (cmd.hasClip || limit) {
        const RectInt clip = cmd.hasClip && limit ? Intersect(cmd.clip, *limit) : cmd.hasClip ? cmd.clip : *limit;
        if (clip.width <= 0 || clip.height <= 0) return;
        SDL_Rect r{clip.x, clip.y, clip.width, clip.height};
        SDL_RenderSetClipRect(renderer_, &r);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    const bool linear = cmd.kind != DrawKind::Text;
    SDL_Texture* tex = TextureFor(cmd.texture, linear);
    // A picture without an SDL texture must not pass for an untextured fill here.
    if (software_ && (tex || !cmd.texture) && BuildCopies(cmd, tex != nullptr)) {
        for (const Copy& c : copies_) {
            if (c.target.w <= 0 || c.target.h <= 0 || c.color.a == 0) continue;
            if (!tex) {
                SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRect(renderer_, &c.target);
                continue;
            }
            // The modulation belongs to the cached texture and outlasts this call, so it is set
            // for each copy and put back to white after the last.
            SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(tex, c.color.a);
            SDL_RenderCopy(renderer_, tex, &c.source, &c.target);
        }
        if (tex) {
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
        }
        return;
    }
    // The list's vertices as they are: position, 8-bit colour, texture coordinate.
    static_assert(sizeof(Color32) == sizeof(SDL_Color));
    // SDL reads each field from the first vertex on, one stride apart; the check for empty
    // vertices above guarantees there is a first.
    const DrawVertex& v = cmd.vertices.front();
    constexpr int stride = static_cast<int>(sizeof(DrawVertex));
    SDL_RenderGeometryRaw(renderer_, tex, &v.position.x, stride, reinterpret_cast<const SDL_Color*>(&v.color), stride,
                          &v.uv.x, stride, static_cast<int>(cmd.vertices.size()), cmd.indices.data(),
                          static_cast<int>(cmd.indices.size()), static_cast<int>(sizeof(std::uint32_t)));
}

// Reads the frame back straight after drawing it, before any present, after which a renderer's
// back buffer need not hold it. The rows come without padding, four bytes a pixel; the output
// arguments may be changed even when the result is false.
bool SdlRenderer::RenderToPixels(const DrawList& list, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    Draw(list);
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), width * 4) == 0;
}

void SdlRenderer::Present(const DrawList& list) {
    presented_ = true;
    if (captureFrames) {
        // An empty lastFrame_ stands for no captured frame, so a failed read never leaves an older
        // picture in its place.
        if (!RenderToPixels(list, lastWidth_, lastHeight_, lastFrame_)) lastFrame_.clear();
    } else {
        Draw(list);
    }
    // SDL's software renderer draws onto the window surface, and its present
    // sends the whole surface to the window system: a frame drawn in part
    // sends only its parts (the queued copies land on the surface first).
    SDL_Window* window = software_ && !presentWhole_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    bool sent = false;
    // More than 16 regions are sent as a whole present.
    if (window && unpresented_.size() <= 16) {
        std::vector<SDL_Rect> rects;
        rects.reserve(unpresented_.size());
        for (const RectInt& r : unpresented_)
            if (r.width > 0 && r.height > 0) rects.push_back({r.x, r.y, r.width, r.height});
        // When nothing changed there are no rectangles, and the frame counts as sent without
        // troubling the window system. A failed flush or update falls through to the full present.
        sent = SDL_RenderFlush(renderer_) == 0 &&
               (rects.empty() || SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size())) == 0);
    }
    if (!sent) SDL_RenderPresent(renderer_);
    // Both are reset only now, after sending; the next frame starts with nothing owed to the
    // window.
    unpresented_.clear();
    presentWhole_ = false;
}

}  // namespace platform
