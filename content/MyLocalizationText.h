// Puts the text of a key, in the current language, on the text label of its
// object, with an optional prefix and suffix and a letter-case format.
// Registers with the framework's localization manager when it starts, so a
// language switch followed by Refresh() re-localizes it; it localizes again
// each time it is enabled.
//
// Template fields: "key", "prefix", "suffix", "format" (0-3 or "None",
// "Capitalization", "Lowercase", "Uppercase"), "text" / "textRich" (refs).
#pragma once

#include <cstdint>
#include <string>

#include "content/MyLocalizationManagerBase.h"
#include "platform/Text.h"

class MyLocalizationText : public MyLocalizationManagerBase::MyLocalization {
    QM_COMPONENT(MyLocalizationText)

public:
    enum class EFormat : std::int32_t { None = 0, Capitalization = 1, Lowercase = 2, Uppercase = 3 };

    MyLocalizationText() = default;

    const std::string& Prefix() const { return _prefix; }
    void SetPrefix(const std::string& value);
    const std::string& Suffix() const { return _suffix; }
    void SetSuffix(const std::string& value);
    const std::string& Key() const { return _key; }
    void SetKey(const std::string& key) { _key = key; }
    EFormat Format() const { return _format; }
    void SetFormat(EFormat format) { _format = format; }

    void Initialize();
    void Localize() override;

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    MyLocalizationText(const MyLocalizationText& other) = default;
    void OnEnable() override;
    void Start() override;

private:
    std::string _key;
    std::string _prefix;
    std::string _suffix;
    EFormat _format = EFormat::None;
    platform::Handle<platform::Text> _text;
    platform::Handle<platform::RichText> _textRich;
    bool _isHasFix = false;
};
