// Damaged and hostile files under the resource store, templates and the
// preference store: each is refused with an error line and a safe fallback,
// never a crash, a hang or unbounded memory.
#include <gtest/gtest.h>

#include "FileFaults.h"
#include "TempDir.h"
#include "TestSupport.h"
#include "platform/CanvasSystem.h"
#include "platform/Font.h"
#include "platform/FontLayout.h"
#include "platform/Json.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Feeds damaged, oversized and out-of-range input to the JSON helpers, resource store, templates,
// fonts, layout and preference store, and checks the fallback and, in most tests, the logged line.
// Many tests go through a table of cases, with a fresh log capture for each. Nested builds the
// deep documents: depth 2 with "[", "1" and "]" gives [[1]]. The resource tests share a fixture
// whose root lies inside a temporary folder. Most preference tests put a prepared file in place,
// often after two good flushes, and open a new store to see which values survive.
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    s.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// ---- JSON caps -------------------------------------------------------------

TEST(JsonLimitsTest, DepthAndSizeAreCappedBeforeAnythingIsBuilt) {
    struct Case {
        const char* what;
        std::string text;
        const char* line;  // empty: accepted
    };
    // The byte cap comes first, then the depth cap. Both are small so that the cases can sit right
    // at the edge.
    const json::Limits limits{1000, 8};
    // 999 letters and two quotes make 1001 bytes, one over the cap. The bracket string also
    // contains an escaped quote, which must not end the string for the depth count.
    const Case cases[] = {
        {"eight levels", Nested(8, "[", "1", "]"), ""},
        {"nine levels", Nested(9, "[", "1", "]"), "nests deeper than 8 levels"},
        {"brackets inside strings do not count", "[\"[[[[[[[[[[[[\\\"[[[[\"]", ""},
        {"objects count as well", Nested(9, "{\"a\":", "1", "}"), "nests deeper than 8 levels"},
        {"one byte too many", '"' + std::string(999, 'x') + '"', "is larger than 1000 bytes"},
        {"not JSON", "{\"a\":", "is not a valid JSON document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A capture per case keeps a line logged by an earlier case from satisfying this one.
        LogCapture log;
        auto parsed = json::Parse(c.text, limits, "[Test] Read(): \"x\"");
        EXPECT_EQ(parsed.has_value(), c.line[0] == '\0');
        if (c.line[0] != '\0') {
            EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("[Test] Read(): \"x\" ") + c.line));
        }
    }
    // 100,000 levels: refused at once; the value walk stops at the cap too.
    EXPECT_FALSE(json::TryParse(Nested(100000, "[", "", "]"), json::kResourceLimits));
    // The library parses this depth without complaint, so the value really is 100,000 levels deep
    // when it is measured.
    auto deep = nlohmann::json::parse(Nested(100000, "[", "", "]"));
    // 301 means deeper than the cap of 300: the walk stops one level past it instead of counting
    // on to 100,000.
    EXPECT_EQ(json::ValueDepth(deep, 300), 301);
}

TEST(JsonLimitsTest, NumbersATypeCannotHoldGiveTheFallback) {
    // The values lie on both sides of what float and int hold. The largest is 2^64 - 1, which the
    // library keeps as an unsigned integer rather than a double.
    auto j = nlohmann::json::parse(R"([1e300, -1e300, 3e9, -3e9, 2147483647.5, 12.9, -12.9, 18446744073709551615, 7])");
    LogCapture log;
    EXPECT_EQ(json::ReadFloat(j[0], 0.5f), 0.5f);
    EXPECT_EQ(json::ReadFloat(j[1], 0.5f), 0.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "does not fit a float"));
    EXPECT_FLOAT_EQ(json::ReadFloat(j[2], 0.5f), 3e9f);  // large, but a float holds it
    EXPECT_EQ(json::ReadInt(j[0], -1), -1);
    // 3e9 fits a float but is above 2147483647, so the same element is read as a float and refused
    // as an int.
    EXPECT_EQ(json::ReadInt(j[2], -1), -1);
    EXPECT_EQ(json::ReadInt(j[3], -1), -1);
    EXPECT_EQ(json::ReadInt(j[4], -1), 2147483647);  // truncated toward zero like a cast
    EXPECT_EQ(json::ReadInt(j[5], -1), 12);
    EXPECT_EQ(json::ReadInt(j[6], -1), -12);
    EXPECT_EQ(json::ReadInt(j[7], -1), -1);
    EXPECT_EQ(json::ReadInt(j[8], -1), 7);
    // Each component falls back on its own: x takes 4 from the default while y keeps the 2 that
    // was read.
    Vector2 v = json::ReadVector2(nlohmann::json::parse("[1e300, 2]"), Vector2{4, 5});
    EXPECT_EQ(v.x, 4.0f);
    EXPECT_EQ(v.y, 2.0f);
}

// ---- the resource store ----------------------------------------------------

class HostileResourceTest : public qmtest::EngineTest {
protected:
    HostileResourceTest() {
        std::filesystem::create_directories(root());
        // The root is one level below the temporary folder, so files for the store are written
        // through dir with the prefix "resources/".
        engine.Resources().SetRoot(root());
        // A second folder beside the root holds the targets for links that lead out of it.
        outside.Write("secret.txt", "the player's secret");
        outside.Write("Elsewhere/Texts.txt", "outside text");
    }
    std::string root() const { return dir.Path() + "/resources"; }
    // Creates the parent folders but not the entry itself, because symlink and mkfifo fail when
    // the name already exists.
    std::string at(const std::string& relative) const {
        std::filesystem::create_directories(std::filesystem::path(root() + "/" + relative).parent_path());
        return root() + "/" + relative;
    }
    qmtest::TempDir dir;
    qmtest::TempDir outside;
};

TEST_F(HostileResourceTest, OnlyRegularFilesInsideTheRootAreRead) {
    struct Case {
        const char* what;
        std::string path;  // resource path, text kind
        // Puts the entry in place just before the load.
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a link to a file outside", "Configs/Secret",
         [&] { ::symlink((outside.Path() + "/secret.txt").c_str(), at("Configs/Secret.txt").c_str()); }},
        {"a linked folder leading outside", "Linked/Texts",
         [&] { ::symlink((outside.Path() + "/Elsewhere").c_str(), at("Linked").c_str()); }},
        {"a link inside the root", "Configs/Alias",
         [&] {
             // The link is relative and stays in the same folder, so the refusal expected here is
             // for being a link, not for where it leads.
             dir.Write("resources/Configs/Real.txt", "real");
             ::symlink("Real.txt", at("Configs/Alias.txt").c_str());
         }},
        {"a link to /dev/zero", "Configs/Zero", [&] { ::symlink("/dev/zero", at("Configs/Zero.txt").c_str()); }},
        {"a folder", "Configs/Folder", [&] { std::filesystem::create_directories(at("Configs/Folder.txt")); }},
        {"a file one byte over the cap", "Configs/Huge",
         [&] { dir.Write("resources/Configs/Huge.txt", std::string(ResourceStore::kMaxTextBytes + 1, 'a')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        LogCapture log;
        EXPECT_EQ(Resources::Load<TextAsset>(c.path), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "is not read")) << c.path;
    }
    // A regular file beside them still reads.
    dir.Write("resources/Configs/Plain.txt", "plain");
    // Shows that the refusals above came from the entries themselves and not from a store that
    // reads nothing.
    ASSERT_NE(Resources::Load<TextAsset>("Configs/Plain"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/Plain")->text, "plain");
}

// A named pipe with nobody writing: the store must not wait for a writer.
TEST_F(HostileResourceTest, ANamedPipeNeverBlocks) {
    const std::string fifo = at("Configs/Pipe.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Should the store open the pipe to read and wait, this writer lets it go
    // on (with an empty text) instead of hanging the test.
    std::thread writer([&] {
        // Opening a pipe for writing blocks until some reader opens it, hence the separate thread.
        int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd >= 0) ::close(fd);
    });
    LogCapture log;
    auto asset = Resources::Load<TextAsset>("Configs/Pipe");
    // With O_NONBLOCK the read end opens at once, even without a writer, and that lets the
    // thread's open return.
    int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // frees the writer if nobody read
    // Join before closing the read end: if the thread had not reached its open yet, an early close
    // would leave it waiting for a reader.
    writer.join();
    if (release >= 0) ::close(release);
    EXPECT_EQ(asset, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Configs/Pipe.txt\" is not read: it is not a regular file"));
}

TEST_F(HostileResourceTest, DeepTemplatesAreRefusedWithoutACrash) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Each nested child adds two levels, its object and its children array, so 20,000 children
    // come to about 40,000 levels.
    const Case cases[] = {
        {"100,000 nested arrays in a field",
         R"({"kind":"template","name":"Deep","components":[{"type":"Spinner","label":)" +
             Nested(100000, "[", "", "]") + "}]}"},
        {"20,000 nested children",
         R"({"kind":"template","name":"Tall","children":[)" + Nested(20000, R"({"name":"c","children":[)", "", "]}") +
             "]}"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own path, Prefabs/Deep0 and Prefabs/Deep1, so no result can come from
        // the other case.
        const std::string path = "Prefabs/Deep" + std::to_string(i++);
        dir.Write("resources/" + path + ".json", c.text);
        LogCapture log;
        EXPECT_EQ(Resources::Load<Template>(path), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "nests deeper than 256 levels"));
        // The same tree handed over already parsed is refused before it is copied.
        LogCapture again;
        // The value is already built here, so the refusal has to come from the template code and
        // not from reading the file.
        EXPECT_EQ(Template::FromJson(nlohmann::json::parse(c.text), path), nullptr);
        EXPECT_TRUE(again.Contains(LogLevel::Error, "nests deeper than 256 levels"));
    }
}

// Within the cap a tall tree builds whole, in the order of the file.
TEST_F(HostileResourceTest, TallTemplatesBuildInFileOrder) {
    // 120 children at two levels each, plus the outer object and its array, make 242 levels, just
    // under the cap of 256.
    dir.Write("resources/Prefabs/Tall.json", R"({"kind":"template","name":"Tall","children":[)" +
                                                  Nested(120, R"({"name":"c","children":[)", "", "]}") +
                                                  R"(,{"name":"last"}]})");
    auto t = Resources::Load<Template>("Prefabs/Tall");
    ASSERT_NE(t, nullptr);
    GameObject* root = t->Instantiate();
    std::string path = "c";
    // The path starts with one name and the loop adds 119, so it reaches the innermost of the 120
    // children.
    for (int i = 1; i < 120; ++i) path += "/c";
    EXPECT_NE(root->FindChild(path), nullptr);
    // The first child is the top of the tall chain; the second was written after it in the file
    // and must stay behind it.
    ASSERT_EQ(root->GetTransform()->ChildCount(), 2);
    EXPECT_EQ(root->GetTransform()->GetChild(1)->GetGameObject()->Name(), "last");
}

TEST_F(HostileResourceTest, NumbersOutOfRangeInATemplateKeepTheirDefaults) {
    // Registered before the load so that the component types named in the template are known.
    RegisterUIComponents();
    dir.Write("resources/Prefabs/Row.json", R"({"kind":"template","name":"Row",
        "components":[{"type":"RectTransform"},
                      {"type":"HorizontalLayoutGroup","padding":[1e300, 2, -1e300, 4],"spacing":1e300}]})");
    auto t = Resources::Load<Template>("Prefabs/Row");
    ASSERT_NE(t, nullptr);
    LogCapture log;
    auto* group = t->Instantiate()->GetComponent<HorizontalLayoutGroup>();
    ASSERT_NE(group, nullptr);
    // The file gives left, right, top, bottom. Only the two numbers out of range fall back to 0;
    // their neighbours 2 and 4 are kept.
    EXPECT_EQ(group->padding.left, 0);
    EXPECT_EQ(group->padding.right, 2);
    EXPECT_EQ(group->padding.top, 0);
    EXPECT_EQ(group->padding.bottom, 4);
    // Only a finite spacing is required here, not a particular default.
    EXPECT_TRUE(std::isfinite(group->spacing));
}

// Layout groups on an object without a rect transform, or with counts and
// cell sizes no grid can use, lay out nothing rather than crash.
TEST_F(HostileResourceTest, LayoutGroupsWithUnusableSettingsLayOutNothing) {
    RegisterUIComponents();
    const std::string children =
        R"(,"children":[{"name":"A","components":[{"type":"RectTransform"}]},{"name":"B","components":[{"type":"RectTransform"}]}])";
    // The first two groups sit on a plain transform. In the third, cell and spacing add up to a
    // step of 0, which cannot divide the width. The last two use the largest int as the count, so
    // adding even 1 to it would overflow.
    const std::string groups[] = {
        R"([{"type":"Transform"},{"type":"GridLayoutGroup"}])",
        R"([{"type":"Transform"},{"type":"VerticalLayoutGroup"}])",
        R"([{"type":"RectTransform","sizeDelta":[500,500]},{"type":"GridLayoutGroup","cellSize":[0,0],"spacing":[0,0]}])",
        R"([{"type":"RectTransform","sizeDelta":[500,500]},{"type":"GridLayoutGroup","constraint":"FixedRowCount","constraintCount":2147483647}])",
        R"([{"type":"RectTransform","sizeDelta":[500,500]},{"type":"GridLayoutGroup","constraint":"FixedColumnCount","constraintCount":2147483647}])",
    };
    int i = 0;
    for (const auto& components : groups) {
        SCOPED_TRACE(components);
        const std::string path = "Prefabs/Grid" + std::to_string(i++);
        dir.Write("resources/" + path + ".json",
                  R"({"kind":"template","name":"G","components":[{"type":"RectTransform","sizeDelta":[540,960]},{"type":"Canvas"}],)"
                  R"("children":[{"name":"Group","components":)" + components + children + "}]}");
        auto t = Resources::Load<Template>(path);
        ASSERT_NE(t, nullptr);
        GameObject* root = t->Instantiate();
        engine.Step();  // the layout pass
        // Finding the second child shows that the group and its children came through the layout
        // pass.
        EXPECT_NE(root->FindChild("Group/B"), nullptr);
        engine.Destroy(root);
        engine.Step();
    }
}

// A label in a rectangle of negative or huge height (a template may give
// either) shows no line, respectively every line.
TEST(HostileTextRectTest, TheLinesShownFitTheRectangleWhateverItsHeight) {
    TextSettings settings;
    settings.fonts = FontLibrary::Instance().Default();
    settings.pixelSize = 20;
    // Without wrapping, the three lines come from the line breaks alone, whatever the width.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    struct Case {
        const char* what;
        Vector2 extent;
        int shown;
    };
    // 1e30 divided by a line height is far outside the range of int, so a plain cast could not
    // give the number of lines.
    const Case cases[] = {
        {"negative height", {300, -40}, 0},
        {"huge height", {300, 1e30f}, 3},
        {"huge negative height", {300, -1e30f}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.extent = c.extent;
        const TextLayoutResult r = TextLayout::Render("one\ntwo\nthree", settings);
        // The height limits only the lines shown; the text still counts three lines in each case.
        EXPECT_EQ(r.lineCount, 3);
        EXPECT_EQ(r.shownLineCount, c.shown);
    }
}

TEST(HostileFontTableTest, ADeepFontTableIsRefusedWithoutACrash) {
    qmtest::TempDir dir;
    const std::string path =
        dir.Write("fonts.json", R"({"kind":"config","default":)" + Nested(100000, R"({"regular":)", "[]", "}") + "}");
    LogCapture log;
    FontLibrary::Instance().LoadTable(path);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nests deeper than 256 levels"));
    // The font library is one instance shared by the whole process, so the real table is loaded
    // again for the tests that follow.
    FontLibrary::Instance().LoadTable(std::string(QM_RESOURCE_ROOT) + "/Configs/fonts.json");
}

// ---- the preference store --------------------------------------------------

std::uint32_t Crc32(const std::string& data) {
    // The common reflected CRC-32, for which "123456789" gives cbf43926. It has to agree with the
    // store's own checksum, or each prepared file would be refused for its checksum before its
    // content is looked at.
    std::uint32_t crc = 0xFFFFFFFFu;
    // Read as unsigned: a signed char above 127 would be sign-extended and flip the upper bits of
    // the checksum.
    for (unsigned char ch : data) {
        crc ^= ch;
        for (int k = 0; k < 8; ++k) crc = (crc & 1u) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// A well-formed preference file around `body` (the JSON of the three sections).
std::string PreferenceFile(const std::string& body) {
    char crc[16];
    // Padded to eight digits, so 0x1a2b is written as 00001a2b. With the terminator that takes 9
    // of the 16 bytes.
    std::snprintf(crc, sizeof crc, "%08x", Crc32(body));
    // The checksum covers the body only, not the header line.
    return std::string("QMPREFS 1 ") + crc + "\n" + body;
}

// Two flushes of "Star": the file holds `second`, its backup `first`.
void FlushTwice(const std::string& dir, int first, int second) {
    FilePreferenceStore p(dir);
    p.SetInt("Star", first);
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_TRUE(p.Flush());
    p.SetInt("Star", second);
    ASSERT_TRUE(p.Flush());
}

TEST(HostilePreferenceTest, NonFiniteFloatsAreRefusedAndTheKeyKeepsItsValue) {
    qmtest::TempDir dir;
    {
        FilePreferenceStore p(dir.Path());
        p.SetFloat("MySFX_Volume", 0.75f);
        for (float bad : {NAN, INFINITY, -INFINITY}) {
            LogCapture log;
            p.SetFloat("MySFX_Volume", bad);
            // This key has no good value before, so it covers the case where there is nothing to
            // keep.
            p.SetFloat("MyBGM_Volume", bad);
            EXPECT_TRUE(log.Contains(LogLevel::Error, "is not a finite number"));
            EXPECT_EQ(p.GetFloat("MySFX_Volume", 1.0f), 0.75f);
            EXPECT_EQ(p.GetFloat("MyBGM_Volume", 1.0f), 1.0f);  // its default
        }
        // The refused values must not spoil the flush; the store opened below shows what reached
        // the disk.
        ASSERT_TRUE(p.Flush());
    }
    FilePreferenceStore q(dir.Path());
    EXPECT_EQ(q.GetFloat("MySFX_Volume", 1.0f), 0.75f);
    EXPECT_FALSE(q.HasKey("MyBGM_Volume"));
}

TEST(HostilePreferenceTest, StoredNumbersTheirTypeCannotHoldReadAsDefaults) {
    qmtest::TempDir dir;
    // The checksum is right, so the file is accepted and only single values are refused.
    // 4294967296 is 2^32, which cut to 32 bits would read as 0; the default of -1 tells the two
    // apart.
    dir.Write("preferences.json",
              PreferenceFile(R"({"int":{"Big":4294967296,"Star":5},"float":{"Far":1e300,"Near":0.5},"string":{}})"));
    LogCapture log;
    FilePreferenceStore p(dir.Path());
    EXPECT_EQ(p.GetInt("Star"), 5);
    EXPECT_EQ(p.GetInt("Big", -1), -1);
    EXPECT_EQ(p.GetFloat("Far", -1.0f), -1.0f);
    EXPECT_EQ(p.GetFloat("Near"), 0.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Far\" is not a finite float"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Big\" is not a 32-bit whole number"));
}

TEST(HostilePreferenceTest, AFileOverTheCapIsDamagedAndNeverWritten) {
    qmtest::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(FlushTwice(dir.Path(), 1, 2));
    // A well-formed file, but larger than any the store writes.
    const std::string big(FilePreferenceStore::kMaxFileBytes, 'x');
    // The text alone fills the cap and the JSON around it goes over. The checksum is right, so
    // size is the only ground for refusal, and a Star of 9 would show that the file was read after
    // all.
    dir.Write("preferences.json", PreferenceFile(R"({"int":{"Star":9},"float":{},"string":{"Blob":")" + big + "\"}}"));
    LogCapture log;
    FilePreferenceStore p(dir.Path());
    EXPECT_EQ(p.GetInt("Star"), 1);  // the backup
    EXPECT_TRUE(p.RecoveredFromBackup());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "larger than"));

    // A flush that would write such a file fails and leaves the file alone.
    p.SetString("Blob", big);
    // Taken after the recovery and before the flush, so the comparison covers the failed flush
    // alone.
    const std::string before = dir.Read("preferences.json");
    LogCapture flush;
    EXPECT_FALSE(p.Flush());
    EXPECT_TRUE(flush.Contains(LogLevel::Error, "more than the"));
    EXPECT_EQ(dir.Read("preferences.json"), before);
    // With the large value gone the same store can flush again, so the failure does not stick.
    p.DeleteKey("Blob");
    EXPECT_TRUE(p.Flush());
}

TEST(HostilePreferenceTest, PipesLinksAndFoldersInPlaceOfTheFileAreDamaged) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    // Opening the pipe to read could wait for a writer for ever, and /dev/zero has no end, so a
    // plain read of either would not return.
    const Case cases[] = {
        {"a named pipe", [](const std::string& f) { ::mkfifo(f.c_str(), 0600); }},
        {"a link to /dev/zero", [](const std::string& f) { ::symlink("/dev/zero", f.c_str()); }},
        {"a folder", [](const std::string& f) { std::filesystem::create_directories(f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qmtest::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(FlushTwice(dir.Path(), 4, 5));
        // The good file has to go first, since mkfifo and symlink do not replace an existing name.
        std::filesystem::remove(dir.Path() + "/preferences.json");
        c.make(dir.Path() + "/preferences.json");
        LogCapture log;
        FilePreferenceStore p(dir.Path());
        // 5 was in the file just replaced, so 4 can only come from the backup.
        EXPECT_EQ(p.GetInt("Star"), 4);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "is damaged (it is"));
        EXPECT_TRUE(dir.Exists("preferences.json.damaged-1"));
        p.SetInt("Star", 6);
        ASSERT_TRUE(p.Flush());
        EXPECT_EQ(FilePreferenceStore(dir.Path()).GetInt("Star"), 6);
    }
}

TEST(HostilePreferenceTest, DamagedCopiesKeptAsideStayWithinTheirByteCap) {
    qmtest::TempDir dir;
    // Rounded up by one byte so that three such copies together are over the cap before the new
    // one is added.
    const std::size_t third = FilePreferenceStore::kMaxDamagedBytes / 3 + 1;
    // Each copy is filled with its own digit, which shows later which of them is left.
    for (int n = 1; n <= 3; ++n)
        dir.Write("preferences.json.damaged-" + std::to_string(n), std::string(third, static_cast<char>('0' + n)));
    // 18 + 1000 = 1018 bytes, small enough to be kept once an older copy has gone.
    const std::string damaged = "QMPREFS 1 garbage " + std::string(1000, 'g');
    dir.Write("preferences.json", damaged);
    {
        LogCapture log;
        FilePreferenceStore p(dir.Path());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "it was kept as"));
    }
    std::uintmax_t total = 0;
    bool newestKept = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 matches only at the start of the name, so other files in the
        // folder are not counted.
        if (name.rfind("preferences.json.damaged-", 0) != 0) continue;
        total += entry.file_size();
        if (dir.Read(name) == damaged) newestKept = true;
    }
    EXPECT_LE(total, FilePreferenceStore::kMaxDamagedBytes);
    EXPECT_TRUE(newestKept);
    // The lowest-numbered copy went first; its number is free again.
    EXPECT_EQ(dir.Read("preferences.json.damaged-1"), damaged);
    EXPECT_EQ(dir.Read("preferences.json.damaged-3"), std::string(third, '3'));

    // A damaged file larger than the whole cap is removed rather than kept.
    dir.Write("preferences.json", std::string(FilePreferenceStore::kMaxDamagedBytes + 1, 'z'));
    LogCapture log;
    FilePreferenceStore q(dir.Path());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "it was removed"));
    EXPECT_FALSE(dir.Exists("preferences.json"));
}

// What the log says is what happened to the damaged file and to the values.
TEST(HostilePreferenceTest, TheLogTellsWhatBecameOfADamagedFile) {
    {
        qmtest::TempDir dir;
        // The letters in place of the checksum are not hex digits, so the header cannot match the
        // body.
        dir.Write("preferences.json", "QMPREFS 1 zzzzzzzz\n{}");
        LogCapture log;
        FilePreferenceStore p(dir.Path());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "there is no backup; the store starts empty"));
        EXPECT_FALSE(log.Contains(LogLevel::Error, "last good copy"));
    }
    qmtest::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(FlushTwice(dir.Path(), 1, 2));
    dir.Write("preferences.json", "QMPREFS 1 zzzzzzzz\n{}");
    // Held in an optional so that the folder can be opened again in the middle of the test.
    // Declared after dir, it is destroyed first, so the folder is writable again before dir is
    // cleaned up, also when the test is skipped.
    std::optional<qmtest::ReadOnlyFolder> readOnly;
    readOnly.emplace(dir.Path());
    // On a file system that ignores modes the damaged file could be moved aside, and the checks
    // below would fail for no fault of the store.
    if (!readOnly->Refuses()) GTEST_SKIP() << "this file system writes into read-only folders";
    LogCapture log;
    FilePreferenceStore p(dir.Path());
    EXPECT_EQ(p.GetInt("Star"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "it could not be kept aside"));
    // The file stayed where it was, so the log must not present its own path as the place of a
    // kept copy.
    EXPECT_FALSE(log.Contains(LogLevel::Error, "it was kept as \"" + p.FilePath() + "\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the last good copy is used"));
    p.SetInt("Star", 3);
    EXPECT_FALSE(p.Flush());  // the folder refuses the new file
    EXPECT_EQ(p.GetInt("Star"), 3);  // kept in memory
    // Once the folder takes files again, the flush replaces the damaged file,
    // which does not become the backup in place of the good one.
    readOnly.reset();
    ASSERT_TRUE(p.Flush());
    EXPECT_EQ(FilePreferenceStore(dir.Path()).GetInt("Star"), 3);
    // With the main file gone the store has to read the backup, which must still hold the 1 from
    // before the damage.
    std::filesystem::remove(dir.Path() + "/preferences.json");
    EXPECT_EQ(FilePreferenceStore(dir.Path()).GetInt("Star"), 1);
}

TEST(HostilePreferenceTest, AFullDiskFailsTheFlushAndKeepsTheLastFile) {
    qmtest::TempDir dir;
    FilePreferenceStore p(dir.Path());
    p.SetInt("Star", 1);
    ASSERT_TRUE(p.Flush());
    // 64 << 10 is 65536 bytes, far over the 4096 allowed below, so the write cannot complete.
    p.SetString("Save", std::string(64 << 10, 's'));
    {
        // The limit applies to the whole process, so the scope holds just the flush and the check
        // of its log.
        qmtest::DiskFull full(4096);
        LogCapture log;
        EXPECT_FALSE(p.Flush());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not write"));
    }
    // The failed flush must not leave its partly written file behind.
    EXPECT_FALSE(dir.Exists("preferences.json.tmp"));
    // A second store reads from disk, while p still holds the unsaved text in memory.
    EXPECT_EQ(FilePreferenceStore(dir.Path()).GetInt("Star"), 1);
    EXPECT_TRUE(p.Flush());  // room again: the values kept in memory go out
    EXPECT_EQ(FilePreferenceStore(dir.Path()).GetString("Save").size(), std::size_t{64 << 10});
}

}  // namespace
