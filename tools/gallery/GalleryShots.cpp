/*
 * Registers the gallery's named shots and parses and prints the window sizes it runs at. Apart
 * from the splash, the routines here start with a check for the main menu, then click through the
 * game's own handlers, open popups directly or tap tiles until the wanted screen is up. The shared
 * steps return false with a reason in `why`, and callers stop at the first false, so the reason
 * kept is that of the step that failed. Profile values a screen depends on are written before the
 * click or level start that leads to it. Negative settle times mark moments in mid-animation, for
 * which the routine does its own waiting.
 */
#include "tools/gallery/GalleryShots.h"

#include <charconv>
#include <filesystem>
#include <utility>

#include "content/MyLocalizationManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyUtilitiesLookup.h"
#include "board/GamePieceView.h"
#include "platform/Dropdown.h"
#include "platform/GameObject.h"
#include "play/GameItemButton.h"
#include "play/GameScene.h"
#include "play/GameTimeBarView.h"
#include "screens/ExtraOfferPopups.h"
#include "screens/GameBoot.h"
#include "screens/GamesServicePopup.h"
#include "screens/LuckywheelPopup.h"
#include "screens/MainMenuScene.h"
#include "screens/PausePopup.h"
#include "screens/PlaceholderAdPopup.h"
#include "services/GameCenterManager.h"
#include "tools/gallery/GallerySession.h"
#include "ui/MyUGUIManager.h"
#include "ui/MyUGUIPopupDialogs.h"
#include "ui/widgets/MyUGUILine.h"

namespace gallery {

// The table is built on the first call, and the language guarantees that this happens once even
// with several threads. It is allocated and not deleted, so it outlives all static destructors.
// The two fill functions get the table as an argument because a call to Instance() from inside
// them would re-enter the initialiser, which is undefined.
ShotTable& ShotTable::Instance() {
    static ShotTable* table = [] {
        auto* t = new ShotTable;
        // The game's shots go in first, so All() lists them ahead of the samples and Find()
        // prefers them if a name occurs twice.
        AddGameShots(*t);
        AddSampleShots(*t);
        return t;
    }();
    return *table;
}

// Duplicate names are not rejected. Growing the vector can move the shots, so a pointer from
// Find() or an iterator over All() must not be kept across a later Add().
void ShotTable::Add(Shot shot) { shots_.push_back(std::move(shot)); }

// Exact, case-sensitive search in table order that returns the first match, or null when there is
// none. The pointer refers into the table and is not owned by the caller.
const Shot* ShotTable::Find(const std::string& name) const {
    for (const auto& shot : shots_)
        if (shot.name == name) return &shot;
    return nullptr;
}

// Gives the form that ParseWindowSize reads back, so {540, 960, 1280, 720} becomes
// "540x960-to-1280x720". The second part is added when both resize values are above zero; one of
// them alone counts as no resize.
std::string WindowSize::Name() const {
    std::string name = std::to_string(width) + "x" + std::to_string(height);
    if (Resizes()) name += "-to-" + std::to_string(resizeWidth) + "x" + std::to_string(resizeHeight);
    return name;
}

namespace {

// Splits at the first 'x' and requires both halves to be whole numbers from 64 to 8192. A second
// 'x' ends up in the height and fails there: "540x960x2" leaves "960x2", where parsing stops
// before the end. The outputs may already be written when the result is false, so callers must
// drop them then.
bool ParsePair(std::string_view text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto number = [](std::string_view s, int& out) {
        if (s.empty()) return false;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The end check refuses trailing characters, and from_chars itself takes no leading space
        // or plus sign. A negative number parses but falls below 64, and one too large for an int
        // comes back as an error code.
        return ec == std::errc() && end == s.data() + s.size() && out >= 64 && out <= 8192;
    };
    return number(text.substr(0, x), w) && number(text.substr(x + 1), h);
}

}  // namespace

// The presence of "-to-" decides between the two forms. Without it the whole text is one pair and
// the resize fields keep their zeros, which means no change of size.
std::optional<WindowSize> ParseWindowSize(const std::string& text) {
    WindowSize size;
    const auto to = text.find("-to-");
    if (to == std::string::npos) {
        if (!ParsePair(text, size.width, size.height)) return std::nullopt;
        return size;
    }
    if (!ParsePair(std::string_view(text).substr(0, to), size.width, size.height)) return std::nullopt;
    // Four is the length of "-to-". In "540x960-to-1280x720" the separator is at 7, so the second
    // pair starts at 11. If the text ends right after the separator, the view is empty and
    // ParsePair fails on the missing 'x'; a second "-to-" fails in the number check.
    if (!ParsePair(std::string_view(text).substr(to + 4), size.resizeWidth, size.resizeHeight)) return std::nullopt;
    return size;
}

const std::vector<WindowSize>& StandardSizes() {
    // The values fill the WindowSize fields in their declared order, so reordering those fields
    // would change the meaning of this list. Entries with two values keep the zero resize
    // defaults; the last entry starts at 540x960 and changes to 1280x720.
    static const std::vector<WindowSize> sizes = {
        {540, 960}, {720, 1600}, {768, 1024}, {1600, 900}, {540, 960, 1280, 720},
    };
    return sizes;
}

namespace {

std::string Text(const std::string& key) { return MyLocalizationManager::Instance()->LoadKey(key); }

// Null both when no popup is on top and when the top one is of another type. Shots that use the
// result without a test do so right after Popup() has confirmed the matching popup.
template <class T>
T* TopPopupAs() {
    return dynamic_cast<T*>(MyUGUIManager::Instance()->CurrentPopup());
}

// ---- steps shared by the shots; each sets `why` when it fails ----

bool AtMenu(Session& s, std::string& why) {
    if (s.Menu() != nullptr) return true;
    why = "the main menu did not show";
    return false;
}

// The menu is checked before the level is started, so that a boot that never reached the menu is
// reported as such and not as a level that failed to start.
bool InGame(Session& s, EGameMode mode, std::string& why) {
    if (!AtMenu(s, why)) return false;
    if (s.StartGame(mode)) return true;
    why = "the game screen did not start play";
    return false;
}

// Waits for the popup with this id instead of testing once, because a popup may need some frames
// to appear after the click that asks for it.
bool Popup(Session& s, EPopupID id, std::string& why) {
    if (s.UntilPopup(id)) return true;
    why = std::string("the popup ") + EnumName(id) + " did not show";
    return false;
}

// Waits up to 5 seconds for the game to stop processing before it clicks Pause. The outcome of
// that wait is not looked at: the click is sent in either case, and whether the pause popup shows
// decides the result.
bool Pause(Session& s, std::string& why) {
    GameScene* game = s.Game();
    if (game == nullptr) {
        why = "no game screen";
        return false;
    }
    s.Until([game] { return !game->IsProcessing(); }, 5.0f);
    game->_OnClickPause();
    return Popup(s, EPopupID::PausePopup, why);
}

// Quits the level through the pause popup's Quit, back to the main menu.
bool QuitToMenu(Session& s, std::string& why) {
    if (!Pause(s, why)) return false;
    auto* pause = TopPopupAs<PausePopup>();
    if (pause == nullptr) {
        why = "the pause popup is not a PausePopup";
        return false;
    }
    platform::PointerEventData click;
    pause->_OnClickQuit(click);
    return AtMenu(s, why);
}

// Level 0 means that the profile's current level is kept, as in "game-challenge"; a positive level
// is written to the profile first, because it has to be there when the level starts.
// "game-challenge-locks" passes 15 this way.
bool GameShot(Session& s, EGameMode mode, int level, std::string& why) {
    if (level > 0) ProfileManager::Instance().SetLevel(mode, level);
    return InGame(s, mode, why);
}

// Opens a dialog straight by its id, without the game situation that would normally lead to it.
// `fill` runs once, after the dialog exists and before the wait for it, so the texts are in place
// by the time the picture is taken. A dialog that is not a TDialog is reported as not opened.
template <class TDialog, class Fill>
bool ShowDialog(Session& s, EPopupID id, Fill fill, std::string& why) {
    if (!AtMenu(s, why)) return false;
    auto* dialog = dynamic_cast<TDialog*>(s.Manager().ShowPopup(id));
    if (dialog == nullptr) {
        why = std::string("the dialog ") + EnumName(id) + " did not open";
        return false;
    }
    fill(*dialog);
    return Popup(s, id, why);
}

// Finds a dropdown by any part of its path, because the telling name may belong to a parent and
// not to the dropdown object itself. The path runs from the scene's root, so `pathPart` must not
// occur in the popup's own name or above it, or the first dropdown would match. Null when there is
// no popup or no match.
platform::Dropdown* FindDropdown(MyUGUIPopup* popup, std::string_view pathPart) {
    if (popup == nullptr || popup->GameObject() == nullptr) return nullptr;
    for (auto* dropdown : popup->GameObject()->GetComponentsInChildren<platform::Dropdown>()) {
        std::string path;
        // Each parent is put in front, so an object D under B under A grows as "D/", "B/D/",
        // "A/B/D/".
        for (auto* t = dropdown->GetGameObject()->GetTransform(); t; t = t->Parent())
            path = t->GetGameObject()->Name() + "/" + path;
        if (path.find(pathPart) != std::string::npos) return dropdown;
    }
    return nullptr;
}

// `which` is a part of the dropdown's path, as FindDropdown takes it. The current popup is read
// only after the settings popup is confirmed, since until then another popup or none could be on
// top.
bool SettingsWithDropdown(Session& s, std::string_view which, std::string& why) {
    if (!AtMenu(s, why)) return false;
    platform::PointerEventData click;
    s.Menu()->_OnClickSetting(click);
    if (!Popup(s, EPopupID::SettingPopup, why)) return false;
    platform::Dropdown* dropdown = FindDropdown(s.Manager().CurrentPopup(), which);
    if (dropdown == nullptr) {
        why = "the settings popup has no dropdown under \"" + std::string(which) + "\"";
        return false;
    }
    dropdown->Show();
    return true;
}

// Something shown over the main menu, caught `seconds` later.
std::function<bool(Session&, std::string&)> OverMenu(std::function<void(Session&)> show, float seconds) {
    // The routine owns its copy of `show`, so it can run long after the registration has returned.
    // The wait happens inside the routine, which is why the shots built with it pass a negative
    // settle time: the message is caught at the chosen second and not after further settling.
    return [show = std::move(show), seconds](Session& s, std::string& why) {
        if (!AtMenu(s, why)) return false;
        show(s);
        s.Seconds(seconds);
        return true;
    };
}

// A missing game screen and a missing button end in the same failure, because a null game yields a
// null button. After that test `game` is known to be set.
bool Item(Session& s, EGameItemType type, std::string& why) {
    GameScene* game = s.Game();
    GameItemButton* button = game ? game->ItemButton(type) : nullptr;
    if (button == nullptr) {
        why = "no item button";
        return false;
    }
    game->_OnClickItem(button);
    return true;
}

}  // namespace

// This call only registers; the routines run later, when the driver reaches their shot. They
// therefore capture by value or not at all, while the local `add` may hold the table by reference
// because it is used only during this call.
void AddGameShots(ShotTable& table) {
    using platform::PointerEventData;
    // The settle time comes before isAtStart here, the reverse of their order in Shot, because
    // more shots set a settle time than the start flag. The initialiser below puts them back into
    // the order of the struct, so a change to Shot's fields must be matched there.
    auto add = [&table](std::string name, std::string caption, std::function<bool(Session&, std::string&)> reach,
                        float settle = 1.5f, bool isAtStart = false, std::vector<std::string> focus = {}) {
        table.Add({std::move(name), std::move(caption), std::move(reach), isAtStart, settle, std::move(focus)});
    };
    const std::vector<std::string> board = {"Canvas/GameScene/Board"};

    // ---- scenes ----
    add("splash", "Splash screen while the services start",
        [](Session& s, std::string& why) {
            // The one routine here that does not ask for the main menu, since by then the splash
            // would be gone. The settle time of 0.3 seconds keeps the picture close to the moment
            // the splash appears.
            if (s.UntilScene(ESceneID::SplashScene, 5.0f)) return true;
            why = "the splash screen did not show";
            return false;
        },
        0.3f, true);
    add("menu", "Main menu", AtMenu);
    add("game-challenge", "Challenge level 1 in play",
        [](Session& s, std::string& why) { return GameShot(s, EGameMode::Challenge, 0, why); });
    add("game-challenge-locks", "Challenge level 15: locked tiles and a countdown",
        [](Session& s, std::string& why) { return GameShot(s, EGameMode::Challenge, 15, why); });
    add("game-endless", "Endless level 30 in play",
        [](Session& s, std::string& why) { return GameShot(s, EGameMode::Endless, 30, why); });
    add("game-limitedtime", "Limited Time level 1: the countdown",
        [](Session& s, std::string& why) { return GameShot(s, EGameMode::LimitedTime, 0, why); });
    add("game-timebomb", "Time Bomb level 1: the bomb tile",
        [](Session& s, std::string& why) { return GameShot(s, EGameMode::TimeBomb, 0, why); });
    add("game-level-banner", "The level banner as a level starts",
        [](Session& s, std::string& why) {
            // InGame is not used here: it succeeds once play has started, while the banner belongs
            // to the time before that. The rule popup's value is set to 0, against 2 in
            // "popup-rule-normal", so that the explanation does not come in between.
            if (!AtMenu(s, why)) return false;
            ProfileManager::Instance().SetShowNormalRulePopup(0);
            s.ClickMode(EGameMode::Challenge);
            if (!s.UntilScene(ESceneID::GameScene)) {
                why = "the game screen did not show";
                return false;
            }
            GameScene* game = s.Game();
            // A missing game or panel is not tested on its own. The condition below then stays
            // false until its 5 seconds are over, and the shot fails with the banner's reason.
            platform::GameObject* banner = game ? game->StartPanel() : nullptr;
            if (!s.Until([banner] { return banner && banner->ActiveInHierarchy(); }, 5.0f)) {
                why = "the level banner did not show";
                return false;
            }
            s.Seconds(1.4f);  // the label has come to the middle
            return true;
        },
        -1.0f, false, {"Canvas/GameScene/Board/Start"});
    add("game-path", "A pair joined: the path drawn between the two tiles",
        [](Session& s, std::string& why) {
            if (!InGame(s, EGameMode::Challenge, why)) return false;
            // The path appears as a result of joining a pair, so a pair the board itself offers is
            // tapped first. The wait that follows catches the line as soon as it turns active.
            if (!s.TapHintedPair()) {
                why = "the board offers no pair";
                return false;
            }
            MyUGUILine* line = s.Game()->BoardView()->Line();
            if (!s.Until([line] { return line && line->GetGameObject()->ActiveInHierarchy(); }, 2.0f)) {
                why = "no path was drawn";
                return false;
            }
            // Three frames let the line be drawn, and the negative settle time adds no more, so
            // that the picture is taken while the path is still up.
            s.Frames(3);
            return true;
        },
        -1.0f, false, board);
    add("game-rocket-armed", "Rocket armed: the tiles it can aim at are marked",
        [](Session& s, std::string& why) {
            ProfileManager::Instance().SetItemBomb(2);
            if (!InGame(s, EGameMode::Challenge, why)) return false;
            return Item(s, EGameItemType::Rocket, why);
        },
        0.5f, false, {"Canvas/GameScene/Board", "Canvas/GameScene/BotBar/Rocket"});
    add("game-not-enough-stars", "A locked item tapped without stars: the flying message",
        [](Session& s, std::string& why) {
            // The stars are taken away before the level starts, so that the tap on the locked item
            // ends in the message and not in its use.
            ProfileManager::Instance().SetStar(0);
            if (!GameShot(s, EGameMode::TimeBomb, 0, why)) return false;
            if (!Item(s, EGameItemType::DestroyBomb, why)) return false;
            // Picks a moment at which the message is in flight; with a negative settle time
            // nothing is added to these 0.4 seconds.
            s.Seconds(0.4f);
            return true;
        },
        -1.0f, false, {"CanvasOnTop/FlyingMessage"});

    add("game-bomb-explosion", "Time Bomb: the bomb's countdown ran out, its fireball",
        [](Session& s, std::string& why) {
            if (!GameShot(s, EGameMode::TimeBomb, 0, why)) return false;
            GameScene* game = s.Game();
            GamePieceView* bomb = game->BoardView()->BombPieceView();
            if (bomb == nullptr) {
                why = "the board has no bomb tile";
                return false;
            }
            // Shortens the bomb's countdown so that it runs out during the shot. The wait of 5
            // seconds below covers the remaining 1.5 with room to spare.
            bomb->SetBombRemainingSecond(1.5f);
            platform::GameObject* explosion = game->BombExplosion();
            if (!s.Until([explosion] { return explosion && explosion->ActiveInHierarchy(); }, 5.0f)) {
                why = "the bomb did not explode";
                return false;
            }
            s.Seconds(2.6f);  // the fuse glows, then the fireball
            return true;
        },
        -1.0f, false, {"Canvas/GameScene/Board/BombExplosion"});
    add("game-tap-after-resume", "Half a second after Resume a tile takes a tap (it shows selected)",
        [](Session& s, std::string& why) {
            // Besides giving a picture, this shot tests behaviour: it fails when a tile tapped
            // half a second after Resume is not selected within another half second. Longer waits
            // here would hide taps that are ignored for a while after Resume.
            if (!InGame(s, EGameMode::Challenge, why) || !Pause(s, why)) return false;
            PointerEventData click;
            TopPopupAs<PausePopup>()->_OnClickResume(click);
            s.Seconds(0.5f);
            GameScene* game = s.Game();
            // Only the first tile of a matching pair is tapped. Tapping both would join them, and
            // no tile would be left selected for the check below.
            auto pair = game->BoardView()->GetValidPairView();
            if (!pair || !s.Tap(pair->first->GetGameObject())) {
                why = "no tile to tap";
                return false;
            }
            if (!s.Until([game] { return game->SelectedPieceView() != nullptr; }, 0.5f)) {
                why = "a tile tapped half a second after Resume was not selected: taps are ignored after Resume";
                return false;
            }
            return true;
        },
        -1.0f);

    // ---- popups of a level ----
    add("popup-rule-normal", "How to play, before the first level",
        [](Session& s, std::string& why) {
            if (!AtMenu(s, why)) return false;
            // The value must be set before the click, because the rule popup comes between the
            // click and the play. For the same reason the routine uses ClickMode and not InGame,
            // which would wait for a level that has not begun.
            ProfileManager::Instance().SetShowNormalRulePopup(2);
            s.ClickMode(EGameMode::Challenge);
            return Popup(s, EPopupID::NormalRulePopup, why);
        });
    add("popup-rule-lock", "Locked tiles explained, before the first level with locks",
        [](Session& s, std::string& why) {
            if (!AtMenu(s, why)) return false;
            ProfileManager& profile = ProfileManager::Instance();
            // Level 15 is the one "game-challenge-locks" uses for its locked tiles. Both the level
            // and the popup's value have to be in the profile before the click.
            profile.SetChallengeLevel(15);
            profile.SetShowLockRulePopup(2);
            s.ClickMode(EGameMode::Challenge);
            return Popup(s, EPopupID::LockRulePopup, why);
        });
    add("popup-pause", "Paused",
        [](Session& s, std::string& why) { return InGame(s, EGameMode::Challenge, why) && Pause(s, why); });
    add("popup-settings-from-pause", "Settings opened from the pause popup",
        [](Session& s, std::string& why) {
            if (!InGame(s, EGameMode::Challenge, why) || !Pause(s, why)) return false;
            PointerEventData click;
            TopPopupAs<PausePopup>()->_OnClickSetting(click);
            return Popup(s, EPopupID::SettingPopup, why);
        });
    add("popup-result-victory", "Victory after level 1, the stars counted into the chests",
        [](Session& s, std::string& why) {
            // Sets no level, so it relies on a fresh session starting at level 1. The settle time
            // of 4 seconds leaves room for the stars to be counted into the chests.
            if (!InGame(s, EGameMode::Challenge, why)) return false;
            if (!s.PlayToEnd()) {
                why = "level 1 could not be played to its end";
                return false;
            }
            return Popup(s, EPopupID::ResultPopup, why);
        },
        4.0f);
    add("popup-result-defeat", "Defeat: the countdown ran out",
        [](Session& s, std::string& why) {
            if (!InGame(s, EGameMode::LimitedTime, why)) return false;
            GameTimeBarView* bar = s.Game()->TimeBarView();
            bar->SetRemainingPlus(0);  // no extra-time offer in between
            // Cuts the countdown to 2 so that the defeat arrives within the wait for the result
            // popup, without playing the level's full time.
            bar->SetTime(2);
            return Popup(s, EPopupID::ResultPopup, why);
        },
        3.0f);
    add("popup-extra-star", "More stars offer from the star counter's plus",
        [](Session& s, std::string& why) {
            if (!InGame(s, EGameMode::Challenge, why)) return false;
            s.Game()->_OnClickAddStar();
            return Popup(s, EPopupID::ExtraStarPopup, why);
        });
    add("popup-extra-time", "More time offer from the countdown's plus",
        [](Session& s, std::string& why) {
            if (!InGame(s, EGameMode::LimitedTime, why)) return false;
            s.Game()->_OnClickAddTime();
            return Popup(s, EPopupID::ExtraTimePopup, why);
        });
    add("popup-no-video", "No video ready for the extra-star offer",
        [](Session& s, std::string& why) {
            // Goes through two popups: the offer has to be confirmed before its Watch button is
            // clicked, and the click then leads to the one-button dialog because the session has
            // no video ready.
            if (!InGame(s, EGameMode::Challenge, why)) return false;
            s.Game()->_OnClickAddStar();
            if (!Popup(s, EPopupID::ExtraStarPopup, why)) return false;
            PointerEventData click;
            TopPopupAs<ExtraStarPopup>()->_OnClickWatch(click);
            return Popup(s, EPopupID::Dialog1ButtonPopup, why);
        });

    // ---- popups of the main menu ----
    add("popup-settings", "Settings from the main menu",
        [](Session& s, std::string& why) {
            if (!AtMenu(s, why)) return false;
            PointerEventData click;
            s.Menu()->_OnClickSetting(click);
            return Popup(s, EPopupID::SettingPopup, why);
        });
    add("popup-settings-music-list", "Settings: the music list opened",
        [](Session& s, std::string& why) { return SettingsWithDropdown(s, "BGM_Song", why); }, 0.5f);
    add("popup-settings-language-list", "Settings: the language list opened",
        [](Session& s, std::string& why) { return SettingsWithDropdown(s, "Language", why); }, 0.5f);
    add("popup-luckywheel", "Lucky wheel when the free gift is due",
        [](Session& s, std::string& why) {
            if (!AtMenu(s, why)) return false;
            // A timestamp of 1 lies far in the past, so the gift counts as due and the click opens
            // the wheel. "message-flying" makes the same click without this line and gets the
            // message that the gift is not due yet.
            ProfileManager::Instance().SetFreeGiftTimestamp(1);
            PointerEventData click;
            s.Menu()->_OnClickFreeGift(click);
            return Popup(s, EPopupID::LuckywheelPopup, why);
        });
    add("popup-luckywheel-prize", "Lucky wheel after a spin: the prize",
        [](Session& s, std::string& why) {
            if (!AtMenu(s, why)) return false;
            ProfileManager::Instance().SetFreeGiftTimestamp(1);
            PointerEventData click;
            s.Menu()->_OnClickFreeGift(click);
            if (!Popup(s, EPopupID::LuckywheelPopup, why)) return false;
            // Half a second for the wheel to finish opening before the spin is clicked. The 9
            // seconds afterwards cover the turning and the prize, and the default settle time
            // comes on top.
            s.Seconds(0.5f);
            TopPopupAs<LuckywheelPopup>()->_OnClickSpin(click);
            s.Seconds(9.0f);
            return true;
        });
    add("popup-free-gift", "Free gift revealed slot by slot",
        [](Session& s, std::string& why) {
            if (!AtMenu(s, why)) return false;
            s.Manager().ShowPopup(EPopupID::FreeGiftPopup);
            return Popup(s, EPopupID::FreeGiftPopup, why);
        },
        3.0f);
    add("popup-reload", "Resume or restart a saved game",
        [](Session& s, std::string& why) {
            // The popup needs a saved game, so an Endless level is started, left long enough to be
            // saved and quit before the same mode is clicked again. The second start uses
            // ClickMode because the popup stands between the click and the play.
            if (!InGame(s, EGameMode::Endless, why)) return false;
            s.Seconds(0.5f);  // the first autosave
            if (!QuitToMenu(s, why)) return false;
            s.ClickMode(EGameMode::Endless);
            return Popup(s, EPopupID::ReloadPopup, why);
        });
    add("dialog-rate", "Two-button dialog: the rating offer on a return to the menu",
        [](Session& s, std::string& why) {
            // The rating offer comes on a return to the menu, so a level has to be started and
            // quit first. The Challenge level is raised before that, although the level played is
            // an Endless one; "menu-tap-after-dialog" prepares the same way.
            ProfileManager::Instance().SetChallengeLevel(12);
            if (!InGame(s, EGameMode::Endless, why) || !QuitToMenu(s, why)) return false;
            return Popup(s, EPopupID::Dialog2ButtonsPopup, why);
        });
    add("menu-tap-after-dialog", "A third of a second after a dialog closed, Settings takes a tap",
        [](Session& s, std::string& why) {
            ProfileManager::Instance().SetChallengeLevel(12);
            if (!InGame(s, EGameMode::Endless, why) || !QuitToMenu(s, why)) return false;
            if (!Popup(s, EPopupID::Dialog2ButtonsPopup, why)) return false;
            // A generic dialog is made for each show and goes when it closes.
            std::weak_ptr<MyUGUIBase> dialog = s.Manager().CurrentPopup()->weak_from_this();
            // Lets the dialog finish opening before its button is tapped. The dialog is held by a
            // weak pointer, because a strong one would keep it alive and the wait for its end
            // below would no longer see it go.
            s.Settle(0.5f);
            if (!s.Tap(MyUtilities::FindObject(dialog.lock()->GameObject(), "Container/ButtonLeft"))) {
                why = "the dialog has no left button";
                return false;
            }
            // Closed means destroyed or no longer active. expired() is tested first, so that
            // lock() is not dereferenced once the dialog is gone.
            if (!s.Until([dialog] { return dialog.expired() || !dialog.lock()->IsActive(); }, 5.0f)) {
                why = "a tap on Later did not close the dialog";
                return false;
            }
            // This is the interval under test. The tap that follows goes through the pointer input
            // and not straight to _OnClickSetting as in "popup-settings", so that input still
            // blocked by the closed dialog makes the shot fail.
            s.Seconds(0.3f);
            if (!s.Tap(MyUtilities::FindObject(s.Menu()->GameObject(), "BotBar/Setting/ButtonSetting"))) {
                why = "the main menu has no Settings button";
                return false;
            }
            if (!s.UntilPopup(EPopupID::SettingPopup, 1.0f)) {
                why = "a tap on Settings just after a dialog closed was swallowed";
                return false;
            }
            return true;
        });
    add("dialog-max-level", "One-button dialog: past the last Challenge level",
        [](Session& s, std::string& why) {
            if (!AtMenu(s, why)) return false;
            // One past the last level: with 100 Challenge levels the profile would ask for level
            // 101. Taking the count from the data keeps the shot valid when levels are added.
            ProfileManager::Instance().SetChallengeLevel(DataManager::Instance().NumChallengeLevel() + 1);
            s.ClickMode(EGameMode::Challenge);
            return Popup(s, EPopupID::Dialog1ButtonPopup, why);
        });
    add("dialog-no-button", "Dialog without buttons: title and text",
        [](Session& s, std::string& why) {
            return ShowDialog<MyUGUIPopup0Button>(
                s, EPopupID::Dialog0ButtonPopup,
                [](MyUGUIPopup0Button& d) {
                    d.SetData(Text("NO_VIDEO_AVAILABLE_POPUP_TITLE"), Text("NO_VIDEO_AVAILABLE_POPUP_BODY"));
                },
                why);
        });
    add("dialog-two-buttons-close", "Two-button dialog with its close button",
        [](Session& s, std::string& why) {
            return ShowDialog<MyUGUIPopup2Buttons>(
                s, EPopupID::Dialog2ButtonsPopup,
                [](MyUGUIPopup2Buttons& d) {
                    d.SetData(Text("NEW_VERSION_POPUP_TITLE"), Text("NEW_VERSION_POPUP_BODY_ANDROID"),
                              Text("BUTTON_LATER"), nullptr, Text("BUTTON_UPDATE"), nullptr,
                              [](const std::any&) {}, true);
                },
                why);
        });

    // ---- the framework's messages and loading indicator ----
    // ---- the desktop's services ----
    add("popup-consent", "Privacy consent asked at the first start",
        [](Session& s, std::string& why) {
            if (!AtMenu(s, why)) return false;
            // The callback ignores the answer, since the picture is taken while the question is
            // still open.
            if (!GameBoot::ShowConsentForm([](std::optional<bool>) {})) {
                why = "the consent dialog did not open";
                return false;
            }
            return Popup(s, EPopupID::ConsentPopup, why);
        },
        1.5f, false, {"CanvasOnTop/Popups/ConsentPopup"});
    // A local account part way through (never written: the folder is only its name).
    auto account = [] {
        // Each call makes a new service, and the call happens inside the routine, so registering
        // the shots builds no account.
        auto games = std::make_shared<platform::FileGamesService>(
            (std::filesystem::temp_directory_path() / "qm-gallery-account").string(),
            GameCenterManager::AchievementDefinitions(), GameCenterManager::LeaderboardIds());
        const auto& ids = GameCenterManager::AchievementCatalog();
        // The first three achievements are unlocked, or fewer if the catalogue is shorter. Those
        // with steps then get 12 steps of progress, so that the list shows entries in different
        // states.
        for (std::size_t i = 0; i < 3 && i < ids.size(); ++i) games->UnlockAchievement(ids[i].id);
        for (const auto& e : ids)
            if (e.totalSteps > 0) games->IncrementAchievement(e.id, 12, nullptr);
        const auto boards = GameCenterManager::LeaderboardIds();
        // The scores rise by 25 for each board: 40 for index 0, 65 for index 1, 115 for index 3.
        // Index 2 is left out so that one board without a score is shown too.
        for (std::size_t i = 0; i < boards.size(); ++i)
            if (i != 2) games->ReportScore(boards[i], 40 + 25 * static_cast<std::int64_t>(i), nullptr);
        return games;
    };
    // One loop makes both shots, which differ in the screen they open and in their texts.
    // `account` is copied into each routine because the local variable is gone when they run.
    for (const auto screen : {platform::FileGamesService::Screen::Achievements, platform::FileGamesService::Screen::Leaderboards}) {
        const bool isTrophies = screen == platform::FileGamesService::Screen::Achievements;
        add(isTrophies ? "popup-trophies" : "popup-ranks",
            isTrophies ? "Trophies from the main menu: the local account's achievements"
                       : "Ranks from the main menu: the best score of each mode",
            [account, screen](Session& s, std::string& why) {
                if (!AtMenu(s, why)) return false;
                if (GamesServicePopup::Open(*account(), screen) == nullptr) {
                    why = "the games-service popup did not open";
                    return false;
                }
                return Popup(s, EPopupID::GamesServicePopup, why);
            },
            1.5f, false, {"CanvasOnTop/Popups/GamesServicePopup"});
    }
    for (const bool isEnd : {false, true}) {
        add(isEnd ? "popup-ad-earned" : "popup-ad",
            isEnd ? "Placeholder advertisement at its end: the reward earned, the close button"
                  : "Placeholder advertisement counting down, with Skip and Can't play",
            [isEnd](Session& s, std::string& why) {
                if (!AtMenu(s, why)) return false;
                platform::PlaceholderAdsService::Showing showing;
                showing.format = platform::AdFormat::Rewarded;
                PlaceholderAdPopup::Open(std::move(showing));
                if (!Popup(s, EPopupID::PlaceholderAdPopup, why)) return false;
                // The two shots differ only in this wait. After 1.2 seconds the countdown is still
                // running; half a second past REWARDED_SECONDS it has ended and the reward counts
                // as earned. Using the constant keeps the second shot right if the length changes.
                s.Seconds(isEnd ? PlaceholderAdPopup::REWARDED_SECONDS + 0.5f : 1.2f);
                return true;
            },
            -1.0f, false, {"CanvasOnTop/Popups/PlaceholderAdPopup"});
    }
    add("message-toast", "Toast message",
        OverMenu([](Session& s) { s.Manager().ShowToastMessage(Text("MAIN_MENU_SCENE_TOAST_GIFT_NOT_TIME_YET")); }, 0.6f),
        -1.0f, false, {"CanvasOnTop/ToastMessage"});
    add("message-flying", "Flying message: the free gift is not due yet",
        OverMenu(
            [](Session& s) {
                PointerEventData click;
                s.Menu()->_OnClickFreeGift(click);
            },
            0.5f),
        -1.0f, false, {"CanvasOnTop/FlyingMessage"});
    add("message-running", "Running message across the top",
        OverMenu([](Session& s) { s.Manager().ShowRunningMessage(Text("RATE_FOR_US_POPUP_BODY")); }, 2.0f),
        -1.0f, false, {"CanvasOnTop/RunningMessage"});
    add("loading", "Loading indicator", OverMenu([](Session& s) { s.Manager().ShowLoadingIndicator(); }, 0.5f),
        -1.0f, false, {"CanvasOnTop/LoadingIndicator"});
    add("loading-tips", "Loading indicator with a tip and a description",
        OverMenu(
            [](Session& s) {
                s.Manager().ShowLoadingIndicatorWithTips(Text("NO_VIDEO_AVAILABLE_POPUP_TITLE"),
                                                         Text("NO_VIDEO_AVAILABLE_POPUP_BODY"), true);
            },
            0.5f),
        -1.0f, false, {"CanvasOnTop/LoadingIndicator"});
}

}  // namespace gallery
