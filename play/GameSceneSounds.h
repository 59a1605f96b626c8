// Small helpers shared by the game screen's source files.
#pragma once

#include "content/MySoundManager.h"

namespace game_scene {

inline void PlaySound(const char* path, float delay = 0) {
    if (auto* sm = MySoundManager::Instance()) sm->PlaySFX(path, delay, 1);
}

}  // namespace game_scene
