// Puts the text of a key with its {0}, {1}... placeholders filled in on the
// text label of its object ("Play {0}" with the argument "Fernwick"). Like
// MyLocalizationText it registers with the framework's localization manager,
// so a language switch followed by Refresh() writes it again; code may change
// the arguments at any time.
//
// Template fields: "key", "arguments" (a list of texts).
#pragma once

#include <string>
#include <vector>

#include "content/MyLocalizationManagerBase.h"
#include "platform/Text.h"

class MyLocalizationFormatText : public MyLocalizationManagerBase::MyLocalization {
    QM_COMPONENT(MyLocalizationFormatText)

public:
    MyLocalizationFormatText() = default;

    const std::string& Key() const { return _key; }
    // Stores the key and the arguments and writes the label at once.
    void SetKey(const std::string& key, std::vector<std::string> arguments = {});
    void SetArguments(std::vector<std::string> arguments);
    const std::vector<std::string>& Arguments() const { return _arguments; }

    void Localize() override;
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

    // Every {n} of `text` replaced by arguments[n]; placeholders without an argument stay.
    static std::string Fill(const std::string& text, const std::vector<std::string>& arguments);

protected:
    MyLocalizationFormatText(const MyLocalizationFormatText& other) = default;
    void OnEnable() override;
    void Start() override;

private:
    std::string _key;
    std::vector<std::string> _arguments;
};
