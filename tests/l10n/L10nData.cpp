/*
 * Supplies the localization and font checks with their fixed lists, file paths, table rows and
 * text parsers. The table travels from TablePath() through ReadFile() and the CSV reader into
 * TableRows(), whose cells the checks then pass to DecodeUtf8(). The lists and the rows are
 * function statics, built at the first call and shared by reference for the rest of the run. A
 * file that cannot be read is not reported here: it becomes nullopt or an empty table, and the
 * caller has to check for that.
 */
#include "L10nData.h"

#include "foundation/MyCSV.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace l10n_test {

// The font checks look these names up exactly as language keys in the font configuration, so the
// spelling has to agree on both sides.
const std::vector<std::string>& OfferedLanguages() {
    static const std::vector<std::string> languages = {
        "Indonesian", "German",    "English", "Spanish", "French", "Italian",
        "Portuguese", "Russian",   "Vietnamese", "Turkish", "Ukrainian", "Arabic",
        "Hindi",      "Thai",      "Korean",  "Japanese", "ChineseSimplified", "ChineseTraditional",
    };
    return languages;
}

// Keys are matched as plain text, so spellings such as NOT_ENOGUH_STAR and QUARALLION are part of
// the key; changing one here would ask for a different key.
const std::vector<std::string>& RequiredKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {
            "LEVEL",
            "NOT_ENOGUH_STAR",
            "BUTTON_OK",
            "BUTTON_LATER",
            "BUTTON_UPDATE",
            "BUTTON_RATE",
            "BUTTON_RESTART",
            "BUTTON_RESUME",
            "NEW_VERSION_POPUP_TITLE",
            "NEW_VERSION_POPUP_BODY_ANDROID",
            "RATE_FOR_US_POPUP_TITLE",
            "RATE_FOR_US_POPUP_BODY",
            "RELOAD_GAME_POPUP_TITLE",
            "RELOAD_GAME_POPUP_BODY",
            "CHALLENGE_MAX_LEVEL_POPUP_TITLE",
            "CHALLENGE_MAX_LEVEL_POPUP_BODY",
            "NO_VIDEO_AVAILABLE_POPUP_TITLE",
            "NO_VIDEO_AVAILABLE_POPUP_BODY",
            "RESULT_POPUP_TITLE_VICTORY",
            "RESULT_POPUP_TITLE_DEFEAT",
            "MAIN_MENU_SCENE_TOAST_GIFT_NOT_TIME_YET",
            "TOAST_PROGRESS_NOT_SAVED",
            "SECONDS_VALUE",
            "QUANTITY",
            "NOTIFICATION_FREE_GIFT_TITLE",
            "NOTIFICATION_WE_MISS_YOU_TITLE",
            // The desktop's consent dialog, games-service lists and advertisement placeholder.
            "CONSENT_POPUP_TITLE", "CONSENT_POPUP_BODY", "BUTTON_AGREE", "BUTTON_DECLINE",
            "GAMES_POPUP_ACHIEVEMENTS", "GAMES_POPUP_LEADERBOARDS", "ACHIEVEMENT_UNLOCKED", "ACHIEVEMENT_LOCKED",
            "ACHIEVEMENT_CHALLENGE", "ACHIEVEMENT_ENDLESS", "ACHIEVEMENT_LIMITED_TIME", "ACHIEVEMENT_TIME_BOMB",
            "ACHIEVEMENT_PLAY_LUCKY", "ACHIEVEMENT_PLAY_FIRST", "ACHIEVEMENT_PLAY", "ACHIEVEMENT_FREE_GIFT_LUCKY",
            "ACHIEVEMENT_FREE_GIFT_FIRST", "ACHIEVEMENT_FREE_GIFT", "ACHIEVEMENT_SMALL_CHEST_FIRST",
            "ACHIEVEMENT_SMALL_CHEST", "ACHIEVEMENT_LARGE_CHEST_FIRST", "ACHIEVEMENT_LARGE_CHEST",
            "ACHIEVEMENT_CHEST_LUCKY", "ACHIEVEMENT_ITEM_USE_LUCKY", "ACHIEVEMENT_ITEM_USE_FIRST", "ACHIEVEMENT_ITEM_USE",
            "LEADERBOARD_CHALLENGE", "LEADERBOARD_ENDLESS", "LEADERBOARD_LIMITED_TIME", "LEADERBOARD_TIME_BOMB",
            "AD_PLACEHOLDER_TITLE", "AD_PLACEHOLDER_BODY", "AD_PLACEHOLDER_REWARD_IN", "AD_PLACEHOLDER_CLOSE_IN",
            "AD_PLACEHOLDER_REWARD_EARNED", "AD_PLACEHOLDER_DONE", "AD_PLACEHOLDER_FAIL", "BUTTON_SKIP",
        };
        // Reminder bodies are picked by a digit: 0 to 3 and 0 to 5.
        for (int i = 0; i <= 3; ++i) k.push_back("NOTIFICATION_FREE_GIFT_DESCRIPTION_" + std::to_string(i));
        for (int i = 0; i <= 5; ++i) k.push_back("NOTIFICATION_WE_MISS_YOU_DESCRIPTION_" + std::to_string(i));
        // Unit words of the number and duration formats, full and short.
        for (const char* unit : {"THOUSAND", "MILLION", "BILLION", "TRILLION", "QUARALLION", "DAY", "DAYS", "HOUR",
                                 "HOURS", "MINUTE", "MINUTES", "SECOND", "SECONDS"}) {
            // Each unit gives two keys, for example _TEXT_DAY and _TEXT_SHORT_DAY, so the 13 units
            // add 26.
            k.push_back(std::string("_TEXT_") + unit);
            k.push_back(std::string("_TEXT_SHORT_") + unit);
        }
        return k;
    }();
    return keys;
}

// The names stand in the same order as OfferedLanguages(), from "Bahasa" for Indonesian to the
// Traditional Chinese name.
const std::vector<std::string>& DropdownLanguageNames() {
    static const std::vector<std::string> names = {
        "Bahasa", "Deutsch", "English", "Español", "Français", "Italiano", "Português",
        "P\u0443\u0441\u0441\u043a\u0438\u0439",  // Latin capital P, then Cyrillic
        "Tiếng Việt", "Türkçe", "Українська", "العَرَبِيَّة", "हिन्दी", "ไทย", "한국어", "日本語", "简体中文", "繁體中文",
    };
    return names;
}

// Binary mode keeps the bytes as they are on disk. An unopenable file gives nullopt and an empty
// file gives an empty string, so callers can tell them apart.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string TablePath() { return std::string(QM_RESOURCE_ROOT) + "/Configs/localization.csv"; }
std::string FontsConfigPath() { return std::string(QM_RESOURCE_ROOT) + "/Configs/fonts.json"; }
std::string TextsDirectory() { return std::string(QM_SOURCE_ROOT) + "/tools/l10n/texts"; }

const std::vector<std::vector<std::string>>& TableRows() {
    static const std::vector<std::vector<std::string>> rows = [] {
        const auto text = ReadFile(TablePath());
        // A missing table gives no rows at all, so callers must check the size before they take
        // the header with front().
        if (!text) return std::vector<std::vector<std::string>>{};
        return MyCSV::DeserializeByRow(*text);
    }();
    return rows;
}

// The high bits of the first byte give the sequence length, and each following byte adds six bits.
// For E0 B9 84 the parts are 0, 0x39 and 0x04, which combine to U+0E44. One bad sequence rejects
// the whole text; empty text decodes to an empty string.
std::optional<std::u32string> DecodeUtf8(const std::string& text) {
    std::u32string out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t c = 0;
        if (b0 < 0x80) {
            length = 1;
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            length = 2;
            c = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3;
            c = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4;
            c = b0 & 0x07;
        } else {
            // Reached by a continuation byte (0x80 to 0xBF) where a character should start, and by
            // 0xF8 to 0xFF.
            return std::nullopt;
        }
        // A sequence cut off by the end of the text is refused before the loop below could read
        // past it.
        if (i + static_cast<std::size_t>(length) > n) return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (b & 0x3F);
        }
        // Indexed by sequence length: the smallest code point that needs that many bytes. C0 80
        // decodes to 0, below the 0x80 required for two bytes, and is refused as overlong. F4 90
        // 80 80 gives 0x110000, beyond the Unicode range, and surrogates are refused too.
        static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// For "{1} of {0}, {1}" the scan collects 1, 0, 1 and the result is 0, 1. The flag is reset first,
// so a value left from an earlier call does not carry over.
std::vector<int> Placeholders(const std::string& text, bool& strayBrace) {
    std::vector<int> found;
    strayBrace = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            std::size_t j = i + 1;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            // At least one digit and a closing brace are required, so "{}", "{a}" and an
            // unfinished "{12" all count as stray.
            if (j > i + 1 && j < text.size() && text[j] == '}') {
                found.push_back(std::stoi(text.substr(i + 1, j - i - 1)));
                i = j + 1;
                continue;
            }
            strayBrace = true;
        } else if (text[i] == '}') {
            strayBrace = true;
        }
        // After a stray brace the scan moves on by one character, so "{{0}" sets the flag and
        // still finds placeholder 0.
        ++i;
    }
    std::sort(found.begin(), found.end());
    // unique() drops only equal neighbours, so the sort has to come first.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::string CodePointName(char32_t c) {
    char buffer[16];
    // Pads to at least four digits: Q becomes U+0051, while U+1F600 keeps its five. Even eight hex
    // digits fit the buffer.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

}  // namespace l10n_test
