// The committed text table: its shape, its keys and languages, and the texts
// themselves, read the way the game reads them.
#include "L10nData.h"

#include "foundation/MyCSV.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

using namespace l10n_test;

namespace {

// These tests check the committed text table at three levels: its raw rows, the key-to-texts map
// that MyCSV builds from the same file, and the sources and prefabs that must agree with it. Raw
// rows carry the key in cell 0 and language n in cell n + 1, while the map's rows have no key
// cell, so language n sits at index n. SetUp must pass first, because the tests dereference the
// file's contents and take the header row without checking again.
class LocalizationTable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ReadFile(TablePath()).has_value()) << "missing " << TablePath();
        // Row 0 is the header, so with fewer than two rows the loops that start at row 1 would
        // pass without checking a text.
        ASSERT_GE(TableRows().size(), 2u) << "the table has no text rows";
    }
    const std::vector<std::string>& Header() const { return TableRows().front(); }
    // Column names after the key column.
    std::vector<std::string> Languages() const { return {Header().begin() + 1, Header().end()}; }
};

TEST_F(LocalizationTable, HeaderNamesExactlyTheOfferedLanguagesWithEnglishFirst) {
    const auto languages = Languages();
    // The set drops duplicates, so a repeated column makes it smaller than the list. It also frees
    // the comparison with the offered languages from column order.
    const std::set<std::string> unique(languages.begin(), languages.end());
    EXPECT_EQ(unique.size(), languages.size()) << "a language column appears twice";
    const auto& offered = OfferedLanguages();
    EXPECT_EQ(unique, std::set<std::string>(offered.begin(), offered.end()));
    // A language without a column keeps the column in use, which is column 0
    // until another is picked: that must be English.
    ASSERT_FALSE(languages.empty());
    EXPECT_EQ(languages.front(), "English");
}

TEST_F(LocalizationTable, EveryRowHasOneCellPerLanguageAndAUniqueKey) {
    const std::size_t width = Header().size();
    std::set<std::string> keys;
    for (std::size_t r = 1; r < TableRows().size(); ++r) {
        const auto& row = TableRows()[r];
        // Fatal, because the checks below read row[0].
        ASSERT_FALSE(row.empty());
        EXPECT_FALSE(row[0].empty()) << "row " << r << " has no key (an empty line?)";
        // An unquoted comma in a text splits it into an extra cell: with three languages the width
        // is 4 and such a row has 5.
        EXPECT_EQ(row.size(), width) << "row " << r << " (" << row[0] << ") has a stray or missing cell";
        EXPECT_TRUE(keys.insert(row[0]).second) << "key " << row[0] << " appears twice; the later row would win";
        EXPECT_NE(row[0], Header()[0]) << "a text row repeats the header's key";
    }
}

TEST_F(LocalizationTable, HoldsEveryKeyTheGameAndFrameworkLookUp) {
    const auto map = MyCSV::DeserializeByRowAndRowName(*ReadFile(TablePath()));
    for (const auto& key : RequiredKeys()) {
        EXPECT_TRUE(map.count(key)) << "missing key " << key;
    }
}

TEST_F(LocalizationTable, EveryTextIsNonEmptyWellFormedUtf8) {
    const auto languages = Languages();
    for (std::size_t r = 1; r < TableRows().size(); ++r) {
        const auto& row = TableRows()[r];
        // The second bound keeps languages[c - 1] in range when a row has stray cells, which the
        // row-width test reports.
        for (std::size_t c = 1; c < row.size() && c <= languages.size(); ++c) {
            const std::string where = row[0] + " / " + languages[c - 1];
            EXPECT_FALSE(row[c].empty()) << where << " is empty";
            const auto decoded = DecodeUtf8(row[c]);
            // Fatal, since the loop below dereferences the decoded text.
            ASSERT_TRUE(decoded.has_value()) << where << " is not valid UTF-8";
            for (char32_t ch : *decoded) {
                // Line feeds are allowed as line breaks in a text; tabs and carriage returns fail.
                EXPECT_FALSE(ch < 0x20 && ch != U'\n') << where << " holds control character " << CodePointName(ch);
                EXPECT_NE(ch, U'\uFEFF') << where << " holds a byte-order mark";
            }
        }
    }
}

TEST_F(LocalizationTable, EveryLanguageKeepsThePlaceholdersOfItsEnglishText) {
    const auto languages = Languages();
    const auto english = std::find(languages.begin(), languages.end(), "English");
    ASSERT_NE(english, languages.end());
    // Plus one for the key cell: English at language index 0 is cell 1 of a raw row.
    const std::size_t englishColumn = static_cast<std::size_t>(english - languages.begin()) + 1;
    for (std::size_t r = 1; r < TableRows().size(); ++r) {
        const auto& row = TableRows()[r];
        ASSERT_GT(row.size(), englishColumn);
        bool stray = false;
        const auto expected = Placeholders(row[englishColumn], stray);
        EXPECT_FALSE(stray) << row[0] << " / English has a brace outside a placeholder";
        for (std::size_t c = 1; c < row.size() && c <= languages.size(); ++c) {
            const auto found = Placeholders(row[c], stray);
            // A translation that drops {0} yields an empty list against the English {0} and fails.
            EXPECT_EQ(found, expected) << row[0] << " / " << languages[c - 1] << ": \"" << row[c] << "\"";
            EXPECT_FALSE(stray) << row[0] << " / " << languages[c - 1]
                                << " has a brace outside a placeholder, which breaks formatting";
        }
    }
    // The texts shown with a number must carry it.
    const auto map = MyCSV::DeserializeByRowAndRowName(*ReadFile(TablePath()));
    for (const char* key : {"LEVEL", "RELOAD_GAME_POPUP_BODY", "CHALLENGE_MAX_LEVEL_POPUP_BODY"}) {
        ASSERT_TRUE(map.count(key)) << key;
        bool stray = false;
        // Minus one because the map's rows lack the key cell: raw cell 1 is index 0 here.
        EXPECT_EQ(Placeholders(map.at(key).at(englishColumn - 1), stray), std::vector<int>{0}) << key;
    }
}

// The generator's sources and the table as the game's reader returns it must
// agree cell for cell: a quoting slip (a comma or quote in a text) shows here.
TEST_F(LocalizationTable, ReaderReturnsTheSourceTextsUnchanged) {
    const auto map = MyCSV::DeserializeByRowAndRowName(*ReadFile(TablePath()));
    const auto languages = Languages();
    for (std::size_t c = 0; c < languages.size(); ++c) {
        const std::string path = TextsDirectory() + "/" + languages[c] + ".json";
        const auto source = ReadFile(path);
        ASSERT_TRUE(source.has_value()) << "missing " << path;
        // With exceptions off, malformed JSON gives a discarded value, which is not an object, so
        // the next assertion reports it with the path.
        const auto texts = nlohmann::json::parse(*source, nullptr, false);
        ASSERT_TRUE(texts.is_object()) << path << " is not a JSON object";
        // Checked from source to table only: a table key that a source file lacks is not reported
        // here.
        for (const auto& [key, value] : texts.items()) {
            ASSERT_TRUE(value.is_string()) << path << ": " << key;
            const auto row = map.find(key);
            ASSERT_NE(row, map.end()) << key << " of " << path << " is not in the table";
            ASSERT_GT(row->second.size(), c);
            EXPECT_EQ(row->second[c], value.get<std::string>()) << key << " / " << languages[c];
        }
    }
}

// Every key a template's localized label names has a row, and its arguments
// fill every placeholder of the English text.
TEST_F(LocalizationTable, EveryKeyATemplateNamesIsInTheTable) {
    const auto map = MyCSV::DeserializeByRowAndRowName(*ReadFile(TablePath()));
    int named = 0;
    // A std::function, so that the lambda can call itself. A fatal assertion leaves only the
    // current call, and the walk goes on with the node's siblings.
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& node,
                                                                             const std::string& where) {
        if (node.is_object()) {
            std::string type = node.value("type", "");
            if ((type == "MyLocalizationText" || type == "MyLocalizationFormatText") && node.contains("key")) {
                const std::string key = node["key"].get<std::string>();
                ++named;
                auto row = map.find(key);
                ASSERT_NE(row, map.end()) << where << " names " << key;
                bool stray = false;
                // Index 0 is the first language column, which the header test holds to English.
                std::vector<int> placeholders = Placeholders(row->second.at(0), stray);
                // A label without arguments counts as 0, so its text must then have no
                // placeholder.
                std::size_t arguments = node.contains("arguments") ? node["arguments"].size() : 0;
                EXPECT_EQ(placeholders.size(), arguments) << where << ": " << key;
            }
        }
        // Iterating a JSON object yields its member values, so labels nested at any depth are
        // reached, including those inside another label.
        if (node.is_object() || node.is_array())
            for (const auto& child : node) walk(child, where);
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(QM_RESOURCE_ROOT) + "/Prefabs")) {
        if (entry.path().extension() != ".json") continue;
        // A file that does not parse becomes a discarded value, neither object nor array, and adds
        // nothing to the count.
        walk(nlohmann::json::parse(*ReadFile(entry.path().string()), nullptr, false), entry.path().filename().string());
    }
    // Guards against a walk that passes because it found few or no labels, for example after the
    // type names change.
    EXPECT_GT(named, 40);
}

}  // namespace
