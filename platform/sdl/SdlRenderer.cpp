#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/sdl/SdlCameraPass.h"

namespace platform {

namespace {

// The texture's pixels for linear filtering: a fully transparent texel takes
// the mean colour of its visible neighbours (its alpha stays 0), so that the
// GPU's straight-alpha filtering draws no dark fringe where a picture meets
// its transparent surround, like the software renderer's premultiplied filter.
std::vector<std::uint8_t> BleedIntoTransparent(const Texture& t) {
    std::vector<std::uint8_t> out = t.rgba;
    const int w = t.width, h = t.height;
    auto at = [&](int x, int y) { return &t.rgba[(static_cast<std::size_t>(y) * w + x) * 4]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (at(x, y)[3] != 0) continue;
            int r = 0, g = 0, b = 0, weight = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const std::uint8_t* p = at(nx, ny);
                    r += p[0] * p[3];
                    g += p[1] * p[3];
                    b += p[2] * p[3];
                    weight += p[3];
                }
            if (weight == 0) continue;
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * w + x) * 4];
            o[0] = static_cast<std::uint8_t>(r / weight);
            o[1] = static_cast<std::uint8_t>(g / weight);
            o[2] = static_cast<std::uint8_t>(b / weight);
        }
    return out;
}

// The first pixel whose centre lies at or right of (below) an edge: the
// pixels a triangle's fill covers.
int PixelEdge(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

// A texture coordinate as a whole texel (a copy reads whole texels).
bool WholeTexel(float uv, int size, int& texel) {
    const float t = uv * static_cast<float>(size);
    texel = static_cast<int>(std::lround(t));
    return std::fabs(t - static_cast<float>(texel)) < 0.01f;
}

}  // namespace

struct SdlRenderer::Copy {
    SDL_Rect source;
    SDL_Rect target;
    Color32 color;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    cameraPass_.reset();
    for (auto& [key, c] : cache_)
        if (c.texture) SDL_DestroyTexture(c.texture);
}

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
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        cache_.erase(it);
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, texture->width,
                                       texture->height);
    if (!t) return nullptr;
    if (linear) {
        std::vector<std::uint8_t> bled = BleedIntoTransparent(*texture);
        SDL_UpdateTexture(t, nullptr, bled.data(), texture->width * 4);
    } else {
        SDL_UpdateTexture(t, nullptr, texture->rgba.data(), texture->width * 4);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Pictures are scaled: filtered; labels are drawn at their size: nearest texels.
    SDL_SetTextureScaleMode(t, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    cache_.emplace(texture.get(), CachedTexture{texture, t, true});
    return t;
}

void SdlRenderer::Draw(const DrawList& list) {
    for (auto& [key, c] : cache_) c.used = false;
    Color32 clear = list.clearColor.ToColor32();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    // Runs of commands with a camera pass go through platform/sdl/SdlCameraPass.
    const auto& commands = list.commands();
    const auto& passes = list.cameraPasses;
    std::size_t next = 0;
    for (std::size_t i = 0; i < commands.size();) {
        while (next < passes.size() && passes[next].firstCommand < i) ++next;
        if (next < passes.size() && passes[next].firstCommand == i && passes[next].endCommand > i &&
            passes[next].endCommand <= commands.size()) {
            if (!cameraPass_) cameraPass_ = std::make_unique<SdlCameraPass>(renderer_);
            cameraPass_->Draw(list, passes[next], [this](const DrawCommand& cmd) { DrawOne(cmd); });
            i = passes[next++].endCommand;
            continue;
        }
        DrawOne(commands[i++]);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Textures nobody drew this frame go.
    std::erase_if(cache_, [](const auto& entry) {
        const CachedTexture& c = entry.second;
        if (c.used && !c.source.expired()) return false;
        if (c.texture) SDL_DestroyTexture(c.texture);
        return true;
    });
}

bool SdlRenderer::CopyQuads(const DrawCommand& cmd, SDL_Texture* texture) {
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
            const bool left = p.position.x == x0, top = p.position.y == y0;
            if ((!left && p.position.x != x1) || (!top && p.position.y != y1) || !(p.color == first.color)) return false;
            xs |= left ? 1 : 2;
            ys |= top ? 1 : 2;
            (left ? u0 : u1) = p.uv.x;
            (top ? v0 : v1) = p.uv.y;
        }
        if (xs != 3 || ys != 3) return false;
        for (std::uint32_t i : corner) {
            const DrawVertex& p = v[i];
            if (p.uv.x != (p.position.x == x0 ? u0 : u1) || p.uv.y != (p.position.y == y0 ? v0 : v1)) return false;
        }
        Copy c;
        c.color = first.color;
        c.target = {PixelEdge(x0), PixelEdge(y0), 0, 0};
        c.target.w = PixelEdge(x1) - c.target.x;
        c.target.h = PixelEdge(y1) - c.target.y;
        if (texture) {
            int s0 = 0, s1 = 0, t0 = 0, t1 = 0;
            if (u1 < u0 || v1 < v0 || !WholeTexel(u0, tw, s0) || !WholeTexel(u1, tw, s1) || !WholeTexel(v0, th, t0) ||
                !WholeTexel(v1, th, t1) || s0 < 0 || t0 < 0 || s1 > tw || t1 > th)
                return false;
            c.source = {s0, t0, s1 - s0, t1 - t0};
            if (c.source.w <= 0 || c.source.h <= 0) c.target.w = 0;
        }
        copies_.push_back(c);
    }
    for (const Copy& c : copies_) {
        if (c.target.w <= 0 || c.target.h <= 0 || c.color.a == 0) continue;
        if (texture) {
            SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(texture, c.color.a);
            SDL_RenderCopy(renderer_, texture, &c.source, &c.target);
        } else {
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRect(renderer_, &c.target);
        }
    }
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    return true;
}

void SdlRenderer::DrawOne(const DrawCommand& cmd) {
    if (cmd.indices.empty() || cmd.vertices.empty()) return;
    if (cmd.hasClip) {
        if (cmd.clip.width <= 0 || cmd.clip.height <= 0) return;
        SDL_Rect r{cmd.clip.x, cmd.clip.y, cmd.clip.width, cmd.clip.height};
        SDL_RenderSetClipRect(renderer_, &r);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    SDL_Texture* tex = TextureFor(cmd.texture, cmd.kind != DrawKind::Text);
    if (software_ && (tex || !cmd.texture) && CopyQuads(cmd, tex)) return;
    // The list's vertices as they are: position, 8-bit colour, texture coordinate.
    static_assert(sizeof(Color32) == sizeof(SDL_Color));
    const DrawVertex& v = cmd.vertices.front();
    constexpr int stride = static_cast<int>(sizeof(DrawVertex));
    SDL_RenderGeometryRaw(renderer_, tex, &v.position.x, stride, reinterpret_cast<const SDL_Color*>(&v.color), stride,
                          &v.uv.x, stride, static_cast<int>(cmd.vertices.size()), cmd.indices.data(),
                          static_cast<int>(cmd.indices.size()), static_cast<int>(sizeof(std::uint32_t)));
}

bool SdlRenderer::RenderToPixels(const DrawList& list, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    Draw(list);
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), width * 4) == 0;
}

void SdlRenderer::Present(const DrawList& list) {
    presented_ = true;
    if (captureFrames) {
        if (!RenderToPixels(list, lastWidth_, lastHeight_, lastFrame_)) lastFrame_.clear();
    } else {
        Draw(list);
    }
    SDL_RenderPresent(renderer_);
}

}  // namespace platform
