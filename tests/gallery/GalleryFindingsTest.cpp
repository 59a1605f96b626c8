// The gallery at each window size: every shot reached, and its layout findings
// exactly those of the committed list. A new finding fails (a layout fault
// came in); so does a listed one that no longer occurs (a fault was mended:
// delete its line, so that the list only shrinks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/gallery/GalleryDriver.h"
#include "tools/gallery/GalleryShots.h"

namespace {

const std::string kListName = "tests/gallery/known_findings.txt";

std::string ListPath() { return std::string(QM_SOURCE_ROOT) + "/" + kListName; }

// The listed keys of one size ("#" starts a comment line).
std::set<std::string> KnownKeys(const std::string& size) {
    std::set<std::string> keys;
    std::ifstream in(ListPath());
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind(size + "|", 0) == 0) keys.insert(line);
    }
    return keys;
}

// Findings grouped by screen, each with its check, object and rectangles.
std::string Report(const std::vector<const gallery::Finding*>& findings) {
    std::map<std::string, std::vector<const gallery::Finding*>> byScreen;
    for (const auto* f : findings) byScreen[f->screen].push_back(f);
    std::ostringstream out;
    for (const auto& [screen, list] : byScreen) {
        out << "  " << screen << "\n";
        for (const auto* f : list) {
            out << "    " << f->check << "  " << f->path << "\n";
            if (!f->detail.empty()) out << "        " << f->detail << "\n";
            out << "        line: " << f->Key() << "\n";
        }
    }
    return out.str();
}

}  // namespace

namespace gallery {
void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.Name(); }
}  // namespace gallery

namespace {

class GalleryAtSize : public ::testing::TestWithParam<gallery::WindowSize> {};

TEST_P(GalleryAtSize, ReachesEveryShotAndFindsOnlyTheKnownFindings) {
    const gallery::WindowSize size = GetParam();
    // Under the sanitizers a size takes minutes. The size that changes
    // mid-game runs every shot and the relayout too; the others differ only
    // in numbers, not in the code they run.
    const char* sanitized = std::getenv("QM_SANITIZED");
    if (sanitized != nullptr && *sanitized != '\0' && !size.Resizes())
        GTEST_SKIP() << "the sanitizer build takes the size that changes mid-game only";
    gallery::DriverOptions options;
    options.size = size;
    options.isRenderPictures = false;
    const gallery::GalleryRun run = gallery::RunShots(options);

    const std::vector<gallery::Finding> findings = run.KeyedFindings();

    const std::set<std::string> known = KnownKeys(size.Name());
    std::vector<const gallery::Finding*> added;
    std::set<std::string> seen;
    for (const auto& f : findings) {
        seen.insert(f.Key());
        if (known.count(f.Key()) == 0) added.push_back(&f);
    }
    std::vector<std::string> gone;
    for (const auto& key : known)
        if (seen.count(key) == 0) gone.push_back(key);

    EXPECT_TRUE(added.empty()) << added.size() << " new layout finding(s) at " << size.Name() << ", not in "
                               << kListName << ":\n"
                               << Report(added)
                               << "Mend the layout (pictures: make gallery, then build/gallery/" << size.Name()
                               << "/).\n";
    std::string lines;
    for (const auto& key : gone) lines += "  " + key + "\n";
    EXPECT_TRUE(gone.empty()) << gone.size() << " listed finding(s) no longer occur at " << size.Name()
                              << ": well done. Delete these lines from " << kListName << ":\n"
                              << lines;
    std::printf("%s: %zu shots, %zu findings (%zu listed)\n", size.Name().c_str(), run.shots.size(),
                findings.size(), known.size());
}

INSTANTIATE_TEST_SUITE_P(Sizes, GalleryAtSize, ::testing::ValuesIn(gallery::StandardSizes()),
                         [](const auto& info) {
                             std::string name = info.param.Name();
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
