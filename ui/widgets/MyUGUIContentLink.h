// The widgets' link to the content services: the shared darkening and
// grayscale materials and the click sounds.
#pragma once

#include <memory>
#include <string>

#include "platform/Resources.h"

namespace MyUGUIContentLink {

std::shared_ptr<platform::Material> GetMaterialDarkening();
std::shared_ptr<platform::Material> GetMaterialGrayscale();
// "Materials/MyAlphaMask", shared by every mask.
std::shared_ptr<platform::Material> GetMaterialAlphaMask();
void PlaySFX(const std::string& resourcePath, float delayTime, float localVolume);
void PlaySFX(const std::shared_ptr<platform::AudioClip>& clip, float delayTime, float localVolume);

}  // namespace MyUGUIContentLink
