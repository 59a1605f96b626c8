// The pause popup of a level: Resume, Restart, Quit and Settings, and one new
// look for the board (a background, tile theme or line theme the player owns
// but does not use) taken by watching a rewarded video.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/GameEnums.h"
#include "platform/Image.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "play/GamePopups.h"
#include "screens/CrossPromotionBanner.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/widgets/MyUGUIButton.h"

// Holds one proposal and one set of callbacks at a time. A proposal lasts from one _ChangeTheme to
// the next. The three leaving callbacks are used up once the popup has hidden, while the change
// callback stays and may run several times.
class PausePopup : public MyUGUIPopup, public IGamePausePopup {
public:
    using Callback = std::function<void()>;
    // The index counts within the themes of the given type. None stands for nothing drawn yet;
    // DrawProposal does not return it.
    struct Proposal {
        EThemeType type = EThemeType::None;
        int index = 0;
    };

    PausePopup(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);

    // Handed to the banners when they are shown; the constructor sets it to 0.15.
    const float INHOUSE_BANNER_SCALE_TIME;

    // Shared by all pause popups and not owned: the generator must outlive its use here. Passing
    // nullptr goes back to the default one.
    static void SetRandom(platform::Random* random) { _random = random; }
    static platform::Random& RandomSource();
    // The proposal drawn from the profile's owned and current themes.
    static Proposal DrawProposal(platform::Random& random);

    // Mind the order of the arguments: quit comes first.
    void SetCallbacks(Callback onClickQuitCallback, Callback onClickResumeCallback, Callback onClickRestartCallback,
                      Callback onClickChangeCallback) override;

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    void _OnClickChange(platform::PointerEventData& eventData);
    void _OnClickResume(platform::PointerEventData& eventData);
    void _OnClickRestart(platform::PointerEventData& eventData);
    void _OnClickSetting(platform::PointerEventData& eventData);
    void _OnClickQuit(platform::PointerEventData& eventData);

    // Replaced on each enter and again after each paid change.
    EThemeType NewThemeType() const { return _newThemeType; }
    int NewThemeIndex() const { return _newThemeIndex; }
    CrossPromotionBanner& Banners() { return _banners; }

private:
    void _ChangeTheme();
    // Start it only while an ads manager exists.
    platform::Routine _DoChangeLook();
    void _ShowVideo();
    void _NoVideo();

    platform::Handle<platform::Image> _imageThemeBackground;
    // One entry per slot, in layout order, with empty handles kept so that positions match piece
    // numbers.
    std::vector<platform::Handle<platform::Image>> _imageThemePieces;
    std::vector<platform::Handle<platform::GameObject>> _gameObjectThemeLines;
    platform::Handle<platform::GameObject> _gameObjectThemeNewBackground;
    platform::Handle<platform::GameObject> _gameObjectThemeNewPiece;
    platform::Handle<platform::GameObject> _gameObjectThemeNewLine;
    platform::Handle<MyUGUIButton> _btnChange;
    platform::Handle<MyUGUIButton> _btnResume;
    platform::Handle<MyUGUIButton> _btnRestart;
    platform::Handle<MyUGUIButton> _btnSetting;
    platform::Handle<MyUGUIButton> _btnQuit;
    EThemeType _newThemeType = EThemeType::None;
    int _newThemeIndex = 0;
    // Of this one and the next two, at most one runs each time the popup hides.
    Callback _onClickQuitCallback;
    Callback _onClickResumeCallback;
    Callback _onClickRestartCallback;
    // Not cleared on hiding, unlike the three above.
    Callback _onClickChangeCallback;
    CrossPromotionBanner _banners;
    static inline platform::Random* _random = nullptr;
};
