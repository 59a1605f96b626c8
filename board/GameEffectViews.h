// The board's effect views.
//
// GameSheetEffectView plays the frames of a sprite sheet (the sidecar's
// sprites, in order) on an image each time its object becomes active: after
// `_delay` seconds the image shows, steps through the frames evenly over
// `_duration` seconds, and hides after the last one. The tile and holiday
// explosions and the bomb's blast are such views.
//
// GameBombExplosionView is the bomb's explosion on "Board/BombExplosion",
// which the game screen shows for the 3 seconds between the bomb running out
// and the defeat: the board flashes red while the fuse hisses, then, when the
// blast is heard (`_blastTime`), a white-hot flash covers the board and fades,
// the blast sheet plays over the bomb's tile at `_blastTiles` tiles across and
// the tiles shake. Hiding the object stops all of it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Template.h"
#include "platform/Tween.h"

class GameSheetEffectView : public platform::Component {
    QM_COMPONENT(GameSheetEffectView)
public:
    GameSheetEffectView() = default;
    static void RegisterTypes();

    // The frame shown now (-1 while waiting or after the last frame).
    int Frame() const { return _frame; }
    int NumFrame() const { return static_cast<int>(_frames.size()); }
    float Delay() const { return _delay; }
    float Duration() const { return _duration; }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override { map.Remap(_image); }

protected:
    GameSheetEffectView(const GameSheetEffectView& other) = default;
    void OnEnable() override;
    void Update() override;

private:
    void _Show(int frame);

    platform::Handle<platform::Image> _image;
    std::string _sheet;  // the sheet's resource path; its frames are loaded once
    float _delay = 0.0f;
    float _duration = 0.5f;
    std::vector<std::shared_ptr<platform::Sprite>> _frames;
    float _time = 0.0f;
    int _frame = -1;
};

class GameBombExplosionView : public platform::Component {
    QM_COMPONENT(GameBombExplosionView)
public:
    GameBombExplosionView() = default;

    float BlastTime() const { return _blastTime; }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    GameBombExplosionView(const GameBombExplosionView& other);
    void OnEnable() override;
    void OnDisable() override;

private:
    void _Stop();

    platform::Handle<platform::Image> _imageFlash;    // over the whole board
    platform::Handle<platform::RectTransform> _blast;  // the blast, placed on the bomb's tile
    float _blastTime = 2.5f;
    float _blastTiles = 4.0f;
    platform::SequencePtr _sequence;
};
