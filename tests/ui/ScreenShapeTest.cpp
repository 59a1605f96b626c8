// Screen-shape adapters: rows chosen by the screen's aspect ratio and orientation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/RectTransform.h"
#include "ui/widgets/MyUGUIScreenShape.h"

namespace uitest {

using namespace platform;
using T = MyUGUIScreenShapeTypes;

// Checks the path from a screen size to a ratio, from the ratio to a row, and from the row to
// layout values on a RectTransform, a transform's scale or a grid. The first two tests call the
// static functions directly, and the others put components on a headless engine whose screen size
// and orientation are set by hand. Each test has its own engine, so it sets its screen before it
// applies an adapter. The last test fits a frame into its parent, where margins and the frame's
// own size decide instead of rows.
class ScreenShapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        UISystem::Current();
    }
    void TearDown() override { engine.reset(); }
    std::unique_ptr<Engine> engine;
};

// The ratio is the longer side over the shorter, whichever way the screen is held: {1080, 1920}
// gives 1920 / 1080 = 1.778 and {2048, 1536} gives 2048 / 1536 = 1.333, before rounding. A zero
// side gives 0 instead of a division by zero.
TEST_F(ScreenShapeTest, RatiosRoundToTheirDigitsWithTiesToEven) {
    EXPECT_DOUBLE_EQ(MyUGUIScreenRatio::GetRatio({1080, 2400}, 2), 2.22);
    EXPECT_DOUBLE_EQ(MyUGUIScreenRatio::GetRatio({1080, 1920}, 2), 1.78);
    EXPECT_DOUBLE_EQ(MyUGUIScreenRatio::GetRatio({2048, 1536}, 2), 1.33);
    EXPECT_DOUBLE_EQ(MyUGUIScreenRatio::GetRatio({1170, 2532}, 2), 2.16);
    EXPECT_DOUBLE_EQ(MyUGUIScreenRatio::GetRatio({20.4f, 9}, 2), 2.27);
    EXPECT_DOUBLE_EQ(MyUGUIScreenRatio::GetRatio({3.02f, 2}, 2), 1.51);
    EXPECT_DOUBLE_EQ(MyUGUIScreenRatio::GetRatio({1080, 1920}, 3), 1.778);
    EXPECT_DOUBLE_EQ(MyUGUIScreenRatio::GetRatio({8, 10}, 1), 1.2);  // 1.25 goes to the even 1.2
    EXPECT_DOUBLE_EQ(MyUGUIScreenRatio::GetRatio({0, 10}, 2), 0.0);
}

// The level limits which rows can be picked for the same ratio: 2.16 gives Higher at Seven, High
// at Five and Default at Three.
TEST_F(ScreenShapeTest, RowsByLevel) {
    std::array<Vector2, 7> brackets;
    for (int i = 0; i < 7; ++i) brackets[static_cast<std::size_t>(i)] = T::kDefaultBrackets[i];
    struct Case {
        T::ELevel level;
        double ratio;
        T::ERow row;
    };
    const Case cases[] = {
        {T::ELevel::Seven, 2.22, T::Higher},  {T::ELevel::Seven, 2.16, T::Higher},
        {T::ELevel::Seven, 2.00, T::Default}, {T::ELevel::Seven, 1.33, T::Lowest},
        {T::ELevel::Seven, 1.84, T::Low},     {T::ELevel::Three, 2.16, T::Default},
        {T::ELevel::Three, 2.27, T::Default}, {T::ELevel::Five, 2.27, T::Highest},
        {T::ELevel::Seven, 2.27, T::Highest}, {T::ELevel::Five, 2.16, T::High},
        {T::ELevel::One, 3.0, T::Default},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::PickRow(c.level, c.ratio, brackets, 2), c.row) << "ratio " << c.ratio;
}

TEST_F(ScreenShapeTest, AnchorAppliesItsRowAndRespectsPlatformAndOrientation) {
    engine->Headless()->SetScreenSize(1080, 2400);
    auto* go = GameObject::Create<RectTransform>("Panel");
    auto* anchor = go->AddComponent<MyUGUIAnchor>();
    anchor->mRows[T::Higher].AnchorMin = {0, 0.1f};
    anchor->mRows[T::Higher].AnchorMax = {1, 0.9f};
    // A different value in the Default row makes a wrong pick visible, since 2400 / 1080 = 2.22
    // has to select Higher.
    anchor->mRows[T::Default].AnchorMin = {0.5f, 0.5f};
    anchor->Anchor();
    EXPECT_EQ(GetRectTransform(go)->AnchorMin(), (Vector2{0, 0.1f}));

    anchor->mOS = T::EOS::iOS;  // an Android build
    // Changed so that an unwanted application would show: the transform must still hold the old
    // {0, 0.1}.
    anchor->mRows[T::Higher].AnchorMin = {0.2f, 0.2f};
    anchor->Anchor();
    EXPECT_EQ(GetRectTransform(go)->AnchorMin(), (Vector2{0, 0.1f}));

    // A portrait-only anchor keeps its layout in landscape and applies again when turned back.
    anchor->mOS = T::EOS::All;
    anchor->mOrientation = T::EOrientation::Portrait;
    engine->Headless()->SetOrientation(ScreenOrientation::LandscapeLeft);
    engine->Step();
    EXPECT_EQ(GetRectTransform(go)->AnchorMin(), (Vector2{0, 0.1f}));
    engine->Headless()->SetOrientation(ScreenOrientation::Portrait);
    engine->Step();
    // The value set while the platform did not match arrives only now, which shows that the row
    // was applied again and not merely kept.
    EXPECT_EQ(GetRectTransform(go)->AnchorMin(), (Vector2{0.2f, 0.2f}));
}

TEST_F(ScreenShapeTest, ScalerAndGridTakeTheirRows) {
    // 2048 / 1536 = 1.33 selects the Lowest row, for the scaler and for the grid below.
    engine->Headless()->SetScreenSize(1536, 2048);
    auto* go = GameObject::Create<RectTransform>("Grid");
    auto* grid = go->AddComponent<GridLayoutGroup>();
    auto* scaler = go->AddComponent<MyUGUIScaler>();
    scaler->mScale[T::Lowest] = {0.8f, 0.8f, 1};
    scaler->Scale();
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalScale().x, 0.8f);
    auto* layout = go->AddComponent<MyUGUIGridLayoutGroup>();
    layout->mRows[T::Lowest].CellSize = {150, 150};
    layout->mRows[T::Lowest].ConstraintCount = 6;
    layout->Layout();
    EXPECT_EQ(grid->cellSize, (Vector2{150, 150}));
    EXPECT_EQ(grid->constraintCount, 6);
}

// A frame made for a tall screen shrinks evenly into a wide window, keeps
// clear of the margins and goes back to its own size when the window has
// room again.
TEST_F(ScreenShapeTest, FitInParentShrinksEvenlyButNeverGrows) {
    auto* canvasObject = GameObject::Create<RectTransform>("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* frame = GameObject::Create<RectTransform>("Frame", canvasObject->GetTransform());
    GetRectTransform(frame)->SetSizeDelta({900, 1300});
    auto* fit = frame->AddComponent<MyUGUIFitInParent>();
    // The margins take 100 units across and 300 down. A 1600x900 screen leaves 1500x600, and the
    // smaller of 1500 / 900 and 600 / 1300 becomes the scale, capped at 1.
    fit->_margin = {50, 250, 50, 50};  // room for a banner below
    struct Case {
        int width, height;
        float scale;
    };
    const Case cases[] = {
        {1600, 900, 600.0f / 1300.0f},  // the height decides
        {1080, 1920, 1.0f},             // room to spare: its own size
        {700, 2000, 600.0f / 900.0f},   // the width decides
        {1000, 1600, 1.0f},             // exactly its size plus the margins
    };
    for (const Case& c : cases) {
        engine->Headless()->SetScreenSize(c.width, c.height);
        engine->RunFrames(1);
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_NEAR(frame->GetTransform()->LocalScale().x, c.scale, 1e-4f) << size;
        EXPECT_NEAR(frame->GetTransform()->LocalScale().y, c.scale, 1e-4f) << size;
        // Centred in what the margins leave: 100 units up.
        Vector3 corners[4];
        GetRectTransform(frame)->GetWorldCorners(corners);
        // The bottom margin is 200 larger than the top one, which lifts the centre by half of
        // that.
        EXPECT_NEAR((corners[0].y + corners[1].y) * 0.5f, c.height * 0.5f + 100.0f, 0.01f) << size;
        // At 1600x900 the centre is at 550 and half the shrunk height is 300, so the lower edge
        // lies exactly on the margin and needs the tolerance.
        EXPECT_GE(corners[0].y, 250.0f - 0.01f) << size;
    }
}

}  // namespace uitest
