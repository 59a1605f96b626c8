// Animators: controller resources of named states, each a clip of tracks
// that move one property of the object or a child (by relative path) through
// keyframes, linearly between keys ("active" steps).
//
// Controller JSON ("kind": "animator"):
//   {"kind": "animator", "defaultState": "Idle",
//    "states": [{"name": "Show", "length": 0.5, "loop": false,
//                "tracks": [{"path": "Panel", "property": "localScale",
//                            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 1, 1]}]}]}]}
// Properties: "localScale" (3 numbers), "anchoredPosition" (2), "rotationZ" (degrees),
// "canvasGroupAlpha", "graphicAlpha" (0..1) and "active" (true/false).
//
// Play(state) on layer 0 starts the state at normalized time 0; the pose is
// applied in the animator phase of each frame, after time has advanced by the
// frame's step times the speed. The normalized time keeps growing past 1 (a
// looping state wraps its pose, a plain one holds its last pose). An unknown
// state or another layer logs a warning and changes nothing.
// Reactivation: when the animator's object becomes active again (or the
// animator is enabled again) it restarts its default state at time 0, as a
// freshly made animator does; what was playing before is forgotten.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

struct AnimatorKey {
    float time = 0.0f;
    Vector3 value;  // x holds a single number; "active" is 1 or 0
};

struct AnimatorTrack {
    enum class Property { LocalScale, AnchoredPosition, RotationZ, CanvasGroupAlpha, GraphicAlpha, Active };
    std::string path;
    Property property = Property::LocalScale;
    std::vector<AnimatorKey> keys;  // sorted by time
    Vector3 Sample(float time) const;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimatorTrack> tracks;
};

class AnimatorController {
public:
    // Nullptr (with an error line) when the record is damaged.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& data, const std::string& name = "");
    // Loads "path" from the resource store (kind "animator").
    static std::shared_ptr<AnimatorController> Load(const std::string& path);

    const AnimatorState* FindState(const std::string& name) const;
    const std::string& DefaultState() const { return defaultState_; }
    const std::vector<AnimatorState>& States() const { return states_; }

private:
    std::string defaultState_;
    std::vector<AnimatorState> states_;
};

class Animator : public Component {
    QM_COMPONENT(Animator)

public:
    Animator() = default;
    ~Animator() override;

    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& Controller() const { return controller_; }

    float speed = 1.0f;

    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0.0f);
    const std::string& CurrentStateName() const { return state_ ? state_->name : empty_; }
    bool IsInState(const std::string& name) const { return state_ && state_->name == name; }
    // Seconds played over the state's length (keeps growing past 1); 0 without a state.
    float GetCurrentStateNormalizedTime() const;

    // Advances time and applies the pose (the animator phase calls it).
    void Step(float dt);
    // Applies the pose of the current time now.
    void ApplyPose();

    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    Animator(const Animator& other);
    void OnEnable() override;
    void OnDisable() override;

private:
    void Restart();
    std::shared_ptr<AnimatorController> controller_;
    const AnimatorState* state_ = nullptr;
    double time_ = 0.0;
    int stepId_ = 0;
    std::string empty_;
};

}  // namespace platform
