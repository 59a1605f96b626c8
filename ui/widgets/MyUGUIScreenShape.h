// Components that adapt a layout to the screen's shape: rows of values chosen
// by the screen's aspect ratio (anchors, scales, grid settings), by its
// orientation, the canvas scaler's reference resolution and match, and a
// frame that shrinks to fit its parent.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Layout.h"
#include "platform/Math.h"

// Aspect ratios of screens and bracket pairs: the longer edge over the shorter,
// in single precision, rounded to `digits` decimals with ties to even.
namespace MyUGUIScreenRatio {
double GetRatio(platform::Vector2 resolution, int digits);
double GetCurrentRatio(int digits);
// The screen orientation as the platform numbers it (1 portrait to 4 landscape right).
int CurrentOrientation();
bool IsPortrait(int orientation);
bool IsLandscape(int orientation);
}  // namespace MyUGUIScreenRatio

// The enumerations the ratio adapters share.
struct MyUGUIScreenShapeTypes {
    enum class EOS : std::int32_t { All = 0, Web = 1, Standalone = 2, Mobile = 3, Android = 4, iOS = 5 };
    enum class EDeviceType : std::int32_t { Normal = 0, Notch = 1 };
    enum class EOrientation : std::int32_t { Both = 0, Portrait = 1, Landscape = 2 };
    enum class ELevel : std::int32_t { One = 0, Three = 1, Five = 2, Seven = 3 };
    enum class ERoundingRatio : std::int32_t { OneDigit = 1, TwoDigits = 2 };
    enum class EFrequency : std::int32_t { OneTimeOnly = 0, EverytimeActive = 1 };
    // Rows in their stored order.
    enum ERow : int { Highest = 0, Higher = 1, High = 2, Default = 3, Low = 4, Lower = 5, Lowest = 6 };
    static constexpr const char* kRowWords[7] = {"Highest", "Higher", "High", "Default", "Low", "Lower", "Lowest"};
    static constexpr platform::Vector2 kDefaultBrackets[7] = {{20.4f, 9}, {19.4f, 9}, {18.4f, 9}, {0, 0},
                                                             {16.6f, 9}, {16.1f, 10}, {3.02f, 2}};
    // The row for a ratio at a level, given the six bracket pairs (the Default entry is unused).
    static ERow PickRow(ELevel level, double current, const std::array<platform::Vector2, 7>& brackets, int digits);
};

// The common frame of the three ratio adapters: when they apply themselves.
class MyUGUIRatioAdapter : public platform::Component, public MyUGUIScreenShapeTypes {
public:
    ELevel Level() const { return mLevel; }
    void SetLevel(ELevel v) { mLevel = v; }
    EFrequency Frequency() const { return mFrequency; }
    void SetFrequency(EFrequency v) { mFrequency = v; }
    ERoundingRatio RoundingRatio() const { return mRoundingRatio; }
    void SetRoundingRatio(ERoundingRatio v) { mRoundingRatio = v; }
    double GetCurrentRatio() const;
    double GetRatio(platform::Vector2 resolution) const;

    EOrientation mOrientation = EOrientation::Both;
    ELevel mLevel = ELevel::Seven;
    EFrequency mFrequency = EFrequency::OneTimeOnly;
    ERoundingRatio mRoundingRatio = ERoundingRatio::TwoDigits;
    std::array<platform::Vector2, 7> mRatio{};
    int mDeviceOrientation = 0;

protected:
    MyUGUIRatioAdapter();
    MyUGUIRatioAdapter(const MyUGUIRatioAdapter&) = default;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void ReadCommon(const nlohmann::json& fields);
    // Stores the orientation and checks it; then the row to apply.
    bool PassesOrientation();
    ERow ChooseRow() const;
    virtual void Apply() = 0;
};

class MyUGUIAnchor : public MyUGUIRatioAdapter {
    QM_COMPONENT(MyUGUIAnchor)
public:
    struct Row {
        platform::Vector2 Pivot{}, AnchorMin{}, AnchorMax{}, OffsetMin{}, OffsetMax{};
    };
    MyUGUIAnchor() = default;
    void Anchor();

    EOS mOS = EOS::All;
    EDeviceType mDeviceType = EDeviceType::Normal;
    std::array<Row, 7> mRows{};

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyUGUIAnchor(const MyUGUIAnchor&) = default;
    void Apply() override { Anchor(); }
};

class MyUGUIScaler : public MyUGUIRatioAdapter {
    QM_COMPONENT(MyUGUIScaler)
public:
    MyUGUIScaler();
    void Scale();

    std::array<platform::Vector3, 7> mScale{};

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyUGUIScaler(const MyUGUIScaler&) = default;
    void Apply() override { Scale(); }
};

class MyUGUIGridLayoutGroup : public MyUGUIRatioAdapter {
    QM_COMPONENT(MyUGUIGridLayoutGroup)
public:
    struct Row {
        platform::Vector2 CellSize{100, 100}, Spacing{};
        platform::GridLayoutGroup::Constraint Constraint = platform::GridLayoutGroup::Constraint::Flexible;
        int ConstraintCount = 2;
    };
    MyUGUIGridLayoutGroup() = default;
    void Layout();

    std::array<Row, 7> mRows{};

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyUGUIGridLayoutGroup(const MyUGUIGridLayoutGroup&) = default;
    void Apply() override { Layout(); }
};

class MyUGUIOrientationAnchor : public platform::Component {
    QM_COMPONENT(MyUGUIOrientationAnchor)
public:
    MyUGUIOrientationAnchor() = default;
    void Anchor();

    MyUGUIAnchor::Row mPortrait{};
    MyUGUIAnchor::Row mLandscape{};
    int mDeviceOrientation = 0;

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyUGUIOrientationAnchor(const MyUGUIOrientationAnchor&) = default;
    void Awake() override { Anchor(); }
    void OnEnable() override { Anchor(); }
    void Update() override;
};

class MyUGUICanvasScaler : public platform::Component {
    QM_COMPONENT(MyUGUICanvasScaler)
public:
    enum class EMode : std::int32_t { MatchWidthOrHeight = 0, TargetTransformHeight = 1, TargetTransformWidth = 2 };
    struct Row {
        platform::Vector2 ReferenceResolution{800, 600};
        EMode Mode = EMode::MatchWidthOrHeight;
        float Target = -1;
    };
    MyUGUICanvasScaler() = default;
    void Scale();
    double GetCurrentRatio() const;
    double GetRatio(platform::Vector2 resolution) const;
    // The adjustments made by the last search of a match.
    int LastSearchSteps() const { return _lastSearchSteps; }

    platform::Vector2 _highRatio{};
    Row _high{};
    Row _mid{};
    platform::Vector2 _lowRatio{};
    Row _low{};

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyUGUICanvasScaler(const MyUGUICanvasScaler&) = default;
    void Awake() override;

private:
    void _Search(float target, bool isHeight);
    int _lastSearchSteps = 0;
};

class MyUGUICanvasScalerCopy : public platform::Component {
    QM_COMPONENT(MyUGUICanvasScalerCopy)
public:
    MyUGUICanvasScalerCopy() = default;
    void Copy();
    platform::Handle<platform::CanvasScaler> _canvasScalerTarget;

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyUGUICanvasScalerCopy(const MyUGUICanvasScalerCopy&) = default;
    void Awake() override;
};

// Keeps its rectangle inside its parent's: in every layout pass the object is
// placed at the centre of its parent's rectangle less `_margin` (units kept
// free on the left, bottom, right and top) and scaled down evenly (never up)
// to fit there. A popup's frame made for a portrait screen so stays whole in
// a landscape window and clear of a banner below it. The object is expected
// to be anchored and pivoted at its centre.
class MyUGUIFitInParent : public platform::Component, public platform::ILayoutController {
    QM_COMPONENT(MyUGUIFitInParent)
public:
    MyUGUIFitInParent() = default;
    platform::Vector4 _margin{24, 24, 24, 24};
    // The scale that fits now (1 when the rectangle fits as it is).
    float FittingScale() const;
    void SetLayout(int axis) override;
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyUGUIFitInParent(const MyUGUIFitInParent&) = default;
};
