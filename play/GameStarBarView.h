// The star counter of the top bar: shows the profile's star balance, counts
// to a new balance with a floating signed amount, pops its star icon when a
// flying star lands, and carries the plus button of the extra-star offer.
#pragma once

#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Template.h"
#include "platform/Text.h"
#include "platform/Tween.h"
#include "play/GameFlyerTexts.h"

class MyUGUIButton;

class GameStarBarView : public platform::Component {
    QM_COMPONENT(GameStarBarView)
public:
    GameStarBarView() = default;

    void Load();
    void Refresh();
    void PlayAnimationEat();
    void SetHighlight(bool isHighlight);

    platform::Image* ImageStar() const { return _imageStar.Get(); }
    MyUGUIButton* ButtonPlus() const { return _buttonPlus.Get(); }
    platform::Text* TextStar() const { return _textStar.Get(); }
    int CurrentStar() const { return _curStar; }
    bool IsCounting() const { return _tweenerUpdateStar && _tweenerUpdateStar->IsActive(); }
    // The length of the running count, 0 when none.
    float CountDuration() const { return IsCounting() ? _tweenerUpdateStar->Duration() : 0.0f; }
    GameFlyerTexts& Flyers() { return _flyers; }
    // The class-wide time of the last landing sound (tests start each case afresh).
    static void ResetLastPlaySfxTime() { _lastPlaySfxTime = 0; }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    GameStarBarView(const GameStarBarView& other) = default;

private:
    void _Show(int star);

    platform::Handle<platform::Canvas> _canvas;
    platform::Handle<platform::Image> _imageStar;
    platform::Handle<platform::Text> _textStar;
    GameFlyerTexts _flyers;
    platform::Handle<MyUGUIButton> _buttonPlus;

    int _curStar = 0;
    platform::TweenPtr _tweenerUpdateStar;
    static inline double _lastPlaySfxTime = 0;
};
