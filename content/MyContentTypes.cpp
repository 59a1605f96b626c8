/*
 * Connects the content services to the component registry and to the framework's localization
 * hook. One function does both, and the hook reaches the localization manager only when a key is
 * looked up, not at registration.
 */
#include "content/MyContentTypes.h"

#include "content/MyImageDownloader.h"
#include "content/MyImageStyle.h"
#include "content/MyImageStyleManager.h"
#include "content/MyLocalizationGameObject.h"
#include "content/MyLocalizationManager.h"
#include "content/MyLocalizationFormatText.h"
#include "content/MyLocalizationText.h"
#include "content/MySoundManager.h"
#include "content/MyTextStyle.h"
#include "content/MyTextStyleManager.h"
#include "content/MyForbbidenTextManager.h"
#include "foundation/MyLocalizationHook.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

void RegisterContentComponents() {
    auto& types = platform::ComponentTypes();
    types.Ensure<MyLocalizationManagerBase>("MyLocalizationManagerBase");
    types.Ensure<MyLocalizationManager>("MyLocalizationManager");
    types.Ensure<MyLocalizationText>("MyLocalizationText");
    types.Ensure<MyLocalizationFormatText>("MyLocalizationFormatText");
    types.Ensure<MyLocalizationGameObject>("MyLocalizationGameObject");
    types.Ensure<MySoundManager>("MySoundManager");
    types.Ensure<MyImageDownloader>("MyImageDownloader");
    types.Ensure<MyForbbidenTextManager>("MyForbbidenTextManager");
    types.Ensure<MyTextStyleManager>("MyTextStyleManager");
    types.Ensure<MyTextStyle>("MyTextStyle");
    types.Ensure<MyImageStyleManager>("MyImageStyleManager");
    types.Ensure<MyImageStyle>("MyImageStyle");
    // Captures nothing and asks for the instance on each call, so no manager has to exist yet and
    // none is held on to.
    MyLocalizationHook::SetLookup([](const std::string& key) {
        // Without a current engine the key itself is returned as the text, and Instance is not
        // called.
        if (!platform::Engine::HasCurrent()) return key;
        return MyLocalizationManagerBase::Instance()->LoadKey(key);
    });
}
