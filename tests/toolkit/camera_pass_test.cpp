// The camera image effects as pictures: the test card rendered headless with
// each effect at two moments, compared with the plain card. Each effect must
// change the picture the way its name says, and only the camera's part of it.
#include "tests/toolkit/CameraPassScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "platform/CameraPass.h"
#include "platform/Log.h"

namespace {

using namespace camerapass;

// Each effect is taken at two moments so that the tests can show it moves and does not merely
// distort.
constexpr int kEarly = 30;  // frames: 0.5 s
constexpr int kLate = 45;   // 0.75 s

// Holds its own copies of the picture and the passes, so it stays usable after the engine that
// drew it is gone.
struct Shot {
    PixelBuffer pixels;
    std::vector<CameraPass> passes;
    std::size_t commands = 0;
};

// Each shot gets a new engine, so its clock starts afresh and the frame count alone sets the
// moment. A null kind gives the plain card.
Shot Take(const EffectKind* kind, int frames) {
    Engine engine;
    engine.Headless()->SetScreenSize(kWidth, kHeight);
    UISystem::Current();
    BuildCard(kind);
    engine.RunFrames(frames);
    const DrawList& list = UISystem::Current().GetDrawList();
    return {SoftwareRenderer::Render(list, list.width, list.height), list.cameraPasses, list.size()};
}

// The remainder in C++ takes the sign of the dividend, so a second step brings it into 0..n-1:
// Wrap(-3, 364) first gives -3, then 361.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

// Alpha is left out of the comparison.
bool SameRgb(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Rows above the overlay badge (the badge sits in the bottom rows).
constexpr int kCardRows = kHeight - kBadgeSize;

// The sideways move s that makes row y of `shot` the row of `plain` moved
// right by s (wrapping), comparing the channels `mask` picks (r, g, b bits).
std::optional<int> RowMove(const PixelBuffer& plain, const PixelBuffer& shot, int y, int mask = 7) {
    // Bit 1 picks red, 2 green and 4 blue; a channel that is not picked counts as equal. The
    // default 7 compares all three.
    auto same = [mask](Color32 a, Color32 b) {
        return (!(mask & 1) || a.r == b.r) && (!(mask & 2) || a.g == b.g) && (!(mask & 4) || a.b == b.b);
    };
    // Tries -182 to 181 for the width of 364, which covers each wrapped move once. Along a card
    // row each channel has seven different values, so a match is unambiguous even for a single
    // channel.
    for (int s = -kWidth / 2; s < kWidth / 2; ++s) {
        bool ok = true;
        for (int x = 0; x < kWidth && ok; ++x) ok = same(shot.At(x, y), plain.At(Wrap(x - s, kWidth), y));
        if (ok) return s;
    }
    return std::nullopt;
}

// The result keeps one entry per row. A row without a match gets 9999, which lies outside the
// ranges tested later and cannot pass for a real move.
std::vector<int> RowMoves(const PixelBuffer& plain, const PixelBuffer& shot) {
    std::vector<int> moves;
    for (int y = 0; y < kCardRows; ++y) {
        auto s = RowMove(plain, shot, y);
        EXPECT_TRUE(s.has_value()) << "row " << y << " is not a sideways move of the plain row";
        moves.push_back(s.value_or(9999));
    }
    return moves;
}

// The overlay badge is drawn after the camera's pass: untouched.
void ExpectBadgeUntouched(const PixelBuffer& plain, const PixelBuffer& shot) {
    // The assertion leaves at the first wrong pixel, so a spoilt badge gives one message and not
    // up to 1600.
    for (int y = kHeight - kBadgeSize; y < kHeight; ++y)
        for (int x = 0; x < kBadgeSize; ++x)
            ASSERT_TRUE(SameRgb(plain.At(x, y), shot.At(x, y))) << "badge pixel " << x << "," << y;
}

// The eleven shots, one plain and two for each of five effects, are rendered once for the suite
// and then only read, so the tests do not depend on their order.
class CameraPassPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One plain shot serves as the reference for both moments, as nothing on the card is
        // animated without an effect.
        plain_ = new Shot(Take(nullptr, kEarly));
        for (const EffectKind& k : EffectKinds()) {
            shots_[k.name + std::string("@early")] = Take(&k, kEarly);
            shots_[k.name + std::string("@late")] = Take(&k, kLate);
        }
    }
    static void TearDownTestSuite() {
        delete plain_;
        // Back to null, so that no deleted shot stays reachable and a repeated suite starts from
        // the same state.
        plain_ = nullptr;
        shots_.clear();
    }
    static const PixelBuffer& Plain() { return plain_->pixels; }
    // An unknown name throws from at(), where operator[] would quietly add an empty shot.
    static const Shot& Of(const std::string& kind, bool late) { return shots_.at(kind + (late ? "@late" : "@early")); }

    // A pointer, so that the shot is made in the suite's set-up and no engine runs during static
    // initialisation.
    static Shot* plain_;
    static std::map<std::string, Shot> shots_;
};

Shot* CameraPassPictures::plain_ = nullptr;
std::map<std::string, Shot> CameraPassPictures::shots_;

TEST_F(CameraPassPictures, TheCameraWithAnEffectGetsOnePassOverItsOwnCommands) {
    EXPECT_TRUE(plain_->passes.empty());
    for (const EffectKind& k : EffectKinds()) {
        const Shot& s = Of(k.name, false);
        ASSERT_EQ(s.passes.size(), 1u) << k.name;
        const CameraPass& pass = s.passes[0];
        EXPECT_EQ(pass.firstCommand, 0u) << k.name;
        // One command per cell gives 7 x 11 = 77, so the pass covers commands 0 to 76 and its end
        // is exclusive. The badge is command 77, which makes 78 in the list.
        EXPECT_EQ(pass.endCommand, static_cast<std::size_t>(kColumns * kRows)) << k.name;  // the badge stays out
        EXPECT_EQ(s.commands, pass.endCommand + 1) << k.name;
        ASSERT_EQ(pass.effects.size(), 1u) << k.name;
        EXPECT_STREQ(ScreenShaderName(pass.effects[0].shader), k.shader);
        // Thirty frames at 60 per second put the pass at 0.5 s.
        EXPECT_NEAR(pass.time, kEarly / 60.0, 1e-6);
        ExpectBadgeUntouched(Plain(), s.pixels);
        ExpectBadgeUntouched(Plain(), Of(k.name, true).pixels);
    }
}

TEST_F(CameraPassPictures, HorizontalShakeMovesRowsSidewaysInAWaveThatChangesOverTime) {
    std::vector<int> early = RowMoves(Plain(), Of("HorizontalShake", false).pixels);
    std::vector<int> late = RowMoves(Plain(), Of("HorizontalShake", true).pixels);
    for (const auto* moves : {&early, &late}) {
        auto [lo, hi] = std::minmax_element(moves->begin(), moves->end());
        // A fortieth of 364 pixels is 9.1, so the limit of 10 leaves room for rounding. Both signs
        // are checked, since a wave moves rows left as well as right.
        EXPECT_LE(std::max(-*lo, *hi), 10) << "at intensity 0.1 a row moves at most a fortieth of the width";
        EXPECT_GE(*hi - *lo, 2) << "the rows move by different amounts (a wave down the picture)";
        // More than 304 of the 609 rows above the badge must have moved.
        EXPECT_GT(std::count_if(moves->begin(), moves->end(), [](int s) { return s != 0; }), kCardRows / 2);
        for (std::size_t y = 1; y < moves->size(); ++y)
            ASSERT_LE(std::abs((*moves)[y] - (*moves)[y - 1]), 1) << "the wave is smooth at row " << y;
    }
    EXPECT_NE(early, late) << "the shake moves on";
}

TEST_F(CameraPassPictures, ScanLineGlitchTearsBandsOfLinesThatChangeOverTime) {
    // Collects the rows whose move is not zero; a set makes the neighbour lookups below simple and
    // lets the two moments be compared directly.
    auto shiftedRows = [&](bool late) {
        std::set<int> rows;
        std::vector<int> moves = RowMoves(Plain(), Of("ScanLineGlitch", late).pixels);
        for (int y = 0; y < kCardRows; ++y)
            if (moves[static_cast<std::size_t>(y)] != 0) rows.insert(y);
        return rows;
    };
    const std::set<int> early = shiftedRows(false), late = shiftedRows(true);
    for (const auto* rows : {&early, &late}) {
        // Some bands tear (about the intensity's share of them), most rows hold still.
        EXPECT_GT(rows->size(), static_cast<std::size_t>(kCardRows / 24)) << "no band tore";
        // With 609 rows the bounds are more than 25 and fewer than 456 torn rows.
        EXPECT_LT(rows->size(), static_cast<std::size_t>(kCardRows * 3 / 4)) << "the whole picture tore";
        // Torn rows come in bands: most torn rows have a torn neighbour.
        std::size_t grouped = 0;
        // Counts a torn row when the row above or below it is torn too; the sum is compared with
        // zero before the conditional picks 1 or 0.
        for (int y : *rows) grouped += rows->count(y - 1) + rows->count(y + 1) > 0 ? 1 : 0;
        // More than nine tenths must be grouped, written without division: of 100 torn rows at
        // least 91.
        EXPECT_GT(grouped * 10, rows->size() * 9);
    }
    EXPECT_NE(early, late) << "other bands tear a moment later";
}

TEST_F(CameraPassPictures, VerticalJumpRollsTheWholePictureUpwards) {
    // Finds the smallest r for which row y of the shot shows row y + r of the plain card, so a
    // positive r means the picture went up. With r = 20 the top row shows plain row 20.
    auto roll = [&](bool late) {
        const PixelBuffer& shot = Of("VerticalJump", late).pixels;
        std::optional<int> found;
        for (int r = 0; r < kHeight && !found; ++r) {
            bool ok = true;
            // Columns start to the right of the badge, which does not roll and would spoil the
            // match in the bottom rows. Every seventh column is enough, but each is compared over
            // its full height.
            for (int x = kBadgeSize; x < kWidth && ok; x += 7)
                for (int y = 0; y < kHeight && ok; ++y) ok = SameRgb(shot.At(x, y), Plain().At(x, Wrap(y + r, kHeight)));
            if (ok) found = r;
        }
        EXPECT_TRUE(found.has_value()) << "the columns are not one upward roll of the plain picture";
        // The -1 for no match also fails the lower bound below.
        return found.value_or(-1);
    };
    const int early = roll(false), late = roll(true);
    for (int r : {early, late}) {
        EXPECT_GT(r, 0);
        // For the height of 649 this is 194 + 1 = 195 rows, the extra one being for rounding.
        EXPECT_LE(r, kHeight * 3 / 10 + 1) << "at intensity 0.3 the picture rolls at most 30 % of its height";
    }
    EXPECT_NE(early, late);
}

TEST_F(CameraPassPictures, ColorDriftPullsRedAndBlueApartAndLeavesGreen) {
    // Measures each channel on its own with RowMove's mask. Green must stay at 0 in each sampled
    // row, while red and blue are gathered in sets, so a single entry proves the same move in all
    // of them.
    auto drift = [&](bool late) {
        const PixelBuffer& shot = Of("ColorDrift", late).pixels;
        std::set<int> reds, blues;
        for (int y = 0; y < kCardRows; y += 5) {
            EXPECT_EQ(RowMove(Plain(), shot, y, 2), 0) << "green moved in row " << y;
            reds.insert(RowMove(Plain(), shot, y, 1).value_or(9999));
            blues.insert(RowMove(Plain(), shot, y, 4).value_or(9999));
        }
        EXPECT_EQ(reds.size(), 1u) << "red moves the same in every row";
        EXPECT_EQ(blues.size(), 1u);
        // A colour that matched nowhere leaves 9999 here and fails the bounds below.
        const int red = *reds.begin(), blue = *blues.begin();
        EXPECT_GT(red, 0) << "red drifts right";
        EXPECT_EQ(blue, -red) << "blue drifts left as far";
        // Two percent of 364 is 7.28, rounded up to 8.
        EXPECT_LE(red, 8) << "at amplitude 0.02 the drift stays within 2 % of the width";
        return red;
    };
    EXPECT_NE(drift(false), drift(true)) << "the drift pulses";
    // Where the colours split, some pixels differ from the plain card in red or blue only.
    EXPECT_FALSE(SameRgb(Of("ColorDrift", false).pixels.At(kWidth / kColumns, 10),
                         Plain().At(kWidth / kColumns, 10)));
}

TEST_F(CameraPassPictures, VertigoSwaysAndBendsThePictureAndKeepsMoving) {
    // The boundary between the card's 4th and 5th columns (red tells the column).
    const std::uint8_t leftRed = CellColor(3, 0).ToColor32().r, rightRed = CellColor(4, 0).ToColor32().r;
    // Looks for the boundary in the top row of the plain picture itself; by the cell width it
    // belongs at 4 x 52 = 208. The offsets below are measured from it.
    int plainX = -1;
    for (int x = 1; x < kWidth && plainX < 0; ++x)
        if (Plain().At(x - 1, 0).r == leftRed && Plain().At(x, 0).r == rightRed) plainX = x;
    ASSERT_GT(plainX, 0);
    // Follows the boundary down the picture, one row in four, and returns its distance from the
    // straight one. The two lists must differ for the sway to count as moving.
    auto offsets = [&](bool late) {
        const PixelBuffer& shot = Of("Vertigo", late).pixels;
        std::vector<int> out;
        for (int y = 0; y < kCardRows; y += 4) {
            // The search reaches 60 pixels to each side, further than the 45 allowed below, so a
            // sway that is somewhat too wide is still measured and reported as such. It starts at
            // 1 or later because x - 1 is read.
            int found = 9999;
            for (int x = std::max(1, plainX - 60); x < std::min(kWidth, plainX + 60) && found == 9999; ++x)
                if (shot.At(x - 1, y).r == leftRed && shot.At(x, y).r == rightRed) found = x - plainX;
            EXPECT_NE(found, 9999) << "no column boundary near its place in row " << y;
            out.push_back(found);
        }
        auto [lo, hi] = std::minmax_element(out.begin(), out.end());
        EXPECT_GE(*hi - *lo, 3) << "the boundary is no longer a straight vertical line";
        EXPECT_LE(std::max(-*lo, *hi), 45) << "the sway stays small";
        return out;
    };
    EXPECT_NE(offsets(false), offsets(true));
    int changed = 0;
    const PixelBuffer& shot = Of("Vertigo", false).pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) changed += SameRgb(shot.At(x, y), Plain().At(x, y)) ? 0 : 1;
    // One fiftieth of 364 x 649 pixels is 4724, so more than that many must change.
    EXPECT_GT(changed, kWidth * kHeight / 50);
}

TEST(CameraPassMaterials, TheEffectShadersComeFromTheirMaterialFiles) {
    platform::EngineOptions options;
    // The root has to be set before the options are moved into the engine, as the materials below
    // are loaded by paths relative to it.
    options.resourceRoot = QM_RESOURCE_ROOT;
    platform::Engine engine(std::move(options));
    const std::pair<const char*, ScreenShader> files[] = {
        {"Materials/Camera/MyCameraVertigo", ScreenShader::Vertigo},
        {"Materials/Camera/MyCameraHorizontalShake", ScreenShader::HorizontalShake},
        {"Materials/Camera/MyCameraScanLineGlitch", ScreenShader::ScanLineGlitch},
        {"Materials/Camera/MyCameraVerticalJump", ScreenShader::VerticalJump},
        {"Materials/Camera/MyCameraColorDriftGlitch", ScreenShader::ColorDrift},
    };
    for (const auto& [path, shader] : files) {
        auto material = Resources::Load<Material>(path);
        ASSERT_TRUE(material) << path;
        // An unrecognised name gives an empty optional, which equals no shader, so a wrong name in
        // a material file fails here with its path.
        EXPECT_EQ(ScreenShaderFromName(material->shader), shader) << path;
    }
}

TEST(CameraPassMaterials, AMaterialWithoutAScreenShaderLeavesTheImageAndSaysSo) {
    Engine engine;
    engine.Headless()->SetScreenSize(kWidth, kHeight);
    // While this capture is alive the listener in TestMain ignores error lines; without it the
    // error provoked here would fail the test.
    LogCapture log;
    GameObject* camera = BuildCard(nullptr);
    // The effect is added by hand, because BuildCard with a null effect leaves the camera without
    // one and otherwise sets a shader name on the material.
    auto* vertigo = camera->AddComponent<MyCameraVertigo>();
    vertigo->_shader = std::make_shared<Material>();  // a plain material: no screen shader
    engine.RunFrames(3);
    EXPECT_TRUE(UISystem::Current().GetDrawList().cameraPasses.empty());
    // Three frames ran with the same faulty material, so a count of 1 shows that the message is
    // not repeated.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "said once, not every frame";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "names no screen shader"));
}

TEST(CameraPassShaders, NamesAreReadLooselyAndUnknownOnesRefused) {
    // Capitals, hyphens, spaces and underscores do not matter for the match: the card's own
    // spelling of this one is scan_line_glitch.
    EXPECT_EQ(ScreenShaderFromName("Scan-Line Glitch"), ScreenShader::ScanLineGlitch);
    EXPECT_EQ(ScreenShaderFromName("COLOR_DRIFT"), ScreenShader::ColorDrift);
    EXPECT_EQ(ScreenShaderFromName("blur"), std::nullopt);
    EXPECT_EQ(ScreenShaderFromName(""), std::nullopt);
}

}  // namespace
