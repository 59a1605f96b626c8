// The frame's draw list: every quad, mesh and text the UI drew, in screen
// pixels (origin top left, y down), with its clip rectangle and colour. The
// headless backend keeps it for tests and renders it with the software
// renderer; the window backend hands the same list to SDL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CameraPass.h"
#include "platform/GraphicTexture.h"
#include "platform/Math.h"

namespace platform {

class Graphic;
class Material;

enum class DrawKind { Quad, Mesh, Text };

struct DrawVertex {
    Vector2 position;  // screen pixels
    Color32 color{255, 255, 255, 255};
    Vector2 uv;  // 0,0 at the texture's top left
};

struct DrawCommand {
    DrawKind kind = DrawKind::Quad;
    std::string object;  // name of the object that drew it
    std::shared_ptr<const Texture> texture;  // none: plain colour
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    bool hasClip = false;
    RectInt clip;  // screen pixels
    Color color = Color::White();  // the graphic's colour with its group alpha
    std::string text;  // the label's text (Text commands)
    std::string effect;  // name of the material effect applied ("" for none)
    // The graphic that emitted the command (none for world drawers such as
    // trails); valid while the frame's objects live. For inspection: layout
    // checks map what was drawn back to the UI tree.
    const Graphic* source = nullptr;

    // Bounding box of the vertices (screen pixels).
    Rect Bounds() const;
    // The pixels the command may touch: the box of its vertices grown by a
    // pixel on each side (rasterisers round edges their own way), inside
    // its clip rectangle; empty when it draws nothing.
    RectInt PixelBounds() const;
    // Whether both draw the same pixels: kind, texture (textures are never
    // changed once drawn), vertices, indices, clip, colour and effect; names,
    // texts and sources are left out.
    bool DrawsSameAs(const DrawCommand& other) const;
};

class DrawList {
public:
    // Empties the list; its commands' storage is kept for Recycle().
    void Clear();
    void Add(DrawCommand command);
    // An empty command (as a new one) that holds the storage of one the last
    // Clear() removed, so a list built every frame seldom allocates.
    DrawCommand Recycle();
    const std::vector<DrawCommand>& commands() const { return commands_; }
    std::size_t size() const { return commands_.size(); }

    Color clearColor = Color::Black();
    int width = 0;
    int height = 0;
    // Runs of commands drawn by a camera with image effects, in command order
    // (see platform/CameraPass.h); cleared with the commands.
    std::vector<CameraPass> cameraPasses;

    // First command drawn by the named object, or nullptr.
    const DrawCommand* Find(const std::string& object) const;
    int Count(DrawKind kind) const;
    // Whether both lists draw the same frame (size, clear colour, camera
    // passes and every command; see DrawCommand::DrawsSameAs), so a window
    // showing one need not draw the other.
    bool DrawsSameAs(const DrawList& other) const;

private:
    // Cleared commands kept for their storage; a copy of the list starts without.
    struct Recycled {
        std::vector<DrawCommand> commands;
        Recycled() = default;
        Recycled(const Recycled&) {}
        Recycled& operator=(const Recycled&) { return *this; }
        Recycled(Recycled&&) noexcept = default;
        Recycled& operator=(Recycled&&) noexcept = default;
    };
    std::vector<DrawCommand> commands_;
    Recycled recycled_;
};

// The pixels two rectangles share (empty: no width or no height).
RectInt Intersect(const RectInt& a, const RectInt& b);

// Where `after` may draw other pixels than `before`: pixel rectangles inside
// the screen that together hold every command of either list which the
// other does not draw alike in the same order (commands may come, go or
// change; those both draw alike are matched in order). Overlapping
// rectangles are joined, and a few at most are given (the two whose union
// grows least are joined first). Empty when both draw the same frame; the
// whole screen when the size, clear colour or camera passes differ. Outside
// the rectangles both lists draw the same pixels.
// `drawnWhole` names commands a renderer cannot draw in part alike (it may
// place their pixels otherwise when clipped): one that reaches into a
// rectangle is taken in whole.
std::vector<RectInt> ChangedRegions(const DrawList& before, const DrawList& after,
                                    const std::function<bool(const DrawCommand&)>& drawnWhole = {});

// Replaces the command by one textured quad of its pixels after the
// material's effect; `graphicRect` is the graphic's rectangle on screen (for
// the mask's normalized positions). Commands without an effect stay.
void BakeMaterialEffect(DrawCommand& command, const Material& material, Rect graphicRect);

}  // namespace platform
