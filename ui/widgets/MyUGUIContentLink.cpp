/*
 * Forwards the widgets' requests for shared materials and click sounds to the resource and sound
 * managers, dropping sound requests that name nothing to play.
 */
#include "ui/widgets/MyUGUIContentLink.h"

#include "content/MyResourceManager.h"
#include "content/MySoundManager.h"

namespace MyUGUIContentLink {

std::shared_ptr<platform::Material> GetMaterialDarkening() { return MyResourceManager::GetMaterialDarkening(); }

std::shared_ptr<platform::Material> GetMaterialGrayscale() { return MyResourceManager::GetMaterialGrayscale(); }

std::shared_ptr<platform::Material> GetMaterialAlphaMask() { return MyResourceManager::GetMaterialAlphaMask(); }

void PlaySFX(const std::shared_ptr<platform::AudioClip>& clip, float delayTime, float localVolume) {
    // A null clip is silently ignored, so a button without one needs no check of its own.
    if (clip) MySoundManager::Instance()->PlaySFX(clip, delayTime, localVolume);
}

void PlaySFX(const std::string& resourcePath, float delayTime, float localVolume) {
    // An empty path counts as no sound and never reaches the manager.
    if (!resourcePath.empty()) MySoundManager::Instance()->PlaySFX(resourcePath, delayTime, localVolume);
}

}  // namespace MyUGUIContentLink
