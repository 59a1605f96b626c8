/*
 * Computes the built-in screen shaders in software and draws a command list with its camera
 * passes. DrawCommandsWithPasses() renders each pass's run into a separate image, sends it through
 * ApplyScreenEffect() once per effect, and puts the result on the screen. The geometry of each
 * shader sits in its own function, which returns a shift or a source point, and
 * ApplyScreenEffect() turns that into pixel reads. No state is kept between calls: movement comes
 * from the time and parameters passed in.
 */
#include "platform/CameraPass.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "platform/DrawList.h"
#include "platform/SoftwareRenderer.h"

namespace platform {

namespace {

constexpr double kTau = 6.283185307179586;

struct ShaderName {
    ScreenShader shader;
    const char* name;  // as written in a material
    const char* bare;  // lower case, no separators
};
// Searched in both directions. Each bare name must equal what ScreenShaderFromName() makes of the
// written name, or that shader is not found.
constexpr ShaderName kShaderNames[] = {
    {ScreenShader::Vertigo, "vertigo", "vertigo"},
    {ScreenShader::HorizontalShake, "horizontal_shake", "horizontalshake"},
    {ScreenShader::ScanLineGlitch, "scan_line_glitch", "scanlineglitch"},
    {ScreenShader::VerticalJump, "vertical_jump", "verticaljump"},
    {ScreenShader::ColorDrift, "color_drift", "colordrift"},
};

// A well-mixed number in [0, 1) of three integers: the same on every machine.
float Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = a * 0x9E3779B1u;
    h ^= (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= c * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Only the top 24 bits are kept, which a float holds exactly, so the largest result is 1 -
    // 2^-24. Converting all 32 bits could round up to 1.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

int Wrap(int value, int size) {
    if (size <= 0) return 0;
    // The remainder takes the sign of the value: -3 in size 10 gives -3, which becomes 7.
    int m = value % size;
    return m < 0 ? m + size : m;
}

double Fraction(double x) { return x - std::floor(x); }

}  // namespace

std::optional<ScreenShader> ScreenShaderFromName(std::string_view name) {
    std::string bare;
    // "Scan-Line Glitch" becomes "scanlineglitch". The cast to unsigned char is needed because
    // tolower() is undefined for negative values other than EOF.
    for (char c : name)
        if (c != '_' && c != '-' && c != ' ') bare += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const ShaderName& s : kShaderNames)
        if (bare == s.bare) return s.shader;
    return std::nullopt;
}

const char* ScreenShaderName(ScreenShader shader) {
    for (const ShaderName& s : kShaderNames)
        if (s.shader == shader) return s.name;
    return "";
}

float ScreenEffect::Get(const std::string& name, float fallback) const {
    auto it = floats.find(name);
    // A NaN or infinite parameter counts as missing, which keeps it out of the rounding to int
    // later on.
    return it == floats.end() || !std::isfinite(it->second) ? fallback : it->second;
}

int ScreenRowShift(const ScreenEffect& effect, int y, int width, int height, double time) {
    if (width <= 0 || height <= 0) return 0;
    // The row's centre as a fraction of the height, so the pattern keeps its proportions at any
    // resolution.
    const double v = (y + 0.5) / height;
    const double w = width;
    if (effect.shader == ScreenShader::HorizontalShake) {
        const double intensity = effect.Get("_Intensity", 0.1f);
        const double t = effect.Get("_ShakeTime", 0.0f);
        // Fast jolts of the whole picture, with a slower sway running down it.
        const double wave = 0.65 * std::sin(kTau * 5.3 * t) + 0.35 * std::sin(kTau * (2.0 * t + 1.2 * v));
        // The wave stays within -1 to 1, so intensity 0.1 at width 1920 moves a row by at most 48
        // pixels.
        return static_cast<int>(std::lround(intensity * 0.25 * w * wave));
    }
    if (effect.shader == ScreenShader::ScanLineGlitch) {
        const double intensity = effect.Get("_Intensity", 0.3f);
        // The pattern holds for a twentieth of a second: time 1.23 gives step 24. Going through a
        // signed integer keeps a negative time defined, as a negative double may not be converted
        // straight to unsigned.
        const auto step = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(time * 20.0)));
        const auto band = static_cast<std::uint32_t>(std::floor(v * 24.0));
        // Intensity is also the share of bands that move: 0 stops them all, 1 moves them all. The
        // last hash argument differs per draw, so this choice, the band's move and the line's
        // jitter are unrelated.
        if (Hash01(band, step, 1) >= intensity) return 0;  // this band holds still
        const auto line = static_cast<std::uint32_t>(std::floor(v * 480.0));
        const double bandMove = Hash01(band, step, 3) * 2.0 - 1.0;
        const double lineJitter = Hash01(line, step, 2) * 2.0 - 1.0;
        return static_cast<int>(std::lround(intensity * w * (0.5 * bandMove + 0.3 * lineJitter)));
    }
    return 0;
}

int ScreenJumpRows(const ScreenEffect& effect, int height) {
    if (effect.shader != ScreenShader::VerticalJump || height <= 0) return 0;
    const double intensity = std::clamp(static_cast<double>(effect.Get("_Intensity", 0.3f)), 0.0, 1.0);
    const double t = effect.Get("_JumpTime", 0.0f);
    // Rounding can reach the full height: intensity 1, time 0.999 and height 100 give 100, which
    // wraps to 0. At intensity 0.3 the shift climbs to 30 rows, then snaps back.
    return Wrap(static_cast<int>(std::lround(intensity * Fraction(t) * height)), height);
}

int ScreenDriftPixels(const ScreenEffect& effect, int width, double time) {
    if (effect.shader != ScreenShader::ColorDrift || width <= 0) return 0;
    const double amplitude = effect.Get("_Amplitude", 0.02f);
    const double intensity = effect.Get("_Intensity", 0.1f);
    // The pulse runs from 0.2 to 1, so amplitude 0.02 at width 1000 drifts between 4 and 20
    // pixels. Intensity changes only the speed: 0.1 gives 3 pulses a second.
    const double pulse = 0.6 + 0.4 * std::sin(kTau * time * (1.0 + 20.0 * intensity));
    return static_cast<int>(std::lround(amplitude * width * pulse));
}

// Maps backwards, from an output point to the point it shows, so each output pixel gets exactly
// one source. Width and height must be positive, since both are divisors.
Vector2 ScreenVertigoSource(const ScreenEffect& effect, Vector2 p, int width, int height, double time) {
    const double w = width, h = height;
    const double intensity = effect.Get("_Intensity", 0.01f);
    const double wave = std::clamp(static_cast<double>(effect.Get("_Wave", 0.01f)), -0.2, 0.2);
    const double angle = intensity * kTau * std::sin(kTau * 0.35 * time);
    const double c = std::cos(angle), s = std::sin(angle);
    // Zoomed in just enough that the swaying picture never shows its edges,
    // and a little more, slowly pulsing.
    const double hw = w * 0.5, hh = h * 0.5;
    const double waveX = std::abs(wave) * w, waveY = std::abs(wave) * h;
    // Half the rotated picture's extent over the room left after half a pixel and the wave.
    // Unrotated, width 1000 and wave 0.01 give 500 / 489.5, about 1.02. The floor of 1 keeps tiny
    // images from dividing by zero or a negative.
    const double fitX = (std::abs(c) * hw + std::abs(s) * hh) / std::max(1.0, hw - 0.5 - waveX);
    const double fitY = (std::abs(s) * hw + std::abs(c) * hh) / std::max(1.0, hh - 0.5 - waveY);
    const double zoom = std::max({1.0, fitX, fitY}) * (1.0 + 2.0 * std::abs(intensity) * (0.5 + 0.5 * std::sin(kTau * 0.23 * time)));
    const double qx = p.x - hw, qy = p.y - hh;
    double rx = (c * qx - s * qy) / zoom, ry = (s * qx + c * qy) / zoom;
    const double u = p.x / w, v = p.y / h;
    // Added after the zoom, so the wave has its full size here; that is why the fit above
    // subtracts it undivided.
    rx += wave * w * std::sin(kTau * (1.5 * v + 0.6 * time));
    ry += wave * h * std::sin(kTau * (1.5 * u + 0.45 * time));
    return {static_cast<float>(hw + rx), static_cast<float>(hh + ry)};
}

PixelBuffer ApplyScreenEffect(const PixelBuffer& image, const ScreenEffect& effect, double time) {
    // Reads come from the input and writes go to this copy; working in place would read pixels
    // that had already moved.
    PixelBuffer out = image;
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0) return out;
    auto at = [&](int x, int y) { return image.pixels[static_cast<std::size_t>(y) * w + x]; };
    auto put = [&](int x, int y, Color32 c) { out.pixels[static_cast<std::size_t>(y) * w + x] = c; };
    switch (effect.shader) {
        case ScreenShader::Vertigo:
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Vector2 s = ScreenVertigoSource(effect, {x + 0.5f, y + 0.5f}, w, h, time);
                    // Catches rounding at the border and images too small for the zoom to cover.
                    int sx = std::clamp(static_cast<int>(std::floor(s.x)), 0, w - 1);
                    int sy = std::clamp(static_cast<int>(std::floor(s.y)), 0, h - 1);
                    put(x, y, at(sx, sy));
                }
            break;
        case ScreenShader::HorizontalShake:
        case ScreenShader::ScanLineGlitch:
            for (int y = 0; y < h; ++y) {
                const int shift = ScreenRowShift(effect, y, w, h, time);
                // Reading from the left moves content right: with shift 3, column 5 shows column 2
                // and column 0 shows column w - 3.
                for (int x = 0; x < w; ++x) put(x, y, at(Wrap(x - shift, w), y));
            }
            break;
        case ScreenShader::VerticalJump: {
            const int rows = ScreenJumpRows(effect, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) put(x, y, at(x, Wrap(y + rows, h)));
            break;
        }
        case ScreenShader::ColorDrift: {
            const int d = ScreenDriftPixels(effect, w, time);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Green and alpha stay from this pixel; only red and blue are replaced.
                    Color32 c = at(x, y);
                    c.r = at(Wrap(x - d, w), y).r;
                    c.b = at(Wrap(x + d, w), y).b;
                    put(x, y, c);
                }
            break;
        }
    }
    return out;
}

void DrawCommandsWithPasses(PixelBuffer& screen, const DrawList& list) {
    const auto& commands = list.commands();
    // Only moves forward, so passes must be sorted by first command. After [0, 4), a pass [2, 6)
    // is skipped and commands 4 and 5 are drawn directly.
    std::size_t next = 0;  // the first pass that may still start
    for (std::size_t i = 0; i < commands.size();) {
        const auto& passes = list.cameraPasses;
        while (next < passes.size() && passes[next].firstCommand < i) ++next;  // overlapping or stale: skipped
        // An empty run or one past the end of the list fails here, and its commands are drawn as
        // ordinary ones.
        if (next < passes.size() && passes[next].firstCommand == i && passes[next].endCommand > i &&
            passes[next].endCommand <= commands.size()) {
            const CameraPass& pass = passes[next++];
            PixelBuffer image;
            image.width = screen.width;
            image.height = screen.height;
            image.pixels.assign(screen.pixels.size(), list.clearColor.ToColor32());
            for (std::size_t k = pass.firstCommand; k < pass.endCommand; ++k) SoftwareRenderer::Draw(image, commands[k]);
            for (const ScreenEffect& effect : pass.effects) image = ApplyScreenEffect(image, effect, pass.time);
            screen.pixels = std::move(image.pixels);
            i = pass.endCommand;
            continue;
        }
        SoftwareRenderer::Draw(screen, commands[i]);
        ++i;
    }
}

}  // namespace platform
