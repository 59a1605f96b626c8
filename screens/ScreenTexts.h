// Localized texts for the game's screens and popups.
#pragma once

#include <string>

namespace ScreenTexts {

// The text of a localization key (the key itself when it is missing).
std::string Text(const std::string& key);
// A composite text with a single argument: every "{0}" becomes the argument.
std::string Format(const std::string& text, const std::string& argument);
std::string Format(const std::string& text, long long argument);

}  // namespace ScreenTexts
