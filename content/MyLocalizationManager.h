// The application's localization manager: the framework manager plus the
// repair of Arabic texts after shaping, so that "{0}" placeholders survive
// and a full stop, Arabic question mark or opening parenthesis after a
// placeholder stands before it.
#pragma once

#include <string>
#include <vector>

#include "content/MyLocalizationManagerBase.h"

class MyLocalizationManager : public MyLocalizationManagerBase {
    QM_COMPONENT(MyLocalizationManager)

public:
    static inline const std::vector<std::string> ARABIC_SYMBOLS = {".", "\xD8\x9F", "("};

    MyLocalizationManager() = default;

    // Switches Arabic shaping on and Khmer conversion off, then finds or
    // makes the application's manager.
    static MyLocalizationManager* Instance();

protected:
    MyLocalizationManager(const MyLocalizationManager& other) = default;
    void OnDestroy() override;
    std::string _LoadArabicKey(const std::string& value) override;

private:
    static inline platform::Handle<MyLocalizationManager> _instance;
};
