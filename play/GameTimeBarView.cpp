/*
 * Runs the countdown on a float of remaining seconds and redraws only when its whole-second part
 * changes. SetTime starts a countdown and picks the rush limits, but time passes only after
 * SetActive(true) as well. Update then does the ticking, colouring and the end call, and AddTime
 * shifts the same counters in between.
 */
#include "play/GameTimeBarView.h"

#include <string>

#include "content/MySoundManager.h"
#include "foundation/MyUtilitiesFormat.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "ui/widgets/MyUGUIButton.h"

void GameTimeBarView::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    ctx.Ref(f, "_canvas", _canvas);
    ctx.Ref(f, "_textTime", _textTime);
    _flyers.Deserialize(f, ctx, "_textExtraTimes", "_transformExtraTimeBeginPosition",
                        "_transformExtraTimeEndPosition");
    ctx.Ref(f, "_buttonPlus", _buttonPlus);
}

void GameTimeBarView::OnCloned(platform::CloneMap& map) {
    map.Remap(_canvas);
    map.Remap(_textTime);
    _flyers.OnCloned(map);
    map.Remap(_buttonPlus);
}

void GameTimeBarView::_ShowTime(int second) {
    if (auto* text = _textTime.Get())
        text->SetText(MyUtilities::ConvertSecondsToTimeString(second, MyUtilities::ETimeFormat::MM_SS));
}

void GameTimeBarView::SetTime(int second) {
    // A level without a time limit (0 or less) hides the whole bar.
    GetGameObject()->SetActive(second > 0);
    _passedSecond = 0;
    _remainingSecond = static_cast<float>(second);
    _lastSecond = second;
    // 180 s or more gives limits 45 and 15, 120 s or less gives 30 and 15. Between them both are
    // 0, so that countdown never ticks or turns red.
    if (second >= 180) {
        _rushSecond2 = 45;
        _rushSecond = 15;
    } else if (second <= 120) {
        _rushSecond2 = 30;
        _rushSecond = 15;
    } else {
        _rushSecond2 = 0;
        _rushSecond = 0;
    }
    _ShowTime(second);
    if (auto* text = _textTime.Get()) text->SetColor(_lastSecond >= _rushSecond ? COLOR_NORMAL : COLOR_RUSH);
    _flyers.Reset();
}

void GameTimeBarView::SetRemainingPlus(int value) {
    _remainingPlus = value;
    if (auto* button = _buttonPlus.Get()) {
        button->SetEnable(value > 0);
        button->SetGray(value <= 0);
    }
}

void GameTimeBarView::SetHighlight(bool isHighlight) {
    if (auto* canvas = _canvas.Get()) canvas->overrideSorting = isHighlight;
}

void GameTimeBarView::Update() {
    // Once the time has crossed zero this check returns early, so OnEnd is not called again until
    // SetTime or AddTime raises the time.
    if (!_isActive || _remainingSecond <= 0) return;
    _remainingSecond -= platform::Time::DeltaTime();
    if (_remainingSecond <= 0) {
        _ShowTime(0);
        if (OnEnd) {
            auto onEnd = OnEnd;  // the handler may replace OnEnd
            onEnd();
        }
        return;
    }
    const int s = static_cast<int>(_remainingSecond);
    if (s == _lastSecond) return;
    _lastSecond = s;
    ++_passedSecond;
    // The cast rounds down and the display rounds up: 59.98 gives s = 59 and shows 60, so 1 stays
    // visible until the time is really over.
    _ShowTime(s + 1);
    auto* text = _textTime.Get();
    if (_lastSecond < _rushSecond) {
        // The sounds alternate by parity: with a limit of 15, second 14 plays the tick, 13 the
        // tock.
        const char* sound = (_lastSecond % 2 == _rushSecond % 2) ? "Sounds/sfx_tock" : "Sounds/sfx_tick";
        if (auto* sm = MySoundManager::Instance()) sm->PlaySFX(sound, 0, 1);
        if (text) text->SetColor(COLOR_RUSH);
    } else if (text) {
        text->SetColor(COLOR_NORMAL);
    }
}

void GameTimeBarView::AddTime(int second) {
    _remainingSecond += static_cast<float>(second);
    // Moved together with the float, so the next Update sees no false change: 9.4 and 9 plus 30
    // become 39.4 and 39.
    _lastSecond += second;
    _ShowTime(_lastSecond);
    if (auto* text = _textTime.Get()) text->SetColor(_lastSecond < _rushSecond ? COLOR_RUSH : COLOR_NORMAL);
    _flyers.Play(std::string("+").append(std::to_string(second)));
}
