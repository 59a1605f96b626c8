// What the game screen needs of the popups it opens: each popup class of the
// game implements the matching interface, and the screen hands it data and
// callbacks through these setters right after opening it.
#pragma once

#include <functional>

class IGameResultPopup {
public:
    using Callback = std::function<void()>;
    virtual ~IGameResultPopup() = default;
    virtual void SetStar(int star) = 0;
    virtual void SetVictory(Callback onReceiveReward, Callback onQuit, Callback onNext) = 0;
    virtual void SetDefeat(Callback onReceiveReward, Callback onQuit, Callback onRestart) = 0;
};

class IGamePausePopup {
public:
    using Callback = std::function<void()>;
    virtual ~IGamePausePopup() = default;
    virtual void SetCallbacks(Callback onClickQuitCallback, Callback onClickResumeCallback,
                              Callback onClickRestartCallback, Callback onClickChangeCallback) = 0;
};

class IGameRulePopup {
public:
    using Callback = std::function<void()>;
    virtual ~IGameRulePopup() = default;
    virtual void SetCallback(Callback onClose) = 0;
};

class IGameExtraStarPopup {
public:
    using Callback = std::function<void()>;
    virtual ~IGameExtraStarPopup() = default;
    virtual void SetData(Callback onClickCloseCallback, std::function<void(int)> onClickWatchCallback) = 0;
    // Shows the amount of the next watch.
    virtual void UpdatePrize() = 0;
};

class IGameExtraTimePopup {
public:
    using Callback = std::function<void()>;
    virtual ~IGameExtraTimePopup() = default;
    virtual void SetData(Callback onClickCloseCallback, std::function<void(int, int)> onClickStarCallback,
                         std::function<void(int)> onClickWatchCallback) = 0;
};
