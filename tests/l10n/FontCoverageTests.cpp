// The font configuration: every language's fonts (and the default fonts) can
// draw every character of that language's texts, through the fallback list.
#include "L10nData.h"

#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

using namespace l10n_test;

namespace {

// One font file can hold several faces, so a face is named by path and index together; 0 is used
// when the configuration gives no index.
struct FaceRef {
    std::string path;
    long index = 0;
};

// Each list is in fallback order: a character is drawn by the first face that has it. Parsing
// rejects an empty list, so a set from a valid configuration has at least one face for each
// weight.
struct FontSet {
    std::vector<FaceRef> regular;
    std::vector<FaceRef> bold;
};

// Opens each font face once for the whole binary.
class FaceCache {
public:
    FaceCache() { _ok = FT_Init_FreeType(&_library) == 0; }
    // Faces belong to the library and must be released before it. Null entries are remembered
    // failures and have nothing to release.
    ~FaceCache() {
        for (auto& [key, face] : _faces) {
            if (face) FT_Done_Face(face);
        }
        if (_ok) FT_Done_FreeType(_library);
    }
    // A copy would hold the same FreeType handles and release them a second time.
    FaceCache(const FaceCache&) = delete;
    FaceCache& operator=(const FaceCache&) = delete;

    // Null when the file or the face index cannot be opened.
    FT_Face Get(const FaceRef& ref) {
        if (!_ok) return nullptr;
        const auto key = std::make_pair(ref.path, ref.index);
        auto it = _faces.find(key);
        // A remembered null is returned here too, so a face that failed to open is not tried again
        // for each character.
        if (it != _faces.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(_library, ref.path.c_str(), ref.index, &face) != 0) face = nullptr;
        _faces.emplace(key, face);
        return face;
    }

private:
    bool _ok = false;
    FT_Library _library = nullptr;
    std::map<std::pair<std::string, long>, FT_Face> _faces;
};

// Built at the first call and kept until the program ends, so callers borrow the returned faces
// and must not release them.
FaceCache& Faces() {
    static FaceCache cache;
    return cache;
}

// Stops at the first bad item and returns false; `out` may then already hold the items before it,
// so the caller must not use it.
bool ParseFaces(const nlohmann::json& list, std::vector<FaceRef>& out) {
    if (!list.is_array() || list.empty()) return false;
    for (const auto& item : list) {
        // The order of these checks matters: reading a missing key from a const JSON object is
        // undefined, so contains() has to come before the lookup.
        if (!item.is_object() || !item.contains("path") || !item["path"].is_string()) return false;
        FaceRef ref;
        ref.path = item["path"].get<std::string>();
        if (item.contains("index")) {
            // A wrongly typed index, such as "3" or 1.5, rejects the list instead of quietly
            // choosing face 0.
            if (!item["index"].is_number_integer()) return false;
            ref.index = item["index"].get<long>();
        }
        out.push_back(std::move(ref));
    }
    return true;
}

bool ParseFontSet(const nlohmann::json& entry, FontSet& out) {
    return entry.is_object() && entry.contains("regular") && entry.contains("bold") &&
           ParseFaces(entry["regular"], out.regular) && ParseFaces(entry["bold"], out.bold);
}

// `valid` turns true as the last step of loading. While it is false the other fields may be partly
// filled, which is why the fixture checks it before a test body runs.
struct FontsConfig {
    bool valid = false;
    std::string kind;
    FontSet fallback;
    std::map<std::string, FontSet> languages;
};

const FontsConfig& Config() {
    static const FontsConfig config = [] {
        FontsConfig c;
        const auto text = ReadFile(FontsConfigPath());
        if (!text) return c;
        // With exceptions switched off, malformed JSON yields a discarded value. That value is not
        // an object, so the next check returns the invalid configuration.
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        if (!json.is_object() || !json.contains("default") || !json.contains("languages") ||
            !json["languages"].is_object()) {
            return c;
        }
        if (json.contains("kind") && json["kind"].is_string()) c.kind = json["kind"].get<std::string>();
        if (!ParseFontSet(json["default"], c.fallback)) return c;
        for (const auto& [name, entry] : json["languages"].items()) {
            FontSet set;
            // One malformed language makes the whole configuration invalid, so a bad entry cannot
            // pass unnoticed by falling back to the default fonts.
            if (!ParseFontSet(entry, set)) return c;
            c.languages.emplace(name, std::move(set));
        }
        c.valid = true;
        return c;
    }();
    return config;
}

// The fonts that draw a language: its own entry, else the default.
const FontSet& FontsFor(const std::string& language) {
    const auto it = Config().languages.find(language);
    // The fallback is silent, so a misspelled language name still gets fonts. The test of the
    // configuration therefore checks separately that each offered language has its own entry.
    return it != Config().languages.end() ? it->second : Config().fallback;
}

// Code points of `text` that no face of the list maps to a glyph.
std::set<char32_t> MissingGlyphs(const std::vector<FaceRef>& list, const std::u32string& text) {
    std::set<char32_t> missing;
    for (char32_t c : text) {
        // A line feed breaks the line and needs no glyph.
        if (c == U'\n') continue;
        bool found = false;
        for (const auto& ref : list) {
            FT_Face face = Faces().Get(ref);
            // FreeType returns glyph index 0 for a character the face does not map. A face that
            // cannot be opened counts as having no characters, so the search goes on to the next
            // one.
            if (face && FT_Get_Char_Index(face, static_cast<FT_ULong>(c)) != 0) {
                found = true;
                break;
            }
        }
        if (!found) missing.insert(c);
    }
    return missing;
}

std::string Describe(const std::set<char32_t>& missing) {
    std::ostringstream out;
    for (char32_t c : missing) out << CodePointName(c) << ' ';
    return out.str();
}

// Arabic as the engine draws it: shaped into presentation forms, in visual order.
std::u32string ShapeArabic(const std::u32string& logical) {
    std::vector<FriBidiChar> in(logical.begin(), logical.end());
    // One slot longer than the text; the extra one is left out of the returned string.
    std::vector<FriBidiChar> out(in.size() + 1, 0);
    FriBidiParType base = FRIBIDI_PAR_RTL;
    // Empty text and a failed conversion both return the input unchanged. Callers get no error, so
    // the shaping test checks for itself that presentation forms appeared.
    if (in.empty() ||
        fribidi_log2vis(in.data(), static_cast<FriBidiStrIndex>(in.size()), &base, out.data(), nullptr, nullptr,
                        nullptr) == 0) {
        return logical;
    }
    return std::u32string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(in.size()));
}

class FontCoverage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Config().valid) << FontsConfigPath() << " is missing or malformed";
        // A header and at least one text row are needed: Languages() reads the first row, and a
        // table without texts would let the coverage loops pass without checking anything.
        ASSERT_GE(TableRows().size(), 2u) << "the localization table is missing";
    }

    // Decoded texts of one table column (0 = first language), with their keys.
    static std::vector<std::pair<std::string, std::u32string>> Column(std::size_t column) {
        std::vector<std::pair<std::string, std::u32string>> texts;
        for (std::size_t r = 1; r < TableRows().size(); ++r) {
            const auto& row = TableRows()[r];
            // Cell 0 is the key, so column 2 is cell 3 and needs a row of at least four cells.
            // Shorter rows and undecodable texts are skipped here, not reported.
            if (row.size() <= column + 1) continue;
            auto decoded = DecodeUtf8(row[column + 1]);
            if (decoded) texts.emplace_back(row[0], std::move(*decoded));
        }
        return texts;
    }

    static std::vector<std::string> Languages() {
        const auto& header = TableRows().front();
        // Dropping the key cell makes a position in this list the same number that Column() takes.
        return {header.begin() + 1, header.end()};
    }
};

TEST_F(FontCoverage, ConfigNamesOpenableFacesForTheDefaultAndEveryOfferedLanguage) {
    EXPECT_EQ(Config().kind, "config");
    for (const auto& language : OfferedLanguages()) {
        EXPECT_TRUE(Config().languages.count(language)) << "no fonts named for " << language;
    }
    std::vector<std::pair<std::string, const FontSet*>> sets = {{"default", &Config().fallback}};
    for (const auto& [name, set] : Config().languages) sets.emplace_back(name, &set);
    for (const auto& [name, set] : sets) {
        for (const auto* list : {&set->regular, &set->bold}) {
            for (const auto& ref : *list) {
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test.
                EXPECT_EQ(ref.path.rfind("/usr/share/fonts/", 0), 0u) << name << ": " << ref.path
                                                                       << " is not an installed font path";
                EXPECT_NE(Faces().Get(ref), nullptr)
                    << name << ": cannot open face " << ref.index << " of " << ref.path
                    << " (install the packages under \"# Fonts\" in scripts/debian-packages.txt)";
            }
        }
    }
}

// The check itself must see a gap: the Thai face alone has no Latin letters.
TEST_F(FontCoverage, MissingGlyphsReportsACharacterNoFaceHas) {
    const auto& thai = FontsFor("Thai").regular;
    ASSERT_FALSE(thai.empty());
    const std::vector<FaceRef> thaiOnly = {thai.front()};
    // With the Thai face alone, U+0E44 is found and Q is reported. The full list must report
    // nothing, which shows that a later face supplies Q.
    EXPECT_EQ(MissingGlyphs(thaiOnly, U"\u0E44Q"), std::set<char32_t>{U'Q'});
    EXPECT_TRUE(MissingGlyphs(thai, U"\u0E44Q").empty());
}

TEST_F(FontCoverage, EveryTextHasAGlyphInTheFontsOfItsLanguage) {
    const auto languages = Languages();
    for (std::size_t c = 0; c < languages.size(); ++c) {
        const FontSet& fonts = FontsFor(languages[c]);
        for (const auto& [key, text] : Column(c)) {
            const auto regular = MissingGlyphs(fonts.regular, text);
            EXPECT_TRUE(regular.empty()) << languages[c] << " / " << key << " regular: " << Describe(regular);
            const auto bold = MissingGlyphs(fonts.bold, text);
            EXPECT_TRUE(bold.empty()) << languages[c] << " / " << key << " bold: " << Describe(bold);
        }
    }
}

TEST_F(FontCoverage, ArabicTextsKeepTheirGlyphsAfterShaping) {
    const auto languages = Languages();
    const auto arabic = std::find(languages.begin(), languages.end(), "Arabic");
    // The position becomes a column number below, so a missing Arabic column has to stop the test
    // here.
    ASSERT_NE(arabic, languages.end());
    const FontSet& fonts = FontsFor("Arabic");
    bool shapedAny = false;
    for (const auto& [key, text] : Column(static_cast<std::size_t>(arabic - languages.begin()))) {
        const auto shaped = ShapeArabic(text);
        // These ranges are the Unicode blocks Arabic Presentation Forms-A and -B. A font may map
        // the basic letters yet lack these forms, so checking the unshaped text is not enough.
        for (char32_t ch : shaped) shapedAny |= (ch >= 0xFB50 && ch <= 0xFDFF) || (ch >= 0xFE70 && ch <= 0xFEFF);
        const auto regular = MissingGlyphs(fonts.regular, shaped);
        EXPECT_TRUE(regular.empty()) << "Arabic / " << key << " shaped, regular: " << Describe(regular);
        const auto bold = MissingGlyphs(fonts.bold, shaped);
        EXPECT_TRUE(bold.empty()) << "Arabic / " << key << " shaped, bold: " << Describe(bold);
    }
    // Without this check, a shaper that returned its input would let the test pass on unshaped
    // text.
    EXPECT_TRUE(shapedAny) << "the shaper produced no presentation forms";
}

// The engine's default font serves code-built views that may show any language.
TEST_F(FontCoverage, DefaultFontsDrawEveryTextOfEveryLanguage) {
    const auto languages = Languages();
    for (std::size_t c = 0; c < languages.size(); ++c) {
        for (const auto& [key, text] : Column(c)) {
            const auto missing = MissingGlyphs(Config().fallback.regular, text);
            EXPECT_TRUE(missing.empty()) << "default / " << languages[c] << " / " << key << ": " << Describe(missing);
        }
    }
}

// The settings list every language by its own name, whatever language is on.
TEST_F(FontCoverage, EveryLanguageFontsDrawAllDropdownNames) {
    std::vector<std::pair<std::string, const FontSet*>> sets = {{"default", &Config().fallback}};
    for (const auto& language : OfferedLanguages()) sets.emplace_back(language, &FontsFor(language));
    for (const auto& [name, set] : sets) {
        for (const auto& label : DropdownLanguageNames()) {
            const auto decoded = DecodeUtf8(label);
            ASSERT_TRUE(decoded.has_value());
            std::u32string text = *decoded;
            // 0xD8 is the UTF-8 lead byte of U+0600 to U+063F, and among these names only the
            // Arabic one contains it. The shaped form is appended, so both forms are checked.
            if (label.find("\xD8") != std::string::npos) text += ShapeArabic(*decoded);
            const auto regular = MissingGlyphs(set->regular, text);
            EXPECT_TRUE(regular.empty()) << name << " cannot draw \"" << label << "\": " << Describe(regular);
            const auto bold = MissingGlyphs(set->bold, text);
            EXPECT_TRUE(bold.empty()) << name << " (bold) cannot draw \"" << label << "\": " << Describe(bold);
        }
    }
}

}  // namespace
