/*
 * Turns sprites and textures into the quads that a graphic draws. Setters store a value and mark
 * the graphic dirty; OnPopulateMesh later rebuilds the whole mesh from the stored fields and the
 * current rectangle. Rectangles and mesh texture coordinates have their origin at the lower left,
 * whereas sprite rectangles count from the top, so the sprite's vertical coordinates are flipped
 * on the way.
 */
#include "platform/Image.h"

#include <algorithm>

#include "platform/Json.h"
#include "platform/Resources.h"
#include "platform/Template.h"

namespace platform {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    // Compares pointers, so assigning the same sprite again after editing it in place does not
    // mark the image dirty.
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetAllDirty();
}
void Image::SetType(Type t) {
    type_ = t;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool v) {
    preserveAspect_ = v;
    SetVerticesDirty();
}
void Image::SetFillCenter(bool v) {
    fillCenter_ = v;
    SetVerticesDirty();
}
void Image::SetFillAmount(float v) {
    fillAmount_ = std::clamp(v, 0.0f, 1.0f);
    SetVerticesDirty();
}

std::shared_ptr<const Texture> Image::MainTexture() const {
    if (sprite_ && sprite_->texture) return sprite_->texture;
    return nullptr;
}

float Image::PreferredWidth() const {
    if (!sprite_) return 0.0f;
    // Sizes are relative to 100 pixels per unit: a sprite 50 pixels wide at 200 per unit prefers
    // 25. The lower bound prevents a division by zero.
    return sprite_->rect.width * 100.0f / std::max(sprite_->pixelsPerUnit, 0.0001f);
}
float Image::PreferredHeight() const {
    if (!sprite_) return 0.0f;
    return sprite_->rect.height * 100.0f / std::max(sprite_->pixelsPerUnit, 0.0001f);
}

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!rt || !sprite_) return;
    // Both anchors are brought together first, so that the size delta alone sets the size instead
    // of adding to a stretched span.
    rt->SetAnchors(rt->AnchorMin(), rt->AnchorMin());
    rt->SetSizeDelta({PreferredWidth(), PreferredHeight()});
    SetAllDirty();
}

void Image::OnPopulateMesh(MeshBuilder& mesh) {
    mesh.Clear();
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    Color32 c = color_.ToColor32();
    // Texture coordinates of the sprite's region (0..1, origin lower left).
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Vector4 border{};
    Vector2 spriteSize{1, 1};
    // Without a usable texture the full 0..1 range and a zero border stay in place, so even a
    // sliced image ends as one plain quad.
    if (sprite_ && sprite_->texture && sprite_->texture->width > 0 && sprite_->texture->height > 0) {
        // The sprite's rectangle counts from the top; mesh coordinates from the bottom.
        Vector4 uv = sprite_->UvRect();
        // The vertical edges swap roles in the flip: a region from 0.25 to 0.5 below the top
        // becomes v0 = 0.5 and v1 = 0.75.
        u0 = uv.x;
        u1 = uv.z;
        v0 = 1.0f - uv.w;
        v1 = 1.0f - uv.y;
        border = sprite_->border;
        spriteSize = sprite_->rect.size();
    }
    // Corners go lower left, upper left, upper right, lower right.
    auto quad = [&](float x0, float y0, float x1, float y1, float a0, float b0, float a1, float b1) {
        mesh.AddQuad({{x0, y0, 0}, c, {a0, b0, 0, 0}}, {{x0, y1, 0}, c, {a0, b1, 0, 0}},
                     {{x1, y1, 0}, c, {a1, b1, 0, 0}}, {{x1, y0, 0}, c, {a1, b0, 0, 0}});
    };
    // With no border there is nothing to slice, and the image is drawn by the plain path below.
    // The aspect setting has an effect on that path but not on slices.
    if (type_ == Type::Sliced && sprite_ && (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0)) {
        float scale = 100.0f / std::max(sprite_->pixelsPerUnit, 0.0001f);
        // The border holds left, bottom, right and top in x, y, z and w.
        float l = border.x * scale, b = border.y * scale, rr = border.z * scale, t = border.w * scale;
        // Borders larger than the rectangle shrink in proportion.
        if (l + rr > r.width && l + rr > 0) { float k = r.width / (l + rr); l *= k; rr *= k; }
        // As for the width above: borders of 30 and 10 in a space of 20 are halved to 15 and 5, so
        // that they meet and don't overlap.
        if (b + t > r.height && b + t > 0) { float k = r.height / (b + t); b *= k; t *= k; }
        float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
        float ys[4] = {r.y, r.y + b, r.yMax() - t, r.yMax()};
        // Texture cuts use the unscaled border, since they refer to sprite pixels: a left border
        // of 8 on a 32 pixel sprite ends a quarter of the way from u0 to u1, however wide it is
        // drawn.
        float us[4] = {u0, u0 + (u1 - u0) * border.x / spriteSize.x, u1 - (u1 - u0) * border.z / spriteSize.x, u1};
        float vs[4] = {v0, v0 + (v1 - v0) * border.y / spriteSize.y, v1 - (v1 - v0) * border.w / spriteSize.y, v1};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                if (x == 1 && y == 1 && !fillCenter_) continue;
                // A border of zero, or borders that use up the rectangle, leave cells without
                // area; these are skipped.
                if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
                quad(xs[x], ys[y], xs[x + 1], ys[y + 1], us[x], vs[y], us[x + 1], vs[y + 1]);
            }
        return;
    }
    float x0 = r.x, y0 = r.y, x1 = r.xMax(), y1 = r.yMax();
    // Fits the sprite inside the rectangle and places the spare room by the pivot. A 200x100
    // sprite in a 100x100 rectangle gets height 50, and with pivot y 0.5 it starts 25 above the
    // bottom.
    if (preserveAspect_ && sprite_ && spriteSize.x > 0 && spriteSize.y > 0 && r.width > 0 && r.height > 0) {
        float spriteRatio = spriteSize.x / spriteSize.y;
        float rectRatio = r.width / r.height;
        if (spriteRatio > rectRatio) {
            float h = r.width / spriteRatio;
            y0 = r.y + (r.height - h) * rt->Pivot().y;
            y1 = y0 + h;
        } else {
            float w = r.height * spriteRatio;
            x0 = r.x + (r.width - w) * rt->Pivot().x;
            x1 = x0 + w;
        }
    }
    // Runs after the aspect fit, so the share refers to the fitted width. Position and texture are
    // cut by the same factor, which crops the sprite rather than squeezing it. At zero the mesh
    // stays empty.
    if (type_ == Type::Filled) {
        x1 = x0 + (x1 - x0) * fillAmount_;
        u1 = u0 + (u1 - u0) * fillAmount_;
        if (fillAmount_ <= 0.0f) return;
    }
    quad(x0, y0, x1, y1, u0, v0, u1, v1);
}

// Missing fields keep the current value, with one exception: a missing or unknown "imageType"
// resets the kind to Simple.
void Image::Deserialize(const nlohmann::json& f, TemplateContext& ctx) {
    Graphic::Deserialize(f, ctx);
    if (!f.is_object()) return;
    // "type" names the component in a template, so the image's own kind is "imageType".
    std::string t = json::Field(f, "imageType", std::string("Simple"));
    type_ = t == "Sliced" ? Type::Sliced : t == "Filled" ? Type::Filled : Type::Simple;
    preserveAspect_ = json::Field(f, "preserveAspect", preserveAspect_);
    fillCenter_ = json::Field(f, "fillCenter", fillCenter_);
    fillAmount_ = std::clamp(json::Field(f, "fillAmount", fillAmount_), 0.0f, 1.0f);
    std::string sprite = json::Field(f, "sprite", std::string());
    // An absent or empty path leaves the current sprite in place.
    if (!sprite.empty()) sprite_ = Resources::Load<Sprite>(sprite);  // a missing one is logged by the store
}

void RawImage::SetTexture(std::shared_ptr<Texture> t) {
    texture_ = std::move(t);
    SetAllDirty();
}
void RawImage::SetUvRect(Rect r) {
    uvRect_ = r;
    SetVerticesDirty();
}

// The texture rectangle already has a lower left origin, so it is used without a flip and without
// clamping.
void RawImage::OnPopulateMesh(MeshBuilder& mesh) {
    mesh.Clear();
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    Color32 c = color_.ToColor32();
    float u0 = uvRect_.x, v0 = uvRect_.y, u1 = uvRect_.xMax(), v1 = uvRect_.yMax();
    mesh.AddQuad({{r.x, r.y, 0}, c, {u0, v0, 0, 0}}, {{r.x, r.yMax(), 0}, c, {u0, v1, 0, 0}},
                 {{r.xMax(), r.yMax(), 0}, c, {u1, v1, 0, 0}}, {{r.xMax(), r.y, 0}, c, {u1, v0, 0, 0}});
}

}  // namespace platform
