// The material effects of UI graphics (darkening, grayscale, alpha mask,
// blended colour, blur) on the resource store's materials. The effects are
// applied to a graphic's pixels before they reach a backend, so the headless
// and the window backend show the same result.
//
// Properties read (with their defaults): darkening "_Darkness" 0.5 (share of
// brightness removed); grayscale "_Amount" 1; blended colour "_BlendColor"
// white and "_BlendAmount" 0.5; blur "_Radius" 2 pixels; alpha mask "_Min"
// and "_Max" (colours used as vectors: r = x, g = y) 0,0 and 1,1, texture
// "_AlphaMask" (a resource path) and "_FlipAlphaMask" 0.
#pragma once

#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/Resources.h"

namespace platform {

// A new material of an effect name ("MyGrayscale", "Materials/MyBlur", "darkening", ...);
// an unknown name gives a plain material.
std::shared_ptr<Material> MakeEffectMaterial(const std::string& effectName);

// Effect on one pixel (straight alpha); `local` is the pixel's normalized
// position inside the graphic's rectangle (0,0 lower left), used by the mask.
Color32 ApplyMaterialPixel(const Material& m, Color32 c, Vector2 local);

}  // namespace platform
