// Draws the frame's draw list with an SDL renderer: each command's triangles
// with SDL_RenderGeometry (clip rectangle, vertex colours, pictures filtered
// linearly and labels with nearest texels), runs of a camera pass through
// platform/sdl/SdlCameraPass. On SDL's software renderer, commands made of
// axis-aligned quads of one colour (images, sliced images, labels) are copied
// as rectangles, which SDL blits many times faster than it fills triangles.
// Each texture is uploaded once and kept while frames draw it.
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
    const std::vector<std::uint8_t>& LastFrame() const { return lastFrame_; }
    int LastWidth() const { return lastWidth_; }
    int LastHeight() const { return lastHeight_; }
    // Whether a frame was presented since the last call.
    bool TakePresented() { return std::exchange(presented_, false); }
    // Whether SDL draws with its software renderer (else a GPU's).
    bool IsSoftware() const { return software_; }
    // Textures uploaded and kept for the next frame.
    std::size_t CachedTextureCount() const { return cache_.size(); }

private:
    void Draw(const DrawList& list);
    void DrawOne(const DrawCommand& command);
    // Copies the command's quads as rectangles; false (nothing drawn) when
    // one of them is not an axis-aligned rectangle of one colour.
    bool CopyQuads(const DrawCommand& command, SDL_Texture* texture);
    // The SDL texture of a texture (made and uploaded once), filtered linearly or not.
    SDL_Texture* TextureFor(const std::shared_ptr<const Texture>& texture, bool linear);

    struct CachedTexture {
        std::weak_ptr<const Texture> source;
        SDL_Texture* texture = nullptr;
        bool used = false;
    };
    SDL_Renderer* renderer_;
    bool software_ = false;
    std::unordered_map<const Texture*, CachedTexture> cache_;
    std::unique_ptr<SdlCameraPass> cameraPass_;  // target textures, made when a camera pass first comes
    struct Copy;
    std::vector<Copy> copies_;  // a command's rectangles (reused storage)
    std::vector<std::uint8_t> lastFrame_;
    int lastWidth_ = 0, lastHeight_ = 0;
    bool presented_ = false;
};

}  // namespace platform
