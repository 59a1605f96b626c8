/*
 * Builds a material from an effect name and computes that material's effect for one pixel at a
 * time. The chosen effect is stored on the material, and its parameters are looked up by property
 * name on each call, so a changed property takes effect with the next pixel. The mask also reads a
 * texture through the running engine's resource store. Blur leaves the pixel as it is here.
 */
#include "platform/GraphicMaterial.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GraphicTexture.h"

namespace platform {

// The effect is looked up without folder and "My" prefix, while the identity keeps both:
// "Materials/MyBlur" is looked up as "Blur" but gets the name "MyBlur".
std::shared_ptr<Material> MakeEffectMaterial(const std::string& effectName) {
    auto m = std::make_shared<Material>();
    std::size_t slash = effectName.find_last_of('/');
    std::string n = slash == std::string::npos ? effectName : effectName.substr(slash + 1);
    std::string bare = n.rfind("My", 0) == 0 ? n.substr(2) : n;
    m->effect = Material::EffectFromName(bare).value_or(MaterialEffect::None);
    m->SetIdentity(effectName, n);
    return m;
}

namespace {
// Rounds before clamping, so 254.6 gives 255 and -3 gives 0 instead of wrapping round.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

Color32 ApplyMaterialPixel(const Material& m, Color32 c, Vector2 local) {
    switch (m.effect) {
        case MaterialEffect::None:
        case MaterialEffect::Blur:  // blur works on the whole image, see the draw list
            return c;
        case MaterialEffect::Darkening: {
            float k = 1.0f - std::clamp(m.GetFloat("_Darkness", 0.5f), 0.0f, 1.0f);
            return {Byte(c.r * k), Byte(c.g * k), Byte(c.b * k), c.a};
        }
        case MaterialEffect::Grayscale: {
            float amount = std::clamp(m.GetFloat("_Amount", 1.0f), 0.0f, 1.0f);
            // The weights add up to 1, so white stays 255; pure red gives 76.245, stored as 76 at
            // full amount.
            float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
            return {Byte(c.r + (y - c.r) * amount), Byte(c.g + (y - c.g) * amount), Byte(c.b + (y - c.b) * amount), c.a};
        }
        case MaterialEffect::BlendedColor: {
            Color b = m.GetColor("_BlendColor", Color::White());
            float k = std::clamp(m.GetFloat("_BlendAmount", 0.5f), 0.0f, 1.0f);
            return {Byte(c.r + (b.r * 255.0f - c.r) * k), Byte(c.g + (b.g * 255.0f - c.g) * k),
                    Byte(c.b + (b.b * 255.0f - c.b) * k), c.a};
        }
        case MaterialEffect::AlphaMask: {
            Color mn = m.GetColor("_Min", Color(0, 0, 0, 0));
            Color mx = m.GetColor("_Max", Color(1, 1, 0, 0));
            float a = 0.0f;
            // Outside the rectangle alpha stays 0. Inside it is 1 unless a mask texture can be
            // loaded and supplies its own alpha.
            if (local.x >= mn.r && local.x <= mx.r && local.y >= mn.g && local.y <= mx.g) {
                a = 1.0f;
                auto it = m.textures.find("_AlphaMask");
                if (it != m.textures.end() && !it->second.empty() && Engine::HasCurrent()) {
                    if (auto tex = Engine::Current().Resources().Load<Texture>(it->second)) {
                        float u = mx.r > mn.r ? (local.x - mn.r) / (mx.r - mn.r) : 0.0f;
                        float v = mx.g > mn.g ? (local.y - mn.g) / (mx.g - mn.g) : 0.0f;
                        int px = static_cast<int>(u * static_cast<float>(tex->width));
                        // Textures store the top row first, so v is flipped: v = 1 reads row 0. At
                        // u = 1 the column equals the width, which TexturePixel clamps to the last
                        // one.
                        int py = static_cast<int>((1.0f - v) * static_cast<float>(tex->height));
                        a = TexturePixel(*tex, px, py).a / 255.0f;
                    }
                }
            }
            // Flipping comes last, so it also makes the area outside the rectangle opaque.
            if (std::lround(m.GetFloat("_FlipAlphaMask", 0.0f)) == 1) a = 1.0f - a;
            return {c.r, c.g, c.b, Byte(c.a * a)};
        }
    }
    return c;
}

}  // namespace platform
