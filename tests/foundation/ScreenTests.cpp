/*
 * Covers device shape, safe area and version queries, then the anchor helpers for RectTransform.
 * The headless engine supplies the screen size, safe area and device model, while the platform
 * flags choose which rule answers. Those flags are static and outlive a test, so the fixture
 * clears them afterwards. The anchor tests reuse that fixture and add a child inside a parent of
 * 200 by 100.
 */
#include <gtest/gtest.h>

#include "foundation/MyCompileFlag.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/RectTransform.h"

namespace {

using namespace MyUtilities;
using platform::Vector2;

class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override {
        MyCompileFlag::ENGINE_ANDROID = false;
        MyCompileFlag::ENGINE_IOS = false;
    }
    void Screen(int w, int h) { engine.Headless()->SetScreenSize(w, h); }
    platform::Engine engine;
};

// The aspect is the long edge over the short one, so 1080x1920 and 1920x1080 share one value.
struct ShapeCase {
    int width, height;
    float aspect;
    bool phone;
};

TEST_F(ScreenTest, PhoneAndTabletShapes) {
    // 2048 / 1536 is about 1.33, below the limit, and so a tablet.
    const ShapeCase cases[] = {{1080, 1920, 1.7777778f, true},
                               {1536, 2048, 1.3333334f, false},
                               {1920, 1080, 1.7777778f, true},
                               {1000, 1610, 1.61f, true}};  // exactly 1.61 is a phone
    MyCompileFlag::ENGINE_ANDROID = true;
    for (const auto& c : cases) {
        Screen(c.width, c.height);
        EXPECT_FLOAT_EQ(GetDeviceLongEdge(), static_cast<float>(std::max(c.width, c.height)));
        EXPECT_FLOAT_EQ(GetDeviceShortEdge(), static_cast<float>(std::min(c.width, c.height)));
        EXPECT_NEAR(GetDeviceDisplayAspectRatio(), c.aspect, 1e-5f);
        EXPECT_EQ(IsPhone(), c.phone) << c.width << "x" << c.height;
        EXPECT_EQ(IsTablet(), !c.phone);
    }
}

TEST_F(ScreenTest, DesktopAndIosRules) {
    // With neither platform flag set, even a phone-shaped screen is neither phone nor tablet, and
    // the version code is 0.
    Screen(1080, 1920);
    EXPECT_FALSE(IsPhone());
    EXPECT_FALSE(IsTablet());
    EXPECT_EQ(GetVersionCode(), 0);
    EXPECT_FALSE(GetVersionName().empty());
    MyCompileFlag::ENGINE_ANDROID = true;
    EXPECT_EQ(GetVersionCode(), platform::Application::VersionCode());
    MyCompileFlag::ENGINE_ANDROID = false;
    MyCompileFlag::ENGINE_IOS = true;
    MyCompileFlag::ENGINE_ANDROID = true;  // the iOS rule goes first
    // The screen is still 1080x1920, which the Android rule would call a phone. The tablet answer
    // can therefore only come from the device model.
    engine.Headless()->SetDeviceModel("iPad13,4");
    EXPECT_TRUE(IsTablet());
    EXPECT_FALSE(IsPhone());
}

TEST_F(ScreenTest, SafeAreaAndNotch) {
    Screen(1080, 1920);
    EXPECT_FALSE(IsDeviceNotch());
    EXPECT_FALSE(IsDeviceSafeAreaInCenter());
    // The safe area is 80 pixels shorter than the 1920-pixel screen, which is enough to count as a
    // notch.
    engine.Headless()->SetSafeArea({0, 0, 1080, 1840});
    EXPECT_TRUE(IsDeviceNotch());
    EXPECT_FLOAT_EQ(GetDeviceSafeAreaLongEdge(), 1840);
    EXPECT_FLOAT_EQ(GetDeviceSafeAreShortEdge(), 1080);
    EXPECT_FALSE(IsDeviceSafeAreaInCenter());  // starts at x = 0
    // Starting at 40 with a width of 1000 leaves another 40 on the right of the 1080-pixel screen.
    engine.Headless()->SetSafeArea({40, 0, 1000, 1840});
    EXPECT_TRUE(IsDeviceSafeAreaInCenter());
}

class AnchorTest : public ScreenTest {
protected:
    void SetUp() override {
        parent = platform::GameObject::Create<platform::RectTransform>("Parent");
        rt = static_cast<platform::RectTransform*>(
            platform::GameObject::Create<platform::RectTransform>("Child", parent->GetTransform())->GetTransform());
        static_cast<platform::RectTransform*>(parent->GetTransform())->SetSizeDelta({200, 100});
    }
    platform::GameObject* parent = nullptr;
    platform::RectTransform* rt = nullptr;
};

TEST_F(AnchorTest, EveryPresetRoundTrips) {
    // The loop relies on the enum values running from 1 to 16 without gaps, with the stretch
    // presets from 10 up. A preset added or moved in the enum has to keep this order or change the
    // loop.
    for (int v = 1; v <= 16; ++v) {
        Anchor(*rt, static_cast<EAnchorPreset>(v));
        EXPECT_EQ(GetAnchorPreset(*rt), static_cast<EAnchorPreset>(v)) << v;
        EXPECT_EQ(IsStretchAnchorPreset(static_cast<EAnchorPreset>(v)), v >= 10);
    }
    // The last pass left the child at value 16, so the overload that takes a game object must
    // report DualStretch.
    EXPECT_EQ(GetAnchorPreset(*rt->GetGameObject()), EAnchorPreset::DualStretch);
}

TEST_F(AnchorTest, RecognitionTolerance) {
    // The minimum y of 0.5 lies above the maximum y of 0, a pair that no preset uses.
    rt->SetAnchors({1, 0.5f}, {1, 0});
    EXPECT_EQ(GetAnchorPreset(*rt), EAnchorPreset::Unknown);
    // Each coordinate is off by 0.000005 and still counts as equal to the preset's 1 or 0.
    rt->SetAnchors({1.000005f, -0.000005f}, {0.999995f, 0.000005f});
    EXPECT_EQ(GetAnchorPreset(*rt), EAnchorPreset::BottomRight);
    // Out-of-table values change nothing.
    Anchor(*rt, static_cast<EAnchorPreset>(17));
    Anchor(*rt, static_cast<EAnchorPivot>(0));
    EXPECT_EQ(GetAnchorPreset(*rt), EAnchorPreset::BottomRight);
}

TEST_F(AnchorTest, StretchWithInsets) {
    // The insets come off the parent's size on both sides: 200 - 10 - 10 = 180 wide and 100 - 20 -
    // 20 = 60 high. The maximum offset is negative because it is measured inwards from the upper
    // right anchor.
    Anchor(*rt, EAnchorPreset::DualStretch, EAnchorPivot::MiddleCenter, Vector2{10, 20}, Vector2{-10, -20});
    EXPECT_EQ(rt->Pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rt->OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->OffsetMax(), Vector2(-10, -20));
    const platform::Rect r = rt->GetRect();
    EXPECT_FLOAT_EQ(r.width, 180);
    EXPECT_FLOAT_EQ(r.height, 60);
}

TEST_F(AnchorTest, UnknownPresetKeepsAnchorsButAppliesTheRest) {
    rt->SetAnchors({0.2f, 0.3f}, {0.4f, 0.5f});
    // The four numbers are width, height, x and y. Pivot, size and position are applied even
    // though the anchors stay as they were.
    Anchor(*rt, EAnchorPreset::Unknown, EAnchorPivot::TopLeft, 50, 60, 5, 6);
    EXPECT_EQ(rt->AnchorMin(), Vector2(0.2f, 0.3f));
    EXPECT_EQ(rt->Pivot(), Vector2(0, 1));
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(5, 6));
    EXPECT_EQ(rt->SizeDelta(), Vector2(50, 60));
    // The cast picks the game object overload, which must accept null without doing anything.
    Anchor(static_cast<platform::GameObject*>(nullptr), EAnchorPreset::DualStretch, EAnchorPivot::TopLeft, Vector2{},
           Vector2{});
    platform::GameObject* plain = platform::GameObject::Create("Plain");
    // An object without a RectTransform has no anchors to set, so the call passes quietly and the
    // preset reads as Unknown.
    Anchor(plain, EAnchorPreset::DualStretch, EAnchorPivot::TopLeft, Vector2{}, Vector2{});
    EXPECT_EQ(GetAnchorPreset(*plain), EAnchorPreset::Unknown);
}

}  // namespace
