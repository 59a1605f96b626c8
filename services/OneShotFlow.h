// A continuation for a flow that can end two ways (an ad closes, or the
// loading indicator's time-out fires): whichever trigger comes first runs
// it, every later trigger does nothing.
//
//   OneShotFlow flow([this] { _ContinueAfterAd(); });
//   ads->ShowInterstitialAd(nullptr, flow.Trigger());
//   ShowLoadingIndicator(DataManager::LOADING_INDICATOR_TIMEOUT, flow.Trigger());
#pragma once

#include <functional>
#include <memory>

class OneShotFlow {
public:
    explicit OneShotFlow(std::function<void()> next) : _state(std::make_shared<State>()) {
        _state->next = std::move(next);
    }

    // A callback that runs the continuation unless it has already run.
    std::function<void()> Trigger() const {
        std::shared_ptr<State> state = _state;
        return [state] {
            if (state->isDone) return;
            state->isDone = true;
            std::function<void()> next = std::move(state->next);
            state->next = nullptr;
            if (next) next();
        };
    }

    bool IsDone() const { return _state->isDone; }

private:
    struct State {
        bool isDone = false;
        std::function<void()> next;
    };
    std::shared_ptr<State> _state;
};
