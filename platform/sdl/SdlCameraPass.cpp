#include "platform/sdl/SdlCameraPass.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace platform {

namespace {

constexpr int kVertigoCell = 16;  // pixels between the grid's vertices

int Wrap(int v, int n) { return n <= 0 ? 0 : ((v % n) + n) % n; }

// Textured triangles of one copy of the source image.
class Geometry {
public:
    Geometry(int width, int height) : w_(static_cast<float>(width)), h_(static_cast<float>(height)) {}

    // The screen rectangle [x0, x1) x [y0, y1) shows the source rectangle that
    // starts at (sx, sy), of the same size.
    void Copy(int x0, int y0, int x1, int y1, int sx, int sy, SDL_Color color = {255, 255, 255, 255}) {
        if (x1 <= x0 || y1 <= y0) return;
        const int base = static_cast<int>(vertices_.size());
        const float u0 = static_cast<float>(sx) / w_, v0 = static_cast<float>(sy) / h_;
        const float u1 = static_cast<float>(sx + x1 - x0) / w_, v1 = static_cast<float>(sy + y1 - y0) / h_;
        auto vertex = [&](int x, int y, float u, float v) {
            vertices_.push_back({{static_cast<float>(x), static_cast<float>(y)}, color, {u, v}});
        };
        vertex(x0, y0, u0, v0);
        vertex(x1, y0, u1, v0);
        vertex(x1, y1, u1, v1);
        vertex(x0, y1, u0, v1);
        // Four triangles about the centre: SDL's software renderer turns two
        // triangles that make a rectangle into a rectangle copy of its own,
        // which fills thin strips with the vertex colour.
        vertex(x0 + x1, y0 + y1, (u0 + u1) * 0.5f, (v0 + v1) * 0.5f);
        vertices_.back().position = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
        for (int i : {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0}) indices_.push_back(base + i);
    }

    // Rows [y0, y1) with their content moved right by `shift`, wrapping.
    void ShiftedRows(int y0, int y1, int shift, int width, SDL_Color color = {255, 255, 255, 255}) {
        const int s = Wrap(shift, width);
        Copy(s, y0, width, y1, 0, y0, color);
        Copy(0, y0, s, y1, width - s, y0, color);
    }

    std::vector<SDL_Vertex>& Vertices() { return vertices_; }
    std::vector<int>& Indices() { return indices_; }

    void Draw(SDL_Renderer* renderer, SDL_Texture* texture) {
        if (indices_.empty()) return;
        SDL_RenderGeometry(renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }

private:
    float w_, h_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace

SdlCameraPass::~SdlCameraPass() {
    for (SDL_Texture*& t : targets_)
        if (t) SDL_DestroyTexture(t);
}

bool SdlCameraPass::EnsureTargets(int width, int height) {
    if (targets_[0] && targets_[1] && width == width_ && height == height_) return true;
    for (SDL_Texture*& t : targets_) {
        if (t) SDL_DestroyTexture(t);
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!t) {
            if (!isFailureReported_) {
                isFailureReported_ = true;
                Log::Error(std::string("[SdlCameraPass] Draw(): no target texture; camera effects are left out: ") +
                           SDL_GetError());
            }
            return false;
        }
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    width_ = width;
    height_ = height;
    return true;
}

void SdlCameraPass::Draw(const DrawList& list, const CameraPass& pass,
                         const std::function<void(const DrawCommand&)>& drawCommand) {
    const auto& commands = list.commands();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w <= 0 || h <= 0 || pass.effects.empty() || !EnsureTargets(w, h)) {
        for (std::size_t i = pass.firstCommand; i < pass.endCommand; ++i) drawCommand(commands[i]);
        return;
    }
    // The camera's image.
    SDL_SetRenderTarget(renderer_, targets_[0]);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const Color32 clear = list.clearColor.ToColor32();
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    for (std::size_t i = pass.firstCommand; i < pass.endCommand; ++i) drawCommand(commands[i]);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Each effect copies it on, the last one onto the window.
    for (std::size_t k = 0; k < pass.effects.size(); ++k) {
        SDL_Texture* source = targets_[k % 2];
        const bool isLast = k + 1 == pass.effects.size();
        SDL_SetRenderTarget(renderer_, isLast ? nullptr : targets_[(k + 1) % 2]);
        SDL_RenderSetClipRect(renderer_, nullptr);
        DrawEffect(source, pass.effects[k], w, h, pass.time);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlCameraPass::DrawEffect(SDL_Texture* source, const ScreenEffect& effect, int w, int h, double time) {
    Geometry g(w, h);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);  // the pass replaces what lies below
    switch (effect.shader) {
        case ScreenShader::Vertigo: {
            // A grid whose vertices read the picture where the shader says.
            const int nx = (w + kVertigoCell - 1) / kVertigoCell, ny = (h + kVertigoCell - 1) / kVertigoCell;
            for (int gy = 0; gy <= ny; ++gy)
                for (int gx = 0; gx <= nx; ++gx) {
                    const float x = static_cast<float>(std::min(gx * kVertigoCell, w));
                    const float y = static_cast<float>(std::min(gy * kVertigoCell, h));
                    Vector2 s = ScreenVertigoSource(effect, {x, y}, w, h, time);
                    // Outside the picture the nearest edge texel (its centre, so no
                    // renderer reads past the edge).
                    const float u = std::clamp(s.x, 0.5f, static_cast<float>(w) - 0.5f) / static_cast<float>(w);
                    const float v = std::clamp(s.y, 0.5f, static_cast<float>(h) - 0.5f) / static_cast<float>(h);
                    g.Vertices().push_back({{x, y}, {255, 255, 255, 255}, {u, v}});
                }
            for (int gy = 0; gy < ny; ++gy)
                for (int gx = 0; gx < nx; ++gx) {
                    const int a = gy * (nx + 1) + gx, b = a + 1, c = a + nx + 1, d = c + 1;
                    for (int i : {a, b, d, d, c, a}) g.Indices().push_back(i);
                }
            break;
        }
        case ScreenShader::HorizontalShake:
        case ScreenShader::ScanLineGlitch:
            // One strip per run of rows that move alike.
            for (int y = 0; y < h;) {
                const int shift = ScreenRowShift(effect, y, w, h, time);
                int end = y + 1;
                while (end < h && ScreenRowShift(effect, end, w, h, time) == shift) ++end;
                g.ShiftedRows(y, end, shift, w);
                y = end;
            }
            break;
        case ScreenShader::VerticalJump: {
            const int rows = ScreenJumpRows(effect, h);
            g.Copy(0, 0, w, h - rows, 0, rows);
            g.Copy(0, h - rows, w, h, 0, 0);
            break;
        }
        case ScreenShader::ColorDrift: {
            // Black, then red, green and blue added, each from its own place.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, nullptr);
            SDL_SetTextureBlendMode(source, SDL_BLENDMODE_ADD);
            const int d = ScreenDriftPixels(effect, w, time);
            g.ShiftedRows(0, h, d, w, {255, 0, 0, 255});
            g.ShiftedRows(0, h, 0, w, {0, 255, 0, 255});
            g.ShiftedRows(0, h, -d, w, {0, 0, 255, 255});
            break;
        }
    }
    g.Draw(renderer_, source);
}

}  // namespace platform
