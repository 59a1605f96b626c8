// Draws the frame's draw list in the window.
//
// With an accelerated renderer, with the software one when `drawOwnPixels` is
// off, and for frames with camera passes: through SDL, each command's
// triangles with SDL_RenderGeometry (clip rectangle, vertex colours, pictures
// filtered linearly and labels with nearest texels), commands made of
// axis-aligned quads of one colour (images, sliced images, labels) as
// rectangle copies on the software renderer, runs of a camera pass through
// platform/sdl/SdlCameraPass. Each texture is uploaded once and kept while
// frames draw it.
//
// Otherwise (SDL's software renderer; the usual case without a GPU) the
// frame is drawn by our own code into a kept frame of pixels, which is then
// copied onto the window:
//   - only where the list draws otherwise than the frame before
//     (platform/DrawList.h, ChangedRegions); the whole frame after a resize
//     or RedrawAll();
//   - quads of one colour are filled or their texels blended row by row;
//   - a picture drawn at another size is scaled once, as SDL scales it
//     (linear filter), and kept at that size and colour while frames draw it
//     there (dropped when unused for a while, when its texture goes, or,
//     oldest first, beyond a memory bound);
//   - every other command is drawn by platform/SoftwareRenderer, the
//     headless renderer, inside the changed region.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/CanvasSystem.h"
#include "platform/DrawList.h"
#include "platform/SoftwareRenderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SdlCameraPass;

class SdlRenderer : public FrameRenderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void Present(const DrawList& list) override;
    // Draws the list without presenting and reads the pixels back.
    bool RenderToPixels(const DrawList& list, int& width, int& height, std::vector<std::uint8_t>& rgba);

    // Keep each presented frame's pixels (for screenshots; off by default).
    bool captureFrames = false;
    // Software renderer only: draw frames with our own code (on by default;
    // off draws through SDL, the way a GPU renderer does, for comparisons).
    bool drawOwnPixels = true;
    // Own drawing only: draw only the regions that changed (off: every frame whole).
    bool drawChangedOnly = true;
    // The next frame is drawn whole (the window lost or uncovered its pixels).
    void RedrawAll() { isFrameCurrent_ = false; }
    const std::vector<std::uint8_t>& LastFrame() const { return lastFrame_; }
    int LastWidth() const { return lastWidth_; }
    int LastHeight() const { return lastHeight_; }
    // Whether a frame was presented since the last call.
    bool TakePresented() { return std::exchange(presented_, false); }
    // Whether SDL draws with its software renderer (else a GPU's).
    bool IsSoftware() const { return software_; }
    // Textures uploaded and kept for the next frame.
    std::size_t CachedTextureCount() const { return cache_.size(); }
    // Pictures kept scaled, and their bytes.
    std::size_t ScaledPictureCount() const { return scaled_.size(); }
    std::size_t ScaledPictureBytes() const { return scaledBytes_; }
    // The screen rectangles the last frame drew (the whole screen when it was drawn whole).
    const std::vector<RectInt>& LastDrawnRegions() const { return drawnRegions_; }

private:
    struct Copy;
    struct ScaledPicture;
    void Draw(const DrawList& list);
    // Draws the list whole through SDL onto the window.
    void DrawWhole(const DrawList& list);
    // Draws the command through SDL inside `limit` (screen pixels; none: anywhere).
    void DrawOne(const DrawCommand& command, const RectInt* limit);
    // The command's quads as rectangles (in copies_); false when one of them
    // is not an axis-aligned rectangle of one colour.
    bool BuildCopies(const DrawCommand& command, bool textured);
    // The SDL texture of a texture (made and uploaded once), filtered linearly or not.
    SDL_Texture* TextureFor(const std::shared_ptr<const Texture>& texture, bool linear);

    // Own drawing: draws the changed regions into frame_ and copies the
    // frame onto the window; false when it cannot (then SDL draws).
    bool DrawOwn(const DrawList& list, int width, int height);
    // Draws the command's pixels inside `limit` into frame_.
    void DrawOwnCommand(const DrawCommand& command, const RectInt& limit);
    // The copy's texels of the texture scaled to its target's size in its
    // colour (made on first use, kept while used); nullptr when it cannot be made.
    const ScaledPicture* ScaledFor(const std::shared_ptr<const Texture>& texture, const Copy& copy);
    void DropUnusedScaled();
    // The streaming texture frame_ is copied through, at the output's size
    // in the window's pixel format (made or remade when the size changes).
    SDL_Texture* FrameTextureFor(int width, int height);
    // Copies the rectangle of frame_ into the frame texture.
    bool Upload(const RectInt& region);

    struct CachedTexture {
        std::weak_ptr<const Texture> source;
        SDL_Texture* texture = nullptr;
        bool used = false;
    };
    struct ScaledKey {
        const Texture* texture;
        int x, y, w, h;  // texels read
        int width, height;  // pixels drawn
        std::uint32_t color;  // the copy's colour, RGBA bytes
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& k) const;
    };
    struct ScaledPicture {
        // A run of a row's pixels that are all clear, all opaque, or neither.
        struct Run {
            int begin, end;
            enum Kind : std::uint8_t { Clear, Opaque, Blended } kind;
        };
        std::weak_ptr<const Texture> source;
        std::vector<Color32> pixels;  // width x height, top row first
        int width = 0, height = 0;
        std::vector<Run> runs;  // row by row, left to right
        std::vector<std::uint32_t> rowRuns;  // row y's runs: [rowRuns[y], rowRuns[y + 1])
        std::uint64_t lastFrame = 0;
        std::size_t Bytes() const {
            return pixels.size() * sizeof(Color32) + runs.size() * sizeof(Run) + rowRuns.size() * sizeof(std::uint32_t);
        }
        // Draws the picture's row `y` from column `x`, `count` pixels, onto `to`.
        void DrawRow(Color32* to, int x, int y, int count) const;
    };
    SDL_Renderer* renderer_;
    bool software_ = false;
    std::unordered_map<const Texture*, CachedTexture> cache_;
    std::unordered_map<ScaledKey, ScaledPicture, ScaledKeyHash> scaled_;
    std::size_t scaledBytes_ = 0;
    std::uint64_t frame_ = 0;
    std::unique_ptr<SdlCameraPass> cameraPass_;  // target textures, made when a camera pass first comes
    std::vector<Copy> copies_;  // a command's rectangles (reused storage)
    PixelBuffer pixels_;  // own drawing's frame
    SDL_Texture* frameTexture_ = nullptr;
    unsigned frameFormat_ = 0;  // SDL_PixelFormatEnum of frameTexture_
    bool isFrameCurrent_ = false;  // pixels_ hold the frame of lastDrawn_
    DrawList lastDrawn_;
    std::vector<RectInt> drawnRegions_;
    // Software renderer: what was drawn onto the window surface since the last
    // present, for the present to send only that to the window system.
    std::vector<RectInt> unpresented_;
    bool presentWhole_ = true;
    std::vector<std::uint8_t> lastFrame_;
    int lastWidth_ = 0, lastHeight_ = 0;
    bool presented_ = false;
};

}  // namespace platform
