// The level countdown of the top bar: counts down on game time while active,
// shows minutes and seconds, turns red and ticks in the last seconds, reports
// the end of the time, takes extra seconds with a floating "+N" text and
// carries the plus button with the extra-time charges left.
#pragma once

#include <functional>

#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Template.h"
#include "platform/Text.h"
#include "play/GameFlyerTexts.h"

class MyUGUIButton;

class GameTimeBarView : public platform::Component {
    QM_COMPONENT(GameTimeBarView)
public:
    static inline const platform::Color COLOR_NORMAL{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    static inline const platform::Color COLOR_RUSH{245.0f / 255.0f, 125.0f / 255.0f, 125.0f / 255.0f, 1.0f};

    GameTimeBarView() = default;

    void SetTime(int second);
    void SetPlus(int numPlus) { SetRemainingPlus(numPlus); }
    int RemainingPlus() const { return _remainingPlus; }
    void SetRemainingPlus(int value);
    void SetActive(bool isActive) { _isActive = isActive; }
    bool IsActive() const { return _isActive; }
    void AddTime(int second);
    void SetHighlight(bool isHighlight);

    float RemainingSecond() const { return _remainingSecond; }
    float RushSecond2() const { return static_cast<float>(_rushSecond2); }
    float RushSecond() const { return static_cast<float>(_rushSecond); }
    int PassedSecond() const { return _passedSecond; }
    MyUGUIButton* ButtonPlus() const { return _buttonPlus.Get(); }
    platform::Text* TextTime() const { return _textTime.Get(); }
    GameFlyerTexts& Flyers() { return _flyers; }

    // Called when the time runs out (once per countdown).
    std::function<void()> OnEnd;

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    GameTimeBarView(const GameTimeBarView& other) = default;
    void Update() override;

private:
    void _ShowTime(int second);

    platform::Handle<platform::Canvas> _canvas;
    platform::Handle<platform::Text> _textTime;
    GameFlyerTexts _flyers;
    platform::Handle<MyUGUIButton> _buttonPlus;

    float _remainingSecond = 0;
    int _remainingPlus = 0;
    int _lastSecond = 0;
    int _rushSecond2 = 0;
    int _rushSecond = 0;
    int _passedSecond = 0;
    bool _isActive = false;
};
