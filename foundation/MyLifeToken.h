// One lifetime for delayed work. Callbacks, routines and listeners tied to a
// life are dropped, without running again, once that life ends: when the
// token is destroyed, or when Renew() ends the current life and starts a new
// one (work tied from then on belongs to the new life).
//
// The token stands wherever the engine and the framework take an owner (it
// converts to platform::Handle<platform::Object>):
//   - the schedulers' owner argument (MyCoroutiner, MyPrivateCoroutiner) and
//     their routines: MyCoroutiner::Start(key, routine, owner);
//   - routines on a component: component->StartRoutine(routine, owner);
//   - the engine's scheduled callbacks: engine.After(seconds, callback, owner);
//   - event listeners: event.AddListener(fn, owner) / AddScopedListener(fn, owner).
// A callback handed to a service that takes no owner is wrapped with Bind().
//
// Screens, HUDs and popups carry one (MyUGUIBase::Life()); a flow with a
// shorter life of its own (one board of a level) keeps its own token:
//
//   MyLifeToken _boardLife;
//   void _BuildBoard() {
//       _boardLife.Renew();  // the previous board's delayed work is dropped
//       MyCoroutiner::ExecuteAfterDelayTime(0.1f, [this] { _AutoSave(); }, _boardLife);
//       MyCoroutiner::Start("GameScene_Intro", _DoIntro(), _boardLife);
//       MyAssetBundleManager::Load(url, version, _boardLife.Bind([this](auto bundle) { _Use(bundle); }));
//   }
//
// Main thread only. Lives are never reused: a handle taken from an ended life
// answers destroyed for ever.
#pragma once

#include <memory>
#include <utility>

#include "platform/Object.h"

class MyLifeToken {
public:
    MyLifeToken() : _life(std::make_unique<Life>()) {}
    // A copy is a new, independent life (components holding a token stay copyable).
    MyLifeToken(const MyLifeToken&) : MyLifeToken() {}
    MyLifeToken& operator=(const MyLifeToken&) = delete;
    ~MyLifeToken() = default;

    // Ends the current life (everything tied to it is dropped) and starts a new one.
    void Renew() { _life = std::make_unique<Life>(); }

    // The current life as an owner handle.
    platform::Handle<platform::Object> Owner() const { return platform::Handle<platform::Object>(_life.get()); }
    operator platform::Handle<platform::Object>() const { return Owner(); }  // NOLINT: stands as an owner

    // Whether `owner` (taken from this token earlier) is the current life.
    bool IsCurrent(const platform::Handle<platform::Object>& owner) const { return owner.Get() == _life.get(); }

    // Wraps a callback that returns nothing so that it runs only while the
    // current life lasts.
    template <class F>
    auto Bind(F callback) const {
        return [owner = Owner(), callback = std::move(callback)](auto&&... args) mutable {
            if (owner.Get() != nullptr) callback(std::forward<decltype(args)>(args)...);
        };
    }

private:
    // An object of no engine: only its identity and its handles' token matter.
    struct Life final : platform::Object {};
    std::unique_ptr<Life> _life;
};
