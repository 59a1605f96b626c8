// Images: a sprite drawn in the rectangle, simple (stretched, optionally
// keeping the sprite's aspect) or sliced (the borders keep their size, the
// centre stretches, optionally left out); and raw images of a whole texture.
#pragma once

#include "platform/Graphic.h"
#include "platform/Layout.h"

namespace platform {

class Image : public Graphic, public ILayoutElement {
    QM_COMPONENT(Image)

public:
    enum class Type { Simple, Sliced, Filled };

    Image() = default;

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Type GetType() const { return type_; }
    void SetType(Type t);
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v);
    bool FillCenter() const { return fillCenter_; }
    void SetFillCenter(bool v);
    // Filled: the share drawn from the left (0..1).
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);

    // Sets the rectangle's size to the sprite's size.
    void SetNativeSize();

    std::shared_ptr<const Texture> MainTexture() const override;
    DrawKind Kind() const override { return DrawKind::Quad; }

    float PreferredWidth() const override;
    float PreferredHeight() const override;
    float MinWidth() const override { return 0.0f; }
    float MinHeight() const override { return 0.0f; }

    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    Image(const Image&) = default;
    void OnPopulateMesh(MeshBuilder& mesh) override;

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    float fillAmount_ = 1.0f;
};

class RawImage : public Graphic {
    QM_COMPONENT(RawImage)

public:
    RawImage() = default;
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> t);
    // The part of the texture shown (0..1, origin lower left).
    Rect UvRect() const { return uvRect_; }
    void SetUvRect(Rect r);

    std::shared_ptr<const Texture> MainTexture() const override { return texture_; }
    DrawKind Kind() const override { return DrawKind::Quad; }

protected:
    RawImage(const RawImage&) = default;
    void OnPopulateMesh(MeshBuilder& mesh) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace platform
