/*
 * Looks up localized texts and fills in their placeholders, with the key itself standing in when
 * there is no manager or no text.
 */
#include "screens/ScreenTexts.h"

#include "content/MyLocalizationManager.h"

namespace ScreenTexts {

std::string Text(const std::string& key) {
    MyLocalizationManager* manager = MyLocalizationManager::Instance();
    if (manager == nullptr) return key;
    std::string text = manager->LoadKey(key);
    return text.empty() ? key : text;
}

std::string Format(const std::string& text, const std::string& argument) {
    static const std::string kPlace = "{0}";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(kPlace); at != std::string::npos; at = text.find(kPlace, from)) {
        out.append(text, from, at - from);
        out += argument;
        // Resumes after the placeholder in the source text, so a "{0}" inside the argument is not
        // expanded again; "{0}/{0}" with 5 gives "5/5".
        from = at + kPlace.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string Format(const std::string& text, long long argument) { return Format(text, std::to_string(argument)); }

}  // namespace ScreenTexts
