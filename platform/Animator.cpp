/*
 * Turns controller JSON into named states and plays one of them at a time on a game object.
 * OnEnable picks the default state and registers a step callback with the UI system; each callback
 * runs Step, which advances the time and lets ApplyPose sample the state's tracks and write the
 * values to their targets. The current state is a plain pointer into the controller's state list,
 * so it is valid only while that controller is kept alive.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Graphic.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/Resources.h"

namespace platform {

Vector3 AnimatorTrack::Sample(float t) const {
    if (keys.empty()) return {};
    // Steps instead of blending: the last key at or before t wins, and before the first key its
    // value holds. The small tolerance lets a key count as reached despite float rounding.
    if (property == Property::Active) {
        Vector3 v = keys.front().value;
        for (const auto& k : keys)
            if (k.time <= t + 1e-6f) v = k.value;
        return v;
    }
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t < keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b.time - a.time;
            // With keys at 0 and 0.5 seconds, t = 0.125 gives f = 0.25, a quarter of the way from
            // a to b.
            float f = span > 0.0f ? (t - a.time) / span : 1.0f;
            return Vector3::Lerp(a.value, b.value, f);
        }
    }
    // With sorted keys only a NaN t gets this far, because it fails each comparison above.
    return keys.back().value;
}

// A nameless state, a bad length or an unknown property rejects the whole controller with an error
// line and null, while tracks and keys that are not objects are skipped.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, const std::string& name) {
    auto fail = [&](const std::string& why) {
        Log::Error("[AnimatorController] FromJson(): " + (name.empty() ? std::string("controller") : name) + ": " + why);
        return std::shared_ptr<AnimatorController>();
    };
    if (!j.is_object() || !j.contains("states") || !j["states"].is_array()) return fail("no state list");
    auto c = std::make_shared<AnimatorController>();
    for (const auto& s : j["states"]) {
        if (!s.is_object()) return fail("a state is not an object");
        AnimatorState st;
        st.name = json::Field(s, "name", std::string());
        if (st.name.empty()) return fail("a state has no name");
        st.length = json::Field(s, "length", 1.0f);
        // Written as a negation so that NaN fails too. Playback relies on a positive, finite
        // length: ApplyPose takes a remainder by it and the normalized time divides by it.
        if (!(st.length > 0.0f) || !std::isfinite(st.length)) return fail("state \"" + st.name + "\" has no length");
        st.loop = json::Field(s, "loop", false);
        if (s.contains("tracks") && s["tracks"].is_array()) {
            for (const auto& t : s["tracks"]) {
                if (!t.is_object()) continue;
                AnimatorTrack tr;
                tr.path = json::Field(t, "path", std::string());
                std::string prop = json::Field(t, "property", std::string());
                using P = AnimatorTrack::Property;
                if (prop == "localScale") tr.property = P::LocalScale;
                else if (prop == "anchoredPosition") tr.property = P::AnchoredPosition;
                else if (prop == "rotationZ") tr.property = P::RotationZ;
                else if (prop == "canvasGroupAlpha") tr.property = P::CanvasGroupAlpha;
                else if (prop == "graphicAlpha") tr.property = P::GraphicAlpha;
                else if (prop == "active") tr.property = P::Active;
                else return fail("state \"" + st.name + "\" animates the unknown property \"" + Log::StripControlCharacters(prop) + "\"");
                if (t.contains("keys") && t["keys"].is_array()) {
                    for (const auto& k : t["keys"]) {
                        if (!k.is_object()) continue;
                        AnimatorKey key;
                        key.time = json::Field(k, "time", 0.0f);
                        const auto& v = k.contains("value") ? k["value"] : nlohmann::json();
                        // A boolean or single number fills x alone, so a localScale of 2 is read
                        // as (2, 0, 0); a uniform scale needs all three numbers.
                        if (v.is_boolean()) key.value = {v.get<bool>() ? 1.0f : 0.0f, 0, 0};
                        else if (v.is_number()) key.value = {v.get<float>(), 0, 0};
                        else key.value = json::ReadVector3(v, tr.property == P::LocalScale ? Vector3::One() : Vector3{});
                        tr.keys.push_back(key);
                    }
                }
                // Sample needs time order. Keys of equal time keep their order in the JSON, which
                // allows a sudden jump between two values.
                std::stable_sort(tr.keys.begin(), tr.keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
                st.tracks.push_back(std::move(tr));
            }
        }
        c->states_.push_back(std::move(st));
    }
    c->defaultState_ = json::Field(j, "defaultState", std::string());
    // Without a named default the first state is used. A named default is not checked here; if no
    // state has that name, Restart ends up without a current state.
    if (c->defaultState_.empty() && !c->states_.empty()) c->defaultState_ = c->states_.front().name;
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path) {
    auto asset = Resources::LoadJson(path, "animator");
    if (!asset) {
        Log::Error("[AnimatorController] Load(): could not find animator " + path);
        return nullptr;
    }
    return FromJson(asset->data, path);
}

// The first state wins when names repeat. The pointer refers into the controller's own list and
// must not outlive the controller.
const AnimatorState* AnimatorController::FindState(const std::string& name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

// Copies only the settings. State, time and step id start fresh, so the copy registers its own
// step in OnEnable and never removes the one belonging to the source.
Animator::Animator(const Animator& o) : Component(o), speed(o.speed), controller_(o.controller_) {}

Animator::~Animator() {
    if (stepId_ && Engine::HasCurrent())
        if (UISystem* s = UISystem::Find(Engine::Current())) s->RemoveAnimatorStep(stepId_);
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    // The old state pointer belongs to the previous controller, so it has to be replaced along
    // with it.
    Restart();
}

void Animator::Restart() {
    state_ = nullptr;
    time_ = 0.0;
    if (controller_ && !controller_->DefaultState().empty()) state_ = controller_->FindState(controller_->DefaultState());
}

void Animator::OnEnable() {
    Restart();
    // A nonzero id means a step is already registered; a second one would advance the time twice
    // per frame.
    if (!stepId_) {
        // The callback holds a handle instead of a bare pointer, so it can check that the animator
        // still exists before stepping it.
        Handle<Animator> self(this);
        stepId_ = UISystem::Current().AddAnimatorStep([self](float dt) {
            if (Animator* a = self.Get(); a && a->IsActiveAndEnabled()) a->Step(dt);
        });
    }
}

void Animator::OnDisable() {
    if (stepId_ && Engine::HasCurrent())
        if (UISystem* s = UISystem::Find(Engine::Current())) s->RemoveAnimatorStep(stepId_);
    // Zero marks the step as removed, so the next OnEnable registers again and the destructor has
    // nothing left to remove.
    stepId_ = 0;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (layer != 0) {
        Log::Warning("[Animator] Play(): only layer 0 exists; \"" + Log::StripControlCharacters(stateName) + "\" not played.");
        return;
    }
    const AnimatorState* s = controller_ ? controller_->FindState(stateName) : nullptr;
    if (!s) {
        Log::Warning("[Animator] Play(): the state \"" + Log::StripControlCharacters(stateName) + "\" could not be found on " + Name() + ".");
        return;
    }
    state_ = s;
    // Converts to seconds: 0.5 in a state of 2 seconds starts at 1. Negative input starts at 0.
    // The pose itself changes at the next Step or ApplyPose.
    time_ = std::max(0.0f, normalizedTime) * s->length;
}

float Animator::GetCurrentStateNormalizedTime() const {
    if (!state_ || state_->length <= 0.0f) return 0.0f;
    return static_cast<float>(time_ / state_->length);
}

void Animator::Step(float dt) {
    if (!state_) return;
    // A negative speed counts as 0, so time stands still rather than running backwards.
    time_ += static_cast<double>(dt) * std::max(0.0f, speed);
    ApplyPose();
}

void Animator::ApplyPose() {
    if (!state_ || !GetGameObject()) return;
    float len = state_->length;
    // At 5 seconds into a state of length 2, a looping state samples at 1 and a plain one stays at
    // 2. time_ itself is not wrapped, which keeps the normalized time growing.
    float t = state_->loop ? static_cast<float>(std::fmod(time_, static_cast<double>(len))) : std::min(static_cast<float>(time_), len);
    for (const auto& track : state_->tracks) {
        // The path is looked up again for each pose, so children may come and go during playback;
        // a track whose target is absent is skipped.
        GameObject* go = track.path.empty() ? GetGameObject() : GetGameObject()->FindChild(track.path);
        if (!go) continue;
        Vector3 v = track.Sample(t);
        using P = AnimatorTrack::Property;
        switch (track.property) {
            case P::LocalScale: go->GetTransform()->SetLocalScale(v); break;
            case P::AnchoredPosition:
                if (auto* rt = GetRectTransform(go)) rt->SetAnchoredPosition({v.x, v.y});
                break;
            case P::RotationZ: go->GetTransform()->SetLocalRotationZ(v.x); break;
            case P::CanvasGroupAlpha:
                if (auto* g = go->GetComponent<CanvasGroup>()) g->alpha = v.x;
                break;
            case P::GraphicAlpha:
                if (auto* g = go->GetComponent<Graphic>()) {
                    // Reads the colour first so that only its alpha changes.
                    Color c = g->GetColor();
                    c.a = v.x;
                    g->SetColor(c);
                }
                break;
            case P::Active:
                // The animator's own object is left out: switching it off would stop the steps
                // that could switch it on again.
                if (go != GetGameObject()) go->SetActive(v.x >= 0.5f);
                break;
        }
    }
}

void Animator::Deserialize(const nlohmann::json& f, TemplateContext&) {
    if (!f.is_object()) return;
    speed = json::Field(f, "speed", speed);
    std::string path = json::Field(f, "controller", std::string());
    // Only stores the controller. The default state is picked by Restart, which OnEnable calls.
    if (!path.empty()) controller_ = AnimatorController::Load(path);
}

}  // namespace platform
