/*
 * Adapts UI elements to the shape of the screen by turning its size into a rounded
 * longer-to-shorter ratio and choosing a row of stored settings with it. The ratio adapters pass
 * an orientation check, pick one of seven rows and write it to a rect transform, a scale or a
 * grid. They share a remembered device orientation, which the per-frame updates compare with the
 * current one to notice a turn. The canvas scaler chooses among three rows and may search for a
 * match value, one frame after waking; its copier waits two frames so that it reads the result.
 * The last component shrinks an element into its parent during layout.
 */
#include "ui/widgets/MyUGUIScreenShape.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/MyCompileFlag.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/Application.h"
#include "platform/Json.h"
#include "platform/RectTransform.h"

#include <nlohmann/json.hpp>

namespace {

using platform::Vector2;
using platform::json::Field;

// Builds a JSON field name, so "High" and "Ratio" give "mHighRatio". Callers use c_str() on the
// temporary within the same expression, which keeps it alive long enough.
std::string Key(const char* word, const char* field) { return std::string("m") + word + field; }

}  // namespace

// ---------------------------------------------------------------- ratios

namespace MyUGUIScreenRatio {

// Dividing longer by shorter makes the result independent of orientation: 1920x1080 and 1080x1920
// both give 1.78 with two digits. A size with a zero side returns 0 instead of dividing.
double GetRatio(Vector2 resolution, int digits) {
    const float longer = std::max(resolution.x, resolution.y);
    const float shorter = std::min(resolution.x, resolution.y);
    if (!(shorter > 0)) return 0;
    const double ratio = static_cast<double>(longer / shorter);
    const double scale = std::pow(10.0, digits);
    return std::nearbyint(ratio * scale) / scale;  // ties to even
}

double GetCurrentRatio(int digits) {
    return GetRatio({static_cast<float>(platform::Screen::Width()), static_cast<float>(platform::Screen::Height())},
                    digits);
}

int CurrentOrientation() { return static_cast<int>(platform::Screen::Orientation()); }
// Values outside 1 to 4 count as neither portrait nor landscape, so callers must cope with both
// tests being false.
bool IsPortrait(int orientation) { return orientation == 1 || orientation == 2; }
bool IsLandscape(int orientation) { return orientation == 3 || orientation == 4; }

}  // namespace MyUGUIScreenRatio

// Tests run from the outermost bracket inwards, because a ratio beyond Highest also passes the
// test for High. This relies on brackets that descend from Highest to Lowest.
MyUGUIScreenShapeTypes::ERow MyUGUIScreenShapeTypes::PickRow(ELevel level, double current,
                                                              const std::array<Vector2, 7>& brackets, int digits) {
    // Brackets are rounded to the same digits as the current ratio. Otherwise a 1920x1080 bracket
    // would stay at 1.777... and a current ratio of 1.78 would not equal it.
    auto at = [&](ERow row) { return MyUGUIScreenRatio::GetRatio(brackets[row], digits); };
    switch (level) {
        case ELevel::One: return Default;
        // This level compares strictly, while the two larger ones include equality. A ratio equal
        // to the Highest bracket gives Default here but Highest at level Five.
        case ELevel::Three:
            if (current > at(Highest)) return Highest;
            if (current < at(Lowest)) return Lowest;
            return Default;
        case ELevel::Five:
            if (current >= at(Highest)) return Highest;
            if (current >= at(High)) return High;
            if (current <= at(Lowest)) return Lowest;
            if (current <= at(Low)) return Low;
            return Default;
        case ELevel::Seven:
            if (current >= at(Highest)) return Highest;
            if (current >= at(Higher)) return Higher;
            if (current >= at(High)) return High;
            if (current <= at(Lowest)) return Lowest;
            if (current <= at(Lower)) return Lower;
            if (current <= at(Low)) return Low;
            return Default;
    }
    // Reached when the level holds a number outside the enum, which is possible because ReadCommon
    // casts it from JSON without a range check.
    return Default;
}

// ---------------------------------------------------------------- ratio adapters

MyUGUIRatioAdapter::MyUGUIRatioAdapter() {
    for (int i = 0; i < 7; ++i) mRatio[static_cast<std::size_t>(i)] = kDefaultBrackets[i];
}

double MyUGUIRatioAdapter::GetCurrentRatio() const {
    return MyUGUIScreenRatio::GetCurrentRatio(static_cast<int>(mRoundingRatio));
}

double MyUGUIRatioAdapter::GetRatio(Vector2 resolution) const {
    return MyUGUIScreenRatio::GetRatio(resolution, static_cast<int>(mRoundingRatio));
}

void MyUGUIRatioAdapter::Awake() {
    // On WebGL the loaded frequency is overridden and applying is left to OnEnable, which tests
    // the value set here.
    if (MyCompileFlag::ENGINE_WEBGL) {
        mFrequency = EFrequency::EverytimeActive;
        return;
    }
    if (mFrequency == EFrequency::OneTimeOnly) Apply();
}

void MyUGUIRatioAdapter::OnEnable() {
    if (mFrequency == EFrequency::EverytimeActive) Apply();
}

// A turn of the device is followed only when an orientation filter is set; with Both, the row
// chosen earlier stays.
void MyUGUIRatioAdapter::Update() {
    if (mOrientation != EOrientation::Both && MyUGUIScreenRatio::CurrentOrientation() != mDeviceOrientation) Apply();
}

// Records the orientation as well as testing it, even when the answer is false, so Update does not
// see the same turn again. An orientation that is neither portrait nor landscape passes both
// filters.
bool MyUGUIRatioAdapter::PassesOrientation() {
    mDeviceOrientation = MyUGUIScreenRatio::CurrentOrientation();
    if (mOrientation == EOrientation::Portrait && MyUGUIScreenRatio::IsLandscape(mDeviceOrientation)) return false;
    if (mOrientation == EOrientation::Landscape && MyUGUIScreenRatio::IsPortrait(mDeviceOrientation)) return false;
    return true;
}

MyUGUIScreenShapeTypes::ERow MyUGUIRatioAdapter::ChooseRow() const {
    return PickRow(mLevel, GetCurrentRatio(), mRatio, static_cast<int>(mRoundingRatio));
}

// Passes each member's present value as the fallback, so constructor defaults remain for fields
// absent from the data.
void MyUGUIRatioAdapter::ReadCommon(const nlohmann::json& f) {
    mOrientation = static_cast<EOrientation>(Field<int>(f, "mOrientation", static_cast<int>(mOrientation)));
    mLevel = static_cast<ELevel>(Field<int>(f, "mLevel", static_cast<int>(mLevel)));
    mFrequency = static_cast<EFrequency>(Field<int>(f, "mFrequency", static_cast<int>(mFrequency)));
    // The enum's number is used directly as the count of decimal digits, so it is held to 1 or 2:
    // a stored 0 becomes 1 and a stored 5 becomes 2.
    mRoundingRatio = static_cast<ERoundingRatio>(
        std::clamp(Field<int>(f, "mRoundingRatio", static_cast<int>(mRoundingRatio)), 1, 2));
    // Default has no bracket to read: PickRow returns it when no other row matches and does not
    // look at its ratio.
    for (int i = 0; i < 7; ++i)
        if (i != Default)
            mRatio[static_cast<std::size_t>(i)] =
                Field<Vector2>(f, Key(kRowWords[i], "Ratio").c_str(), mRatio[static_cast<std::size_t>(i)]);
}

namespace {

// Offsets are measured from the anchors, so the pivot and anchors are set first and the offsets
// last, fixing the final rectangle.
void ApplyAnchorRow(platform::RectTransform* rt, const MyUGUIAnchor::Row& row) {
    if (rt == nullptr) return;
    rt->SetPivot(row.Pivot);
    rt->SetAnchorMin(row.AnchorMin);
    rt->SetAnchorMax(row.AnchorMax);
    rt->SetOffsetMin(row.OffsetMin);
    rt->SetOffsetMax(row.OffsetMax);
}

// The row is taken by value and serves as both the fallback and the result. The word "Portrait"
// reads "mPortraitPivot", "mPortraitAnchorMin" and so on.
MyUGUIAnchor::Row ReadAnchorRow(const nlohmann::json& f, const std::string& word, MyUGUIAnchor::Row row) {
    row.Pivot = Field<Vector2>(f, ("m" + word + "Pivot").c_str(), row.Pivot);
    row.AnchorMin = Field<Vector2>(f, ("m" + word + "AnchorMin").c_str(), row.AnchorMin);
    row.AnchorMax = Field<Vector2>(f, ("m" + word + "AnchorMax").c_str(), row.AnchorMax);
    row.OffsetMin = Field<Vector2>(f, ("m" + word + "OffsetMin").c_str(), row.OffsetMin);
    row.OffsetMax = Field<Vector2>(f, ("m" + word + "OffsetMax").c_str(), row.OffsetMax);
    return row;
}

}  // namespace

void MyUGUIAnchor::Anchor() {
    // Recorded before the platform checks, since a failed check returns without reaching
    // PassesOrientation. Update would otherwise go on seeing a changed orientation.
    mDeviceOrientation = MyUGUIScreenRatio::CurrentOrientation();
    bool passes = true;
    switch (mOS) {
        case EOS::All: break;
        case EOS::Web: passes = MyCompileFlag::ENGINE_WEBGL; break;
        case EOS::Standalone: passes = MyCompileFlag::ENGINE_STANDALONE; break;
        case EOS::Mobile: passes = MyCompileFlag::ENGINE_ANDROID || MyCompileFlag::ENGINE_IOS; break;
        case EOS::Android: passes = MyCompileFlag::ENGINE_ANDROID; break;
        case EOS::iOS: passes = MyCompileFlag::ENGINE_IOS; break;
    }
    // The notch setting counts only for the three mobile choices. With All, mDeviceType is ignored
    // even on a phone.
    if (passes && (mOS == EOS::Mobile || mOS == EOS::Android || mOS == EOS::iOS)) {
        const bool notch = MyUtilities::IsDeviceNotch();
        passes = mDeviceType == EDeviceType::Notch ? notch : !notch;
    }
    if (!passes || !PassesOrientation()) return;
    ApplyAnchorRow(platform::GetRectTransform(GetGameObject()), mRows[static_cast<std::size_t>(ChooseRow())]);
}

void MyUGUIAnchor::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    platform::Component::Deserialize(f, ctx);
    ReadCommon(f);
    mOS = static_cast<EOS>(Field<int>(f, "mOS", static_cast<int>(mOS)));
    mDeviceType = static_cast<EDeviceType>(Field<int>(f, "mDeviceType", static_cast<int>(mDeviceType)));
    for (int i = 0; i < 7; ++i)
        mRows[static_cast<std::size_t>(i)] = ReadAnchorRow(f, kRowWords[i], mRows[static_cast<std::size_t>(i)]);
}

// Rows start at unit scale, so one without stored data leaves the element at its natural size
// instead of collapsing it to zero.
MyUGUIScaler::MyUGUIScaler() { mScale.fill({1, 1, 1}); }

void MyUGUIScaler::Scale() {
    if (!PassesOrientation()) return;
    GetTransform()->SetLocalScale(mScale[static_cast<std::size_t>(ChooseRow())]);
}

void MyUGUIScaler::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    platform::Component::Deserialize(f, ctx);
    ReadCommon(f);
    for (int i = 0; i < 7; ++i)
        mScale[static_cast<std::size_t>(i)] =
            Field<platform::Vector3>(f, Key(kRowWords[i], "Scale").c_str(), mScale[static_cast<std::size_t>(i)]);
}

// The orientation is recorded before the grid lookup, so an object without a grid still remembers
// the turn.
void MyUGUIGridLayoutGroup::Layout() {
    if (!PassesOrientation()) return;
    auto* grid = GetComponent<platform::GridLayoutGroup>();
    if (grid == nullptr) return;
    const Row& row = mRows[static_cast<std::size_t>(ChooseRow())];
    grid->cellSize = row.CellSize;
    grid->spacing = row.Spacing;
    grid->constraint = row.Constraint;
    grid->constraintCount = row.ConstraintCount;
}

void MyUGUIGridLayoutGroup::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    platform::Component::Deserialize(f, ctx);
    ReadCommon(f);
    for (int i = 0; i < 7; ++i) {
        Row& row = mRows[static_cast<std::size_t>(i)];
        row.CellSize = Field<Vector2>(f, Key(kRowWords[i], "CellSize").c_str(), row.CellSize);
        row.Spacing = Field<Vector2>(f, Key(kRowWords[i], "Spacing").c_str(), row.Spacing);
        // Clamped before the cast so that the value stays within 0 to 2 whatever number was
        // stored.
        row.Constraint = static_cast<platform::GridLayoutGroup::Constraint>(
            std::clamp(Field<int>(f, Key(kRowWords[i], "Constraint").c_str(), static_cast<int>(row.Constraint)), 0, 2));
        row.ConstraintCount = Field<int>(f, Key(kRowWords[i], "ConstraintCount").c_str(), row.ConstraintCount);
    }
}

// ---------------------------------------------------------------- orientation anchor

void MyUGUIOrientationAnchor::Anchor() {
    // Stored even when neither branch below runs. An orientation that is neither portrait nor
    // landscape then keeps the present layout, without Update calling again every frame.
    mDeviceOrientation = MyUGUIScreenRatio::CurrentOrientation();
    if (MyUGUIScreenRatio::IsPortrait(mDeviceOrientation))
        ApplyAnchorRow(platform::GetRectTransform(GetGameObject()), mPortrait);
    else if (MyUGUIScreenRatio::IsLandscape(mDeviceOrientation))
        ApplyAnchorRow(platform::GetRectTransform(GetGameObject()), mLandscape);
}

void MyUGUIOrientationAnchor::Update() {
    if (MyUGUIScreenRatio::CurrentOrientation() != mDeviceOrientation) Anchor();
}

void MyUGUIOrientationAnchor::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    platform::Component::Deserialize(f, ctx);
    mPortrait = ReadAnchorRow(f, "Portrait", mPortrait);
    mLandscape = ReadAnchorRow(f, "Landscape", mLandscape);
}

// ---------------------------------------------------------------- canvas scaler

double MyUGUICanvasScaler::GetCurrentRatio() const { return MyUGUIScreenRatio::GetCurrentRatio(3); }
double MyUGUICanvasScaler::GetRatio(Vector2 resolution) const { return MyUGUIScreenRatio::GetRatio(resolution, 3); }

// The delayed call holds a handle rather than this, because the component may be destroyed before
// the next frame; Get() then gives null and nothing runs.
void MyUGUICanvasScaler::Awake() {
    platform::Handle<MyUGUICanvasScaler> self(this);
    MyPrivateCoroutiner::ExecuteAfterDelayFrame(1, [self] {
        if (MyUGUICanvasScaler* scaler = self.Get()) scaler->Scale();
    });
}

void MyUGUICanvasScaler::Scale() {
    auto* scaler = GetComponent<platform::CanvasScaler>();
    if (scaler == nullptr) return;
    const double current = GetCurrentRatio();
    // Both limits are inclusive and the high one is tested first. With a _highRatio of 2160x1080,
    // a current ratio of exactly 2 takes _high; ratios strictly between the limits take _mid.
    const Row& row = current >= GetRatio(_highRatio) ? _high : current <= GetRatio(_lowRatio) ? _low : _mid;
    // Set before the switch because the search measures a canvas whose size depends on the
    // reference resolution.
    scaler->referenceResolution = row.ReferenceResolution;
    switch (row.Mode) {
        case EMode::MatchWidthOrHeight: scaler->matchWidthOrHeight = row.Target; break;
        case EMode::TargetTransformHeight: _Search(row.Target, true); break;
        case EMode::TargetTransformWidth: _Search(row.Target, false); break;
    }
}

// Finds the match value by trial: start at 0.5, measure, then move by a shrinking fraction of the
// present value. If the size stays too small, it goes from 0.5 to 0.75 (plus 0.5/2), then to
// 0.9375 (plus 0.75/4). If too large at first, it drops to 0.25.
void MyUGUICanvasScaler::_Search(float target, bool isHeight) {
    auto* scaler = GetComponent<platform::CanvasScaler>();
    auto* rt = platform::GetRectTransform(GetGameObject());
    // Reset before the early return, so a search that cannot run reports 0 rather than the count
    // of the previous one.
    _lastSearchSteps = 0;
    if (scaler == nullptr || rt == nullptr) return;
    if (!isHeight) rt->SetSizeDelta({0, 0});
    const float tolerance = isHeight ? 0.01f : 0.005f;
    auto measure = [&] { return isHeight ? rt->GetRect().height : rt->GetRect().width; };
    scaler->matchWidthOrHeight = 0.5f;
    // The rect changes only once the canvas is updated, so each new match value needs a forced
    // update before measuring. Without it the loop would judge the old size.
    platform::Canvas::ForceUpdateCanvases();
    float b = 0.5f;
    float a = 2;
    // The cap ends the search when the target cannot be reached; the last value tried then stays
    // in place.
    for (int step = 0; step < 15; ++step) {
        const float size = measure();
        if (size >= target - tolerance && size <= target + tolerance) break;
        b = size < target ? b + b / a : b - b / a;
        // The match value is a blend between width at 0 and height at 1, so a step past either end
        // is cut back.
        b = std::clamp(b, 0.0f, 1.0f);
        scaler->matchWidthOrHeight = b;
        platform::Canvas::ForceUpdateCanvases();
        a *= 2;
        // Counts adjustments, not measurements: a canvas that already fits at 0.5 leaves this at
        // 0.
        ++_lastSearchSteps;
    }
}

void MyUGUICanvasScaler::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    platform::Component::Deserialize(f, ctx);
    auto readRow = [&](const char* word, Row row) {
        const std::string w = std::string("_") + word;
        row.ReferenceResolution = Field<Vector2>(f, (w + "ReferenceResolution").c_str(), row.ReferenceResolution);
        // Limited to the three modes that Scale handles, so a row always leads to one of its
        // cases.
        row.Mode = static_cast<EMode>(
            std::clamp(Field<int>(f, (w + "MatchWidthOrHeightMode").c_str(), static_cast<int>(row.Mode)), 0, 2));
        row.Target = Field<float>(f, (w + "Target").c_str(), row.Target);
        return row;
    };
    _highRatio = Field<Vector2>(f, "_highRatio", _highRatio);
    _lowRatio = Field<Vector2>(f, "_lowRatio", _lowRatio);
    _high = readRow("high", _high);
    _mid = readRow("mid", _mid);
    _low = readRow("low", _low);
}

void MyUGUICanvasScalerCopy::Awake() {
    platform::Handle<MyUGUICanvasScalerCopy> self(this);
    // One frame later than MyUGUICanvasScaler, whose own delay is one frame. With an equal delay
    // the copy could read the source before it was scaled.
    MyPrivateCoroutiner::ExecuteAfterDelayFrame(2, [self] {
        if (MyUGUICanvasScalerCopy* copy = self.Get()) copy->Copy();
    });
}

// Takes the two values that Scale and its search write. It is a single snapshot, so later changes
// to the source need another call.
void MyUGUICanvasScalerCopy::Copy() {
    platform::CanvasScaler* source = _canvasScalerTarget.Get();
    auto* own = GetComponent<platform::CanvasScaler>();
    if (source == nullptr || own == nullptr) return;
    own->referenceResolution = source->referenceResolution;
    own->matchWidthOrHeight = source->matchWidthOrHeight;
}

void MyUGUICanvasScalerCopy::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    platform::Component::Deserialize(f, ctx);
    ctx.Ref(f, "_canvasScalerTarget", _canvasScalerTarget);
}

// Returns the largest uniform scale that fits the parent less its margins, without enlarging. An
// 800x600 element in a 500x600 parent with margins of 10 gives 480/800 = 0.6 across and 580/600 =
// 0.97 down, so 0.6 is used.
float MyUGUIFitInParent::FittingScale() const {
    platform::RectTransform* rt = platform::GetRectTransform(this);
    if (rt == nullptr) return 1.0f;
    const platform::Rect own = rt->GetRect();
    const platform::Rect room = rt->ParentRect();
    // An element with no size yet would cause a division by zero, so it keeps full scale.
    if (own.width <= 0.0f || own.height <= 0.0f) return 1.0f;
    const float k = std::min({1.0f, (room.width - _margin.x - _margin.z) / own.width,
                              (room.height - _margin.y - _margin.w) / own.height});
    // Margins larger than the parent make the quotient negative; the floor keeps the element from
    // vanishing or being mirrored.
    return std::max(k, 0.05f);
}

void MyUGUIFitInParent::SetLayout(int axis) {
    if (axis != 1) return;  // after the widths and heights of the parents are known
    platform::RectTransform* rt = platform::GetRectTransform(this);
    if (rt == nullptr) return;
    const float k = FittingScale();
    const platform::Vector3 scale = rt->LocalScale();
    // Written only on a real difference, so a settled element is not changed again on each layout
    // pass. The z scale is kept.
    if (std::abs(scale.x - k) > 1e-4f || std::abs(scale.y - k) > 1e-4f) rt->SetLocalScale({k, k, scale.z});
    // Unequal margins move the middle of the free area by half their difference: 20 in x and 0 in
    // z shift the element by +10.
    const platform::Vector2 centre{(_margin.x - _margin.z) * 0.5f, (_margin.y - _margin.w) * 0.5f};
    if (rt->AnchoredPosition() != centre) rt->SetAnchoredPosition(centre);
}

void MyUGUIFitInParent::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    platform::Component::Deserialize(f, ctx);
    _margin = platform::json::Field(f, "margin", _margin);
}
