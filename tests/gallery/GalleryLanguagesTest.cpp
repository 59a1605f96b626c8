// The gallery at 540x960 in every language of the text table but English
// (the size runs take English), over the game's own shots (the framework's
// samples are written for developers in English): every shot reached, every visible text in
// the language (no English text of a key, no Latin letters in a language
// not written with them, beyond the listed names), no character drawn as a
// missing glyph, and no layout finding beyond those English has at that size
// in tests/gallery/known_findings.txt: a language brings no fault of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/gallery/GalleryDriver.h"
#include "tools/gallery/TextChecks.h"

namespace {

const std::string kSize = "540x960";

// The listed keys of the size ("#" starts a comment line).
std::set<std::string> KnownKeys() {
    std::set<std::string> keys;
    std::ifstream in(std::string(QM_SOURCE_ROOT) + "/tests/gallery/known_findings.txt");
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && line[0] != '#' && line.rfind(kSize + "|", 0) == 0) keys.insert(line);
    }
    return keys;
}

std::vector<std::string> OtherLanguages() {
    std::vector<std::string> languages;
    for (const auto& language : gallery::TableLanguages())
        if (language != "English") languages.push_back(language);
    return languages;
}

class GalleryInLanguage : public ::testing::TestWithParam<std::string> {};

TEST_P(GalleryInLanguage, ShowsEveryTextInTheLanguageAndNoFindingOfItsOwn) {
    const std::string language = GetParam();
    // Under the sanitizers a language takes minutes. Arabic runs every path
    // the others do (shaping, direction, line breaking, fallback faces).
    const char* sanitized = std::getenv("QM_SANITIZED");
    if (sanitized != nullptr && *sanitized != '\0' && language != "Arabic")
        GTEST_SKIP() << "the sanitizer build takes Arabic only";
    gallery::DriverOptions options;
    options.size = *gallery::ParseWindowSize(kSize);
    options.language = language;
    options.only = gallery::GameShotNames();
    options.isRenderPictures = false;
    const gallery::GalleryRun run = gallery::RunShots(options);

    const std::set<std::string> known = KnownKeys();
    std::map<std::string, std::vector<const gallery::Finding*>> byScreen;
    const std::vector<gallery::Finding> findings = run.KeyedFindings();
    int count = 0;
    for (const auto& f : findings)
        if (known.count(f.Key()) == 0) {
            byScreen[f.screen].push_back(&f);
            ++count;
        }
    std::ostringstream report;
    for (const auto& [screen, list] : byScreen) {
        report << "  " << screen << "\n";
        for (const auto* f : list) report << "    " << f->check << "  " << f->path << "\n        " << f->detail << "\n";
    }
    EXPECT_EQ(count, 0) << count << " finding(s) in " << language << " at " << kSize << ":\n"
                        << report.str() << "Pictures: make gallery GALLERY_ARGS=\"--language " << language
                        << " --size " << kSize << "\", then build/gallery/" << language << "/" << kSize << "/.\n";
    EXPECT_FALSE(run.shots.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, GalleryInLanguage, ::testing::ValuesIn(OtherLanguages()),
                         [](const auto& info) { return info.param; });

}  // namespace
