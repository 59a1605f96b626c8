// Draws the frame's draw list with an SDL renderer: each command's triangles
// with SDL_RenderGeometry (clip rectangle, vertex colours, pictures filtered
// linearly and labels with nearest texels), runs of a camera pass through
// platform/sdl/SdlCameraPass. Each texture is uploaded once and kept while
// frames draw it.
//
// On SDL's software renderer:
//   - commands made of axis-aligned quads of one colour (images, sliced
//     images, labels) are copied as rectangles, which SDL blits many times
//     faster than it fills triangles;
//   - a picture copied at another size is scaled once, as SDL scales it
//     (linear filter), and kept at that size and colour while frames draw it there
//     (dropped when unused for a while, when its texture goes, or, oldest
//     first, beyond a memory bound), so a frame's copies are unscaled blits
//     of the same pixels;
//   - frames are drawn into a kept target texture, and only where the list
//     draws otherwise than the frame before (platform/DrawList.h,
//     ChangedRegions); the whole frame after a resize, RedrawAll() (pixels
//     lost or uncovered) and frames with camera passes.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/CanvasSystem.h"
#include "platform/DrawList.h"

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
    // Software renderer only: draw only the regions that changed, and copy
    // pictures scaled once (on by default; off draws every frame whole, the
    // way a GPU renderer does, for comparisons).
    bool drawChangedOnly = true;
    bool keepScaledPictures = true;
    // The next frame is drawn whole (the window lost or uncovered its pixels).
    void RedrawAll() { isTargetCurrent_ = false; }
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
    void Draw(const DrawList& list);
    // Draws the list whole onto the current target.
    void DrawWhole(const DrawList& list);
    // Draws the command inside `limit` (screen pixels; none: anywhere).
    void DrawOne(const DrawCommand& command, const RectInt* limit);
    // The command's quads as rectangles (in copies_); false when one of them
    // is not an axis-aligned rectangle of one colour.
    bool BuildCopies(const DrawCommand& command, SDL_Texture* texture);
    // Whether a part of the command draws the same pixels as the whole does
    // there (software renderer): fills and unscaled or kept scaled copies.
    bool DrawsAlikeInPart(const DrawCommand& command);
    // The SDL texture of a texture (made and uploaded once), filtered linearly or not.
    SDL_Texture* TextureFor(const std::shared_ptr<const Texture>& texture, bool linear);
    // The copy's texels of the texture scaled to its target's size in its
    // colour (made on first use, kept while used); nullptr when it cannot be made.
    SDL_Texture* ScaledFor(const std::shared_ptr<const Texture>& texture, const Copy& copy);
    void DropUnusedScaled();
    // The pixel format kept scaled pictures take: the window's order of
    // colour channels, with alpha (SDL_PixelFormatEnum).
    unsigned PictureFormat() const;
    // The kept target texture at the output's size (made or remade when the size changes).
    SDL_Texture* TargetFor(int width, int height);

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
        std::weak_ptr<const Texture> source;
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
    };
    SDL_Renderer* renderer_;
    bool software_ = false;
    std::unordered_map<const Texture*, CachedTexture> cache_;
    std::unordered_map<ScaledKey, ScaledPicture, ScaledKeyHash> scaled_;
    std::size_t scaledBytes_ = 0;
    std::uint64_t frame_ = 0;
    std::unique_ptr<SdlCameraPass> cameraPass_;  // target textures, made when a camera pass first comes
    std::vector<Copy> copies_;  // a command's rectangles (reused storage)
    SDL_Texture* target_ = nullptr;
    int targetWidth_ = 0, targetHeight_ = 0;
    bool isTargetCurrent_ = false;  // the target holds the frame of lastDrawn_
    DrawList lastDrawn_;
    std::vector<RectInt> drawnRegions_;
    std::vector<std::uint8_t> lastFrame_;
    int lastWidth_ = 0, lastHeight_ = 0;
    bool presented_ = false;
};

}  // namespace platform
