// The holiday tile's face: it blinks, smiles and blushes at random intervals
// while it is shown. Showing it builds a new looping tween sequence with new
// random timings; hiding it stops the sequence.
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Template.h"
#include "platform/Image.h"
#include "platform/Random.h"
#include "platform/Tween.h"

class ValentinePieceImageView : public platform::Component {
    QM_COMPONENT(ValentinePieceImageView)
public:
    static constexpr int NUM_CYCLE = 3;
    static inline const platform::Color COLOR_BLUSH_REST{1, 1, 1, 0.3f};

    ValentinePieceImageView() = default;
    static void RegisterTypes();
    // The generator of the faces' draws (the board's cosmetic generator).
    static void SetRandom(std::shared_ptr<platform::Random> random) { _random = std::move(random); }

    // The cycle (0 to 2) that ends with a full blush, and one loop's length.
    int BlushCycle() const { return _blushCycle; }
    float LoopDuration() const { return _sequence ? _sequence->Duration() : 0.0f; }
    bool IsPlaying() const { return _sequence && _sequence->IsActive(); }
    bool IsEyeOpen() const;
    bool IsEyeClosed() const;
    float BlushAlpha() const;
    platform::Vector3 MouthScale() const;

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    ValentinePieceImageView(const ValentinePieceImageView& other);
    void OnEnable() override;
    void OnDisable() override;

private:
    void _Stop();
    void _SetEyes(bool isOpen);
    void _Reset();

    platform::Handle<platform::GameObject> _trfEyeOpen;
    platform::Handle<platform::GameObject> _trfEyeClose;
    platform::Handle<platform::Image> _imgBlushLeft;
    platform::Handle<platform::Image> _imgBlushRight;
    platform::Handle<platform::Transform> _trfMouth;
    std::shared_ptr<platform::Sequence> _sequence;
    int _blushCycle = 0;
    static inline std::shared_ptr<platform::Random> _random;
};
