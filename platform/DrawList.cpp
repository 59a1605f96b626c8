#include "platform/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/GraphicTexture.h"

#include "platform/GraphicMaterial.h"
#include "platform/SoftwareRenderer.h"

namespace platform {

Rect DrawCommand::Bounds() const {
    if (vertices.empty()) return {};
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const auto& v : vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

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

bool DrawList::DrawsSameAs(const DrawList& o) const {
    if (width != o.width || height != o.height || clearColor != o.clearColor || commands_.size() != o.commands_.size() ||
        cameraPasses.size() != o.cameraPasses.size())
        return false;
    for (std::size_t i = 0; i < cameraPasses.size(); ++i) {
        const CameraPass& a = cameraPasses[i];
        const CameraPass& b = o.cameraPasses[i];
        if (a.firstCommand != b.firstCommand || a.endCommand != b.endCommand || a.time != b.time ||
            a.effects.size() != b.effects.size())
            return false;
        for (std::size_t e = 0; e < a.effects.size(); ++e)
            if (a.effects[e].shader != b.effects[e].shader || a.effects[e].floats != b.effects[e].floats) return false;
    }
    for (std::size_t i = 0; i < commands_.size(); ++i)
        if (!commands_[i].DrawsSameAs(o.commands_[i])) return false;
    return true;
}

void DrawList::Clear() {
    commands_.clear();
    cameraPasses.clear();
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

void BoxBlur(PixelBuffer& img, int radius) {
    if (radius <= 0) return;
    std::vector<Color32> tmp(img.pixels.size());
    auto pass = [&](const std::vector<Color32>& src, std::vector<Color32>& dst, bool horizontal) {
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                int r = 0, g = 0, b = 0, a = 0, n = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int sx = horizontal ? x + k : x, sy = horizontal ? y : y + k;
                    if (sx < 0 || sy < 0 || sx >= img.width || sy >= img.height) continue;
                    const Color32& p = src[static_cast<std::size_t>(sy) * img.width + sx];
                    // Premultiplied sums so that transparent pixels add no colour.
                    r += p.r * p.a; g += p.g * p.a; b += p.b * p.a; a += p.a; ++n;
                }
                Color32 o{};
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
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 16LL * 1024 * 1024) return;
    PixelBuffer local;
    local.width = w;
    local.height = h;
    local.pixels.assign(static_cast<std::size_t>(w) * h, Color32{});
    // Render the command without blending against anything: into transparency.
    DrawCommand plain = command;
    plain.hasClip = false;
    SoftwareRenderer::Draw(local, plain, {static_cast<float>(x0), static_cast<float>(y0)});
    if (radius > 0) BoxBlur(local, radius);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Vector2 sp{static_cast<float>(x0 + x) + 0.5f, static_cast<float>(y0 + y) + 0.5f};
            Vector2 n{graphicRect.width > 0 ? (sp.x - graphicRect.x) / graphicRect.width : 0.0f,
                      graphicRect.height > 0 ? 1.0f - (sp.y - graphicRect.y) / graphicRect.height : 0.0f};
            Color32& p = local.pixels[static_cast<std::size_t>(y) * w + x];
            p = ApplyMaterialPixel(material, p, n);
        }
    }
    auto tex = MakeTexture(w, h);
    std::memcpy(tex->rgba.data(), local.pixels.data(), local.pixels.size() * 4);
    float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0), fx1 = static_cast<float>(x1),
          fy1 = static_cast<float>(y1);
    command.texture = tex;
    command.vertices = {{{fx0, fy0}, {255, 255, 255, 255}, {0, 0}},
                        {{fx1, fy0}, {255, 255, 255, 255}, {1, 0}},
                        {{fx1, fy1}, {255, 255, 255, 255}, {1, 1}},
                        {{fx0, fy1}, {255, 255, 255, 255}, {0, 1}}};
    command.indices = {0, 1, 2, 2, 3, 0};
    command.effect = material.Name().empty() ? "effect" : material.Name();
}

}  // namespace platform
