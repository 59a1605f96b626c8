/*
 * Provides the localization manager in use and repairs placeholders in shaped Arabic text.
 */
#include "content/MyLocalizationManager.h"

#include "content/MyArabicShaper.h"
#include "content/MyContentText.h"
#include "foundation/MyCompileFlag.h"
#include "platform/GameObject.h"

MyLocalizationManager* MyLocalizationManager::Instance() {
    MyLocalizationManager* live = _instance.Get();
    // One awaiting destruction counts as gone, so a replacement is sought.
    if (live != nullptr && !live->GetGameObject()->IsPendingDestroy()) return live;
    MyCompileFlag::USE_MY_LOCALIZATION_ARABIC = true;
    MyCompileFlag::USE_MY_LOCALIZATION_KHMER = false;
    return _FindOrCreate(_instance, "MyLocalizationManager");
}

void MyLocalizationManager::OnDestroy() {
    // An older manager must not clear the handle of its successor.
    if (_instance.Get() == this) _instance.Reset();
    MyLocalizationManagerBase::OnDestroy();
}

std::string MyLocalizationManager::_LoadArabicKey(const std::string& value) {
    std::string shaped = MyArabicShaper::Shape(value);
    for (char n = '0'; n <= '9'; ++n) {
        const std::string placeholder = std::string("{") + n + "}";
        // Placeholders are expected to be numbered without gaps: with {0} and {2}, the loop stops
        // at 1.
        if (value.find(placeholder) == std::string::npos) break;
        MyContentText::ReplaceAll(shaped, std::string("}{") + n, placeholder);
        // Moves a symbol that follows a placeholder to its front.
        for (const std::string& s : ARABIC_SYMBOLS) MyContentText::ReplaceAll(shaped, placeholder + s, s + placeholder);
    }
    return shaped;
}
