/*
 * Places UI rectangles by named presets and derives the screen's shape from its size and safe
 * area. One table, indexed by the numeric enum values, serves to set anchors, to set pivots and to
 * recognise the preset a rectangle has. The larger Anchor overloads set anchors and pivot first
 * and then write the given position, size or offsets, so those values are written last. The screen
 * functions keep no state; ratios and the phone and tablet tests are built on the long and short
 * edges.
 */
#include "foundation/MyUtilitiesScreen.h"

#include <algorithm>

#include "foundation/MyCompileFlag.h"
#include "platform/Application.h"

namespace MyUtilities {

using platform::RectTransform;
using platform::Vector2;

namespace {

struct AnchorPair {
    Vector2 min, max;
};

// The order must follow the values of EAnchorPreset. Entries 1 to 9 are points with min equal to
// max and double as the pivots of EAnchorPivot, which uses the same numbers; 10 to 16 stretch
// along one or both axes. y is 1 at the top.
constexpr AnchorPair kPresets[17] = {
    {{0, 0}, {0, 0}},          // Unknown (unused)
    {{0, 1}, {0, 1}},          {{0.5f, 1}, {0.5f, 1}},   {{1, 1}, {1, 1}},
    {{0, 0.5f}, {0, 0.5f}},    {{0.5f, 0.5f}, {0.5f, 0.5f}}, {{1, 0.5f}, {1, 0.5f}},
    {{0, 0}, {0, 0}},          {{0.5f, 0}, {0.5f, 0}},   {{1, 0}, {1, 0}},
    {{0, 0}, {0, 1}},          {{0.5f, 0}, {0.5f, 1}},   {{1, 0}, {1, 1}},
    {{0, 1}, {1, 1}},          {{0, 0.5f}, {1, 0.5f}},   {{0, 0}, {1, 0}},
    {{0, 0}, {1, 1}},
};

// Compares squared lengths to save the root; the limit is 0.00001 squared. A difference of
// 0.000005 passes, one of 0.00002 (squared 4e-10) does not.
bool Near(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() < 9.9999994e-11f; }

platform::Rect SafeArea() { return platform::Screen::SafeArea(); }

// The float nearest 1.61.
constexpr float kPhoneAspect = 1.61f;

}  // namespace

bool IsStretchAnchorPreset(EAnchorPreset p) {
    const int v = static_cast<int>(p);
    return v >= 10 && v <= 16;
}

EAnchorPreset GetAnchorPreset(const RectTransform& rt) {
    const Vector2 min = rt.AnchorMin();
    const Vector2 max = rt.AnchorMax();
    // Starts at 1 because entry 0 has the same anchors as BottomLeft (7) and would hide it.
    for (int v = 1; v <= 16; ++v)
        if (Near(min, kPresets[v].min) && Near(max, kPresets[v].max)) return static_cast<EAnchorPreset>(v);
    return EAnchorPreset::Unknown;
}

EAnchorPreset GetAnchorPreset(const platform::GameObject& gameObject) {
    // The cast gives null both for an object with an ordinary transform and for a null transform
    // pointer.
    const auto* rt = dynamic_cast<const RectTransform*>(gameObject.GetTransform());
    return rt ? GetAnchorPreset(*rt) : EAnchorPreset::Unknown;
}

void _SetAnchorPreset(RectTransform& rt, EAnchorPreset p) {
    const int v = static_cast<int>(p);
    // Unknown and out-of-range values leave the rectangle as it is, so entry 0 is never applied.
    if (v < 1 || v > 16) return;
    rt.SetAnchorMin(kPresets[v].min);
    rt.SetAnchorMax(kPresets[v].max);
}

void _SetAnchorPivot(RectTransform& rt, EAnchorPivot p) {
    const int v = static_cast<int>(p);
    if (v < 1 || v > 9) return;
    // Either point of the pair would do, as min and max are equal for entries 1 to 9.
    rt.SetPivot(kPresets[v].min);
}

void Anchor(RectTransform& rt, EAnchorPreset preset) { _SetAnchorPreset(rt, preset); }
void Anchor(RectTransform& rt, EAnchorPivot pivot) { _SetAnchorPivot(rt, pivot); }

void Anchor(RectTransform& rt, EAnchorPreset preset, EAnchorPivot pivot) {
    _SetAnchorPreset(rt, preset);
    _SetAnchorPivot(rt, pivot);
}

void Anchor(RectTransform& rt, EAnchorPreset preset, EAnchorPivot pivot, float offsetX, float offsetY) {
    Anchor(rt, preset, pivot);
    rt.SetAnchoredPosition({offsetX, offsetY});
}

void Anchor(RectTransform& rt, EAnchorPreset preset, EAnchorPivot pivot, float width, float height, float offsetX,
            float offsetY) {
    Anchor(rt, preset, pivot);
    rt.SetAnchoredPosition({offsetX, offsetY});
    rt.SetSizeDelta({width, height});
}

void Anchor(RectTransform& rt, EAnchorPreset preset, EAnchorPivot pivot, Vector2 minOffset, Vector2 maxOffset) {
    Anchor(rt, preset, pivot);
    rt.SetOffsetMin(minOffset);
    rt.SetOffsetMax(maxOffset);
}

void Anchor(platform::GameObject* gameObject, EAnchorPreset preset, EAnchorPivot pivot, Vector2 minOffset,
            Vector2 maxOffset) {
    if (gameObject == nullptr) return;
    if (auto* rt = dynamic_cast<RectTransform*>(gameObject->GetTransform())) Anchor(*rt, preset, pivot, minOffset, maxOffset);
}

int GetVersionCode() {
    // Android builds report the installed package's version code; other builds have none.
    return MyCompileFlag::ENGINE_ANDROID ? platform::Application::VersionCode() : 0;
}

std::string GetVersionName() { return platform::Application::VersionName(); }

float GetDeviceLongEdge() { return static_cast<float>(std::max(platform::Screen::Width(), platform::Screen::Height())); }

float GetDeviceShortEdge() {
    return static_cast<float>(std::min(platform::Screen::Width(), platform::Screen::Height()));
}

// Does not depend on orientation: 1080 x 2400 and 2400 x 1080 both give about 2.22.
float GetDeviceDisplayAspectRatio() { return GetDeviceLongEdge() / GetDeviceShortEdge(); }

float GetDeviceSafeAreaLongEdge() {
    const platform::Rect a = SafeArea();
    return std::max(a.width, a.height);
}

float GetDeviceSafeAreShortEdge() {
    const platform::Rect a = SafeArea();
    return std::min(a.width, a.height);
}

float GetDeviceSafeAreaRatio() { return GetDeviceSafeAreaLongEdge() / GetDeviceSafeAreShortEdge(); }

// True when the safe area is inset at both ends. On a 2400 wide landscape screen, x = 100 with
// width 2200 ends at 2300 and gives true; width 2300 reaches 2400, an inset on one side only, and
// gives false.
bool IsDeviceSafeAreaInCenter() {
    const platform::Rect a = SafeArea();
    if (a.x == 0.0f) return false;
    return a.x + GetDeviceSafeAreaLongEdge() != GetDeviceLongEdge();
}

bool IsDeviceNotch() { return GetDeviceSafeAreaLongEdge() < GetDeviceLongEdge(); }

bool IsPhone() {
    if (MyCompileFlag::ENGINE_IOS) return platform::Device::Model().find("iPhone") != std::string::npos;
    // 2400 x 1080 has a ratio of 2.22 and is a phone, 2048 x 1536 has 1.33 and is a tablet.
    // IsTablet uses the same threshold, so the two must be changed together.
    if (MyCompileFlag::ENGINE_ANDROID) return GetDeviceDisplayAspectRatio() >= kPhoneAspect;
    return false;
}

bool IsTablet() {
    if (MyCompileFlag::ENGINE_IOS) return platform::Device::Model().find("iPad") != std::string::npos;
    if (MyCompileFlag::ENGINE_ANDROID) return GetDeviceDisplayAspectRatio() < kPhoneAspect;
    return false;
}

}  // namespace MyUtilities
