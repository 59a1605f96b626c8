// Screens player-entered text against a list of forbidden words and phrases:
// whether a text contains one, and a copy with every one masked character by
// character. The list is a comma-separated text (every non-empty cell is one
// entry) read from the same kinds of source as the localization table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/MySingleton.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Resources.h"

class MyForbbidenTextManager : public MyMonoSingleton<MyForbbidenTextManager> {
    QM_COMPONENT(MyForbbidenTextManager)

public:
    // Instance(): the first active one in the scenes, else a new persistent
    // object named after the class; several give no error line.
    static constexpr bool IS_SINGLETON_DUPLICATE_ERROR = false;
    // A found one is kept across scene loads too, and every search reads the list again.
    static constexpr bool IS_SINGLETON_KEEP_FOUND = true;
    static void _OnSingletonFound(MyForbbidenTextManager& manager) { manager.LoadConfig(); }
    enum class ELocation : std::int32_t { Resources = 0, Persistent = 1, TextAsset = 2 };

    struct MyFobbidenTextConfig {
        ELocation Location = ELocation::Resources;
        std::string PersistentPath = "/fobbiden_word.csv";
        std::string ResourcesPath = "Configs/fobbiden_word";
        std::shared_ptr<platform::TextAsset> TextAsset;

        static MyFobbidenTextConfig FromConfig(const platform::ConfigAsset& asset);
    };

    static inline const std::string CONFIG_DIRECTORY = "Configs/";

    MyForbbidenTextManager() = default;

    const std::shared_ptr<MyFobbidenTextConfig>& Config() const { return _config; }
    void SetConfig(std::shared_ptr<MyFobbidenTextConfig> config) { _config = std::move(config); }

    void LoadConfig();
    bool ExistForbiddenWord(const std::string& text, bool isNormalizeWhitespaces = false, bool isIgnoreCase = true);
    std::string ReplaceForbiddenWords(const std::string& text, bool isTrim = true, bool isNormalizeWhitespaces = false,
                                      bool isIgnoreCase = true, const std::string& charReplace = "*");

    static std::string _ReplaceForbiddenWords(const std::string& text, const std::string& charReplace,
                                              bool isIgnoreCase);

    // The loaded list (empty while none could be read); drop it to read again.
    static const std::optional<std::vector<std::string>>& ForbiddenTexts() { return _forbiddenTexts; }
    static void _ResetList() { _forbiddenTexts.reset(); }

protected:
    MyForbbidenTextManager(const MyForbbidenTextManager& other) = default;

private:
    std::shared_ptr<MyFobbidenTextConfig> _config;
    [[maybe_unused]] bool _isAutoSaveOnChange = true;

    static inline std::optional<std::vector<std::string>> _forbiddenTexts;
};
