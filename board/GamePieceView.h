// The view of one board cell: a tappable tile with its picture and
// background, the lock overlay driven by an animator, the block look, the
// selection, dimming and rocket-target overlays, and the bomb with its
// countdown (the view's only per-frame step). The per-board choice of picture
// variants and of the holiday picture is kept in static fields.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Animator.h"
#include "platform/Template.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Template.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/Tween.h"

class MyUGUIButton;

class GamePieceView : public platform::Component {
    QM_COMPONENT(GamePieceView)
public:
    static constexpr int BLOCK_PIECE = -1;
    static constexpr int EMPTY_PIECE = 0;
    static constexpr int LOCK = 100;
    static constexpr int BOMB_RUSH_TIME = 10;
    // The countdown colours of the game's time bar, shared by the bomb number.
    static inline const platform::Color COLOR_NORMAL{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    static inline const platform::Color COLOR_RUSH{245.0f / 255.0f, 125.0f / 255.0f, 125.0f / 255.0f, 1.0f};

    using TimeoutCallback = std::function<void(GamePieceView*)>;

    GamePieceView() = default;

    static void RegisterTypes();

    MyUGUIButton* Button() const;
    void SetOnBombTimeoutCallback(TimeoutCallback callback) { _onTimeoutCallback = std::move(callback); }
    platform::Vector2 Size() const;
    void SetSize(platform::Vector2 size);
    void SetBombSecond(float seconds) { _bombTime = seconds; }
    float BombRemainingSecond() const { return _bombRemainingTime; }
    void SetBombRemainingSecond(float seconds);
    int Row() const { return _row; }
    void SetRow(int row) { _row = row; }
    int Col() const { return _col; }
    void SetCol(int col) { _col = col; }
    bool IsHolidayId() const { return _isHolidayId; }
    void SetIsHolidayId(bool value) { _isHolidayId = value; }
    int BaseId() const { return _id; }
    int Id() const;
    void SetId(int id);
    int Lock() const { return _lock; }
    void SetLock(int lock);
    void Refresh();
    bool IsSelect() const;
    void SetIsSelect(bool value);
    bool IsDark() const;
    void SetIsDark(bool value);
    bool IsSuggest() const;
    void SetIsSuggest(bool value);
    bool IsBomb() const;
    void SetIsBomb(bool value);
    bool IsCountdown() const { return _isCountdown; }
    void SetIsCountdown(bool value) { _isCountdown = value; }
    int SiblingValue() const { return _siblingValue; }
    void CalculateSiblingValue();
    std::string ToString() const;
    void SetFixedBackground(bool isFixed);
    // The crack animation: the lock drops one level after `duration` seconds.
    void Unlock(float duration, std::function<void()> onComplete);
    // The generator of the view's cosmetic draws (the crack variant).
    void SetRandom(std::shared_ptr<platform::Random> random) { _random = std::move(random); }

    // Draws the picture variants and the holiday picture of a new board.
    static void UpdateImageId(int level, platform::Random& random);
    // The picture variants in use, one bit per pair of the variant table (for
    // the saved game), and their restoring with the holiday picture of the level.
    static std::uint32_t ImageVariants() { return _imageVariants; }
    static void SetImageVariants(std::uint32_t variants, int level);
    static bool IsLocked(int id) { return id > LOCK; }
    static int GetLock(int id) { return id / LOCK; }
    // The picture a tile of this base shows under the current variants.
    static int GetPictureId(int baseId);
    static int HolidayId() { return _holidayId; }

    // Parts, for the board and tests.
    platform::Image* ImagePiece() const { return _imagePiece.Get(); }
    platform::Image* ImageBackground() const { return _imageBackground.Get(); }
    platform::Image* ImageBomb() const { return _imageBomb.Get(); }
    platform::Text* TextTime() const { return _textTime.Get(); }
    platform::GameObject* HolidayImage() const { return _gameObjectHolidayImage.Get(); }
    platform::Animator* GetAnimator() const { return _animator.Get(); }
    int BombLastTime() const { return _bombLastTime; }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    GamePieceView(const GamePieceView& other) = default;
    void Update() override;

private:
    void _ReturnHolidayImage();
    void _ShowTime(int seconds);
    void _ResetBombLook();
    void _KillBombTweens();
    void _PlayBombPulse();
    static void _SetActive(const platform::Handle<platform::GameObject>& go, bool value);
    static bool _IsActive(const platform::Handle<platform::GameObject>& go);

    platform::Handle<platform::RectTransform> _rectTransform;
    platform::Handle<MyUGUIButton> _button;
    platform::Handle<platform::Animator> _animator;
    platform::Handle<platform::Image> _imageBackground;
    platform::Handle<platform::Image> _imagePiece;
    platform::Handle<platform::GameObject> _gameObjectHolidayImage;
    platform::Handle<platform::GameObject> _gameObjectBlock;
    platform::Handle<platform::GameObject> _gameObjectSelect;
    platform::Handle<platform::GameObject> _gameObjectDark;
    platform::Handle<platform::GameObject> _gameObjectSuggest;
    platform::Handle<platform::Image> _imageBomb;
    platform::Handle<platform::Text> _textTime;
    int _row = 0;
    int _col = 0;
    int _id = 0;
    int _lock = 0;
    float _bombScale = 0.8f;
    float _bombTime = 0;
    float _bombRemainingTime = 0;
    int _bombLastTime = 0;
    int _siblingValue = 0;
    std::shared_ptr<platform::Sequence> _sequenceBomb;
    TimeoutCallback _onTimeoutCallback;
    platform::Handle<platform::AudioSource> _audioSourceWarning;
    bool _isHolidayId = false;
    bool _isCountdown = false;
    std::shared_ptr<platform::Random> _random;

    // Bit i set: the i-th pair of the variant table shows swapped.
    static inline std::uint32_t _imageVariants = 0;
    static inline int _holidayId = 3;
};
