// The game screen on a headless engine, with the layout template of the game,
// fake popups under the game's popup ids and levels made for each case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "PlayTestUtil.h"
#include "data/GameSaveModel.h"
#include "foundation/MyCoroutiner.h"
#include "platform/Log.h"
#include "play/GameItemButton.h"
#include "play/GamePopups.h"
#include "play/GameScene.h"
#include "play/GameStarBarView.h"
#include "play/GameTimeBarView.h"
#include "services/AnalyticsManager.h"
#include "services/MyAdsManager.h"
#include "ui/widgets/MyUGUIButton.h"
#include "platform/AdsService.h"

using namespace playtest;

namespace {

// Drives the game screen through its own handlers, frame by frame at 60 frames a second, and
// checks the result on the screen, the board, the opened popups and the shared ProfileManager. A
// case usually deals a level, taps tiles or items, then runs frames until the screen stops
// processing, because moves, popups and saves finish over later frames. Popups do nothing by
// themselves: the case calls their callbacks to resume, restart or close. The fixtures derived
// from this one replace the profile's storage or hold back the ad service's answers.
class GameSceneTest : public GameSceneFixture {};

// Plays hinted pairs until the level ends itself. The 4 x 4 board holds 16 tiles, so a full game
// is 8 pairs; the cap of 20 only keeps a board that never empties from looping forever.
TEST_F(GameSceneTest, ALevelPlaysFromStartToVictory) {
    ProfileManager& profile = ProfileManager::Instance();
    profile.SetStar(10);
    profile.SetCountChallengeDefeatStreak(2);  // below the first bonus tier
    const int level = profile.GetLevel(EGameMode::Challenge);
    Start(MakeLevel(4, 4, 4));
    int numPair = 0;
    while (scene->IsStarted() && numPair < 20) {
        ASSERT_TRUE(TapHintedPair());
        ++numPair;
        // The last pair may end the level while the screen still counts as processing, so the wait
        // accepts either state. 600 frames are 10 seconds.
        ASSERT_TRUE(FramesUntil([this] { return !scene->IsProcessing() || !scene->IsStarted(); }, 600));
    }
    EXPECT_EQ(numPair, 8);
    // The result waits for the last pair's stars to land.
    ASSERT_TRUE(FramesUntil([this] { return Count(EPopupID::ResultPopup) == 1; }, 60 * 3));
    EXPECT_TRUE(Last(EPopupID::ResultPopup)->isVictory);
    EXPECT_GT(scene->Star(), 0);
    EXPECT_EQ(Last(EPopupID::ResultPopup)->star, scene->Star());
    EXPECT_EQ(profile.Star(), 10 + scene->Star());
    // The extra seconds give a second result popup time to appear and the profile time to move on.
    // By then the level number has risen, the defeat streak is back to 0 and the save is gone, so
    // a won level cannot be resumed.
    Seconds(3);
    EXPECT_EQ(profile.GetLevel(EGameMode::Challenge), level + 1);
    EXPECT_EQ(profile.CountChallengeDefeatStreak(), 0);
    EXPECT_FALSE(profile.LoadGame(EGameMode::Challenge).has_value());
    EXPECT_EQ(Count(EPopupID::ResultPopup), 1);
}

TEST_F(GameSceneTest, TheStartSequenceShowsTheBannerThenTheRulePopupThenPlays) {
    ProfileManager& profile = ProfileManager::Instance();
    // The setting is a counter that drops by one for each showing, so 2 must read 1 once the popup
    // is open.
    profile.SetShowNormalRulePopup(2);
    scene->_CreateBoard(MakeLevel(4, 4, 4), std::nullopt);
    scene->_ShowBoard(true, true);
    EXPECT_TRUE(scene->IsProcessing());
    ASSERT_TRUE(FramesUntil([this] { return Count(EPopupID::NormalRulePopup) == 1; }, 60 * 10));
    EXPECT_EQ(profile.ShowNormalRulePopup(), 1);
    EXPECT_FALSE(scene->IsStarted());
    // Closing the popup is what starts play, within the call itself: no frame runs between it and
    // the checks below.
    Last(EPopupID::NormalRulePopup)->onClose();
    EXPECT_TRUE(scene->IsStarted());
    EXPECT_FALSE(scene->IsProcessing());
    EXPECT_FALSE(scene->StartPanel()->ActiveSelf());
    EXPECT_TRUE(scene->TimeBarView()->IsActive());
}

TEST_F(GameSceneTest, TapsSelectMoveTheSelectionAndIgnoreTheSameTile) {
    Start(MakeLevel(4, 4, 4));
    auto pair = board->GetValidPairView();
    ASSERT_TRUE(pair);
    GamePieceView* other = nullptr;
    // Picks a tile that cannot match the first one. Views of removed tiles stay in the list with
    // id 0, so they are skipped along with empty handles; the last fitting tile wins.
    for (const auto& h : board->PieceViews())
        if (h.Get() && h.Get()->Id() > 0 && h.Get()->Id() != pair->first->Id()) other = h.Get();
    ASSERT_NE(other, nullptr);
    scene->_OnClickPieceView(pair->first);
    scene->_OnClickPieceView(pair->first);  // the same tile stays selected
    EXPECT_EQ(scene->SelectedPieceView(), pair->first);
    EXPECT_TRUE(pair->first->IsSelect());
    scene->_OnClickPieceView(other);  // no match: the selection moves
    EXPECT_EQ(scene->SelectedPieceView(), other);
    EXPECT_FALSE(pair->first->IsSelect());
    EXPECT_FALSE(scene->IsProcessing());
}

// The tiles of an accepted pair are on their way out: a tap on one of them,
// while it waits or shrinks, selects nothing, and their buttons are off.
TEST_F(GameSceneTest, TheTilesOfAnAcceptedPairCannotBeSelected) {
    Start(MakeLevel(4, 4, 4));
    auto pair = board->GetValidPairView();
    ASSERT_TRUE(pair);
    scene->_OnClickPieceView(pair->first);
    scene->_OnClickPieceView(pair->second);
    ASSERT_TRUE(scene->IsProcessing());
    // Taps the two tiles in turn for nine frames, 0.15 s, starting in the very frame the pair was
    // accepted, so the moment before the first animation step is covered too.
    for (int frame = 0; frame < 9; ++frame) {
        scene->_OnClickPieceView(frame % 2 == 0 ? pair->first : pair->second);
        EXPECT_EQ(scene->SelectedPieceView(), nullptr) << frame;
        Frames(1);
    }
    ASSERT_TRUE(FramesUntil([this] { return !scene->IsProcessing(); }, 600));
    // A removed tile keeps its view, and the pointers stay usable after the move; id 0 and a
    // disabled button mark it as gone.
    for (GamePieceView* removed : {pair->first, pair->second}) {
        EXPECT_EQ(removed->Id(), 0);
        EXPECT_FALSE(removed->Button()->IsEnable());
    }
}

TEST_F(GameSceneTest, TheCountdownEndsTheLevelOnceAsADefeat) {
    ProfileManager& profile = ProfileManager::Instance();
    profile.SetCountChallengeDefeatStreak(0);
    // The fourth argument is the countdown in seconds. Three seconds run out well inside the five
    // waited below, which leaves time for the result popup.
    scene->_CreateBoard(MakeLevel(4, 4, 4, 3), std::nullopt);
    ASSERT_TRUE(scene->TimeBarView()->GetGameObject()->ActiveSelf());
    scene->TimeBarView()->SetRemainingPlus(0);  // no extra-time offer opens by itself
    scene->_ShowBoard(true, false);
    ASSERT_TRUE(FramesUntil([this] { return scene->IsStarted(); }, 600));
    Seconds(5);
    EXPECT_FALSE(scene->IsStarted());
    ASSERT_EQ(Count(EPopupID::ResultPopup), 1);
    EXPECT_FALSE(Last(EPopupID::ResultPopup)->isVictory);
    EXPECT_EQ(profile.CountChallengeDefeatStreak(), 1);
    scene->_OnDefeat();  // a second end does nothing
    EXPECT_EQ(Count(EPopupID::ResultPopup), 1);
    EXPECT_EQ(Count(EPopupID::ExtraTimePopup), 0);
}

// The level has 20 s: after 4 s about 16 are left and no offer may show, and 1.1 s more brings the
// clock to the 15 s mark where it opens.
TEST_F(GameSceneTest, TheExtraTimeOfferOpensItselfOnceWhenTimeRunsShort) {
    Start(MakeLevel(4, 4, 4, 20));
    Seconds(4);
    EXPECT_EQ(Count(EPopupID::ExtraTimePopup), 0);
    Seconds(1.1f);  // 15 s left
    ASSERT_EQ(Count(EPopupID::ExtraTimePopup), 1);
    EXPECT_FALSE(board->GetGameObject()->ActiveSelf());
    // Closes the offer through the callback kept for its popup id, handing it the popup itself.
    // The three seconds after that give a repeated offer the chance to show up.
    closes[static_cast<int>(EPopupID::ExtraTimePopup)](Last(EPopupID::ExtraTimePopup));
    Seconds(3);
    EXPECT_EQ(Count(EPopupID::ExtraTimePopup), 1);
}

TEST_F(GameSceneTest, TheBombTimeOutEndsTheLevelOnceThreeSecondsLater) {
    // With 0 seconds the level has no countdown, so only the bomb can end it.
    Start(MakeLevel(4, 4, 4, 0, true));
    GamePieceView* bomb = board->BombPieceView();
    ASSERT_NE(bomb, nullptr);
    ASSERT_TRUE(bomb->IsCountdown());
    bomb->SetBombRemainingSecond(1.5f);  // runs out when the shown second reaches 0
    // The fuse drops below one second after about half a second, for example from 1.5 to 0.99, so
    // the level is over within this wait although a fraction is still left on the fuse.
    Seconds(1);
    EXPECT_FALSE(scene->IsStarted());
    EXPECT_TRUE(scene->BombExplosion()->ActiveSelf());
    EXPECT_EQ(Count(EPopupID::ResultPopup), 0);
    // Fails only if the helper reports a tapped pair and a tile is left selected; either one alone
    // passes.
    EXPECT_FALSE(TapHintedPair() && scene->SelectedPieceView() != nullptr);  // taps are ignored
    scene->_OnClickPause();
    EXPECT_EQ(Count(EPopupID::PausePopup), 0);
    // The timeout came about 0.5 s into the first wait, so the result is due about 3.5 s after the
    // start of that wait; 1 s plus 2.6 s passes it narrowly.
    Seconds(2.6f);
    ASSERT_EQ(Count(EPopupID::ResultPopup), 1);
    EXPECT_FALSE(Last(EPopupID::ResultPopup)->isVictory);
    EXPECT_FALSE(scene->BombExplosion()->ActiveSelf());
    // Reports the same timeout again and waits longer than the three second delay, so a second
    // result would have had time to open.
    scene->_OnBombTimeout(bomb);
    Seconds(3.5f);
    EXPECT_EQ(Count(EPopupID::ResultPopup), 1);
}

TEST_F(GameSceneTest, AutosaveComesAfterStartEveryThreeSecondsAfterAMoveAndOnPause) {
    ProfileManager& profile = ProfileManager::Instance();
    Start(MakeLevel(4, 4, 4, 100));
    // Storing an empty value erases the save. The case does this before each step, so a save found
    // later must have been written by that step.
    profile.SaveGame(EGameMode::Challenge, std::nullopt);
    EXPECT_NEAR(scene->CountdownToSave(), 0.1f, 0.02f);  // the start frame steps the clock once
    // About 0.083 s are left after the start frame. Four frames (0.067 s) stay short of it, and
    // three more (0.117 s in all) go past it.
    Frames(4);  // 0.067 s
    EXPECT_FALSE(profile.LoadGame(EGameMode::Challenge).has_value());
    Frames(3);
    ASSERT_TRUE(profile.LoadGame(EGameMode::Challenge).has_value());
    // The save sets the clock to the full three seconds; the tolerance covers the frame or two
    // that ran after it.
    EXPECT_NEAR(scene->CountdownToSave(), 3.0f, 0.05f);
    profile.SaveGame(EGameMode::Challenge, std::nullopt);
    // Together the two waits make 3.1 s: nothing may be written after 2.8 s, and the save must be
    // there once the interval is over.
    Seconds(2.8f);
    EXPECT_FALSE(profile.LoadGame(EGameMode::Challenge).has_value());
    Seconds(0.3f);
    EXPECT_TRUE(profile.LoadGame(EGameMode::Challenge).has_value());

    ASSERT_TRUE(TapHintedPair());
    ASSERT_TRUE(FramesUntil([this] { return !scene->IsProcessing(); }, 600));
    // A settled move shortens the wait to 0.1 s again instead of leaving the rest of the three
    // seconds, so the seven frames (0.117 s) below are enough.
    EXPECT_NEAR(scene->CountdownToSave(), 0.1f, 0.02f);
    profile.SaveGame(EGameMode::Challenge, std::nullopt);
    Frames(7);
    EXPECT_TRUE(profile.LoadGame(EGameMode::Challenge).has_value());

    profile.SaveGame(EGameMode::Challenge, std::nullopt);
    // Pausing writes the save within the call, without waiting for the clock; no frame runs before
    // the check.
    scene->_OnClickPause();
    ASSERT_EQ(Count(EPopupID::PausePopup), 1);
    EXPECT_TRUE(profile.LoadGame(EGameMode::Challenge).has_value());
    EXPECT_FALSE(board->GetGameObject()->ActiveSelf());
    const float countdown = scene->CountdownToSave();
    const float remaining = scene->TimeBarView()->RemainingSecond();
    Seconds(5);  // the clock stands still while paused
    EXPECT_FLOAT_EQ(scene->CountdownToSave(), countdown);
    EXPECT_FLOAT_EQ(scene->TimeBarView()->RemainingSecond(), remaining);
    Last(EPopupID::PausePopup)->onResume();
    EXPECT_TRUE(board->GetGameObject()->ActiveSelf());
    Seconds(0.5f);
    EXPECT_LT(scene->TimeBarView()->RemainingSecond(), remaining);
}

// A save is a settled board: the autosave that falls due in the middle of a
// pair waits for the move to end (the move's own save follows 0.1 s later).
TEST_F(GameSceneTest, TheAutosaveWaitsForAPairToSettle) {
    ProfileManager& profile = ProfileManager::Instance();
    // The 36 tiles make 18 pairs, so the six moves played here leave the level running.
    Start(MakeLevel(6, 6, 6, 100));
    int numPair = 0;
    int numSaveInPair = 0;
    while (numPair < 6 && scene->IsStarted()) {
        // Under 0.05 s are left, at most three frames, so the periodic save falls due while the
        // pair tapped next is still on its way out. The limit of 4 s covers a full three second
        // interval.
        ASSERT_TRUE(FramesUntil([this] { return scene->CountdownToSave() < 0.05f; }, 60 * 4));
        profile.SaveGame(EGameMode::Challenge, std::nullopt);
        ASSERT_TRUE(TapHintedPair());
        ++numPair;
        bool isSavedInPair = false;
        while (scene->IsProcessing() && scene->IsStarted()) {
            Frames(1);
            // Looks at the state after the frame, so a save written in the frame that ends the
            // move is not counted against the rule.
            isSavedInPair |= scene->IsProcessing() && profile.LoadGame(EGameMode::Challenge).has_value();
        }
        numSaveInPair += isSavedInPair ? 1 : 0;
        if (!scene->IsStarted()) break;
        // Seven frames are 0.117 s, just past the 0.1 s that the settled move sets.
        Frames(7);
        EXPECT_TRUE(profile.LoadGame(EGameMode::Challenge).has_value()) << numPair;
    }
    EXPECT_EQ(numPair, 6);
    EXPECT_EQ(numSaveInPair, 0);
}

// The profile on a preference file, and the file read again as a later start
// would after the process was killed.
class DurableSaveTest : public GameSceneTest {
protected:
    void BeforeScene() override {
        // The process id and the test's name keep runs side by side and other cases out of this
        // directory, and anything left there by an earlier run is deleted before the store opens.
        dir = std::filesystem::temp_directory_path() /
              ("qm_play_durable_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        file = std::make_unique<platform::FilePreferenceStore>(dir.string());
        ProfileManagerContext context;
        // The context takes a plain pointer, so the fixture owns the store and must keep it alive
        // as long as the manager uses it.
        context.Preferences = file.get();
        ProfileManager::SetInstance(std::make_unique<ProfileManager>(context));
        ProfileManager& profile = ProfileManager::Instance();
        profile.SetShowNormalRulePopup(0);
        profile.SetShowLockRulePopup(0);
        profile.SetSuggestItemSearchOrShuffle(0);
        // The starting balance that the reopened profile is measured against: 100 plus what the
        // level earned.
        profile.SetStar(100);
    }
    void TearDown() override {
        // The order matters: the base fixture is torn down while the store still exists, then the
        // store is released, and only then is its directory deleted.
        GameSceneTest::TearDown();
        file.reset();
        std::filesystem::remove_all(dir);
    }
    // What a start after a kill finds on disk.
    std::unique_ptr<ProfileManager> Reopened() {
        // A second store on the same directory sees what has reached the disk, not what the
        // running one holds in memory. Each call replaces the store of the call before, so a
        // manager returned earlier must no longer be used.
        reopened = std::make_unique<platform::FilePreferenceStore>(dir.string());
        ProfileManagerContext context;
        context.Preferences = reopened.get();
        return std::make_unique<ProfileManager>(context);
    }

    std::filesystem::path dir;
    std::unique_ptr<platform::FilePreferenceStore> file;
    // Owns the store behind the manager last returned by Reopened(), which holds only a plain
    // pointer to it.
    std::unique_ptr<platform::FilePreferenceStore> reopened;
};

TEST_F(DurableSaveTest, AKillAfterPauseResumesThePausedGameWithItsStars) {
    Start(MakeLevel(4, 4, 4, 100));
    ASSERT_TRUE(TapHintedPair());
    ASSERT_TRUE(FramesUntil([this] { return !scene->IsProcessing(); }, 600));
    Seconds(4);  // the stars have landed; autosaves came and went
    ASSERT_GT(scene->Star(), 0);
    // A kill in play resumes the board as it stood after the last move.
    EXPECT_EQ(Reopened()->LoadGame(EGameMode::Challenge)->PieceIdsExcludeBlock, board->PieceIdsExcludeBlock());
    scene->_OnClickPause();
    ASSERT_EQ(Count(EPopupID::PausePopup), 1);

    // Kept in a variable because the star balance is read from it further down; no other call to
    // Reopened() may come in between.
    const auto later = Reopened();
    const auto saved = later->LoadGame(EGameMode::Challenge);
    ASSERT_TRUE(saved.has_value());
    // Equal timestamps show that the disk holds the screen's latest save and not an older
    // autosave.
    EXPECT_EQ(saved->SaveTimestamp, scene->SaveModel().SaveTimestamp);
    EXPECT_EQ(saved->PieceIdsExcludeBlock, board->PieceIdsExcludeBlock());
    EXPECT_EQ(saved->Star, scene->Star());
    EXPECT_EQ(later->Star(), 100 + scene->Star());
}

// Going to the background or losing the focus pauses the level as the pause
// button does (a move under way ends first), and a second such event opens
// no second popup.
TEST_F(GameSceneTest, LeavingTheAppPausesTheLevelAndSavesIt) {
    struct Case {
        const char* name;
        bool isFocus;
        bool isDuringPair;
    };
    for (const Case& c : {Case{"background", false, false}, Case{"focus", true, false},
                          Case{"background during a pair", false, true}, Case{"focus during a pair", true, true}}) {
        SCOPED_TRACE(c.name);
        ProfileManager& profile = ProfileManager::Instance();
        Start(MakeLevel(4, 4, 4, 100));
        // All four cases run on one screen and the popups add up, so each case counts from the
        // number it found.
        const int numPause = Count(EPopupID::PausePopup);
        if (c.isDuringPair) {
            ASSERT_TRUE(TapHintedPair());
            ASSERT_TRUE(scene->IsProcessing());
        }
        profile.SaveGame(EGameMode::Challenge, std::nullopt);
        // The two events use opposite flags for the same thing: focus false and pause true both
        // mean that the player has left.
        auto leave = [&] {
            if (c.isFocus)
                engine->SendApplicationFocus(false);
            else
                engine->SendApplicationPause(true);
        };
        leave();
        if (c.isDuringPair) {
            // During a move the event is only remembered. The popup opens after the pair has
            // settled, with one more frame allowed for it, so the save holds the board after the
            // move.
            EXPECT_EQ(Count(EPopupID::PausePopup), numPause);
            ASSERT_TRUE(FramesUntil([this] { return !scene->IsProcessing(); }, 600));
            Frames(1);
        }
        ASSERT_EQ(Count(EPopupID::PausePopup), numPause + 1);
        const auto saved = profile.LoadGame(EGameMode::Challenge);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->PieceIdsExcludeBlock, board->PieceIdsExcludeBlock());
        const float remaining = scene->TimeBarView()->RemainingSecond();
        Seconds(10);
        EXPECT_FLOAT_EQ(scene->TimeBarView()->RemainingSecond(), remaining);
        leave();
        Frames(2);
        EXPECT_EQ(Count(EPopupID::PausePopup), numPause + 1);
        // Resuming ends this case's pause before the next case deals its level.
        Last(EPopupID::PausePopup)->onResume();
    }
}

TEST_F(GameSceneTest, ASavedGameResumesTheSameBoard) {
    ProfileManager& profile = ProfileManager::Instance();
    LevelModel level = MakeLevel(4, 4, 4, 100);
    Start(level);
    ASSERT_TRUE(TapHintedPair());
    ASSERT_TRUE(FramesUntil([this] { return !scene->IsProcessing(); }, 600));
    Seconds(1.5f);
    scene->_OnClickPause();
    std::optional<GameSaveModel> saved = profile.LoadGame(EGameMode::Challenge);
    ASSERT_TRUE(saved.has_value());
    EXPECT_GT(saved->SaveTimestamp, 0);
    const auto grid = board->PieceIdsExcludeBlock();
    EXPECT_EQ(saved->PieceIdsExcludeBlock, grid);
    EXPECT_EQ(saved->Star, scene->Star());

    // Deals the same level again, this time with the save, whose grid replaces a fresh deal: 16
    // tiles less the one pair played leaves 14.
    scene->_CreateBoard(level, saved);
    EXPECT_EQ(board->PieceIdsExcludeBlock(), grid);
    EXPECT_EQ(board->RemainingPieceIdsExcludeBlock(), 14);
    EXPECT_EQ(scene->TimeBarView()->RemainingPlus(), saved->RemainingTimePlus);
    EXPECT_EQ(scene->Star(), saved->Star);
}

// The countdown resumes from the saved seconds in whole seconds, and a game
// saved in its last second keeps one second rather than losing its countdown.
TEST_F(GameSceneTest, AResumedCountdownKeepsItsWholeSecondsAndAtLeastOne) {
    ProfileManager& profile = ProfileManager::Instance();
    const LevelModel level = MakeLevel(4, 4, 4, 100);
    Start(level);
    // Makes one real save to serve as a pattern; each case changes only the remaining time in a
    // copy of it.
    scene->_Save();
    const GameSaveModel saved = *profile.LoadGame(EGameMode::Challenge);
    struct Case {
        float saved;
        float resumed;
    };
    // Fractions are dropped, so 98.7 resumes at 98, and a result below one is raised to one, so
    // 0.4 resumes at 1 and not at 0. A countdown of 0 would hide the time bar as in a level
    // without one.
    for (const Case& c : {Case{98.7f, 98}, Case{2.0f, 2}, Case{1.0f, 1}, Case{0.4f, 1}, Case{0.01f, 1}}) {
        SCOPED_TRACE(c.saved);
        GameSaveModel save = saved;
        save.RemainingTime = c.saved;
        scene->_CreateBoard(level, save);
        EXPECT_TRUE(scene->TimeBarView()->GetGameObject()->ActiveSelf());
        EXPECT_FLOAT_EQ(scene->TimeBarView()->RemainingSecond(), c.resumed);
    }
}

TEST_F(GameSceneTest, ItemsArePaidInStarsWhenNoneIsLeftElseTheStarOfferOpens) {
    ProfileManager& profile = ProfileManager::Instance();
    Start(MakeLevel(4, 4, 4, 100));
    GameItemButton* search = scene->ItemButton(EGameItemType::Search);
    ASSERT_NE(search, nullptr);
    profile.SetItem(EGameItemType::Search, 0);
    const int price = search->UseStar();
    // One star more than the price: the first purchase leaves exactly 1. The second is refused
    // only because the price is higher than 1.
    profile.SetStar(price + 1);
    scene->_OnClickItem(search);
    EXPECT_EQ(profile.Star(), 1);
    EXPECT_EQ(profile.GetItem(EGameItemType::Search), 0);
    EXPECT_EQ(Count(EPopupID::ExtraStarPopup), 0);

    scene->_OnClickItem(search);  // one star left: the offer opens and the level freezes
    EXPECT_EQ(profile.Star(), 1);
    ASSERT_EQ(Count(EPopupID::ExtraStarPopup), 1);
    EXPECT_FALSE(board->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(scene->TimeBarView()->IsActive());
    closes[static_cast<int>(EPopupID::ExtraStarPopup)](Last(EPopupID::ExtraStarPopup));
    EXPECT_TRUE(board->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(scene->TimeBarView()->IsActive());

    // With items in stock one of them is used and the single star stays untouched, so stock goes
    // before stars.
    profile.SetItem(EGameItemType::Search, 2);
    scene->_OnClickItem(search);
    EXPECT_EQ(profile.GetItem(EGameItemType::Search), 1);
    EXPECT_EQ(profile.Star(), 1);
}

TEST_F(GameSceneTest, ExtraTimeNeedsACountdownAndDestroyBombABomb) {
    // What is shown or hidden is the parent object around each button, so the flag is read there
    // and not on the button.
    auto groupShown = [this](EGameItemType type) {
        return scene->ItemButton(type)->GetTransform()->Parent()->GetGameObject()->ActiveSelf();
    };
    struct Case {
        int second;
        bool isHasBomb;
    };
    // All four combinations are needed to show that the two items depend on separate settings.
    // Creating the board is enough to set them; the level is never started.
    for (const Case& c : {Case{0, false}, Case{60, false}, Case{0, true}, Case{60, true}}) {
        scene->_CreateBoard(MakeLevel(4, 4, 4, c.second, c.isHasBomb), std::nullopt);
        EXPECT_EQ(groupShown(EGameItemType::ExtraTime), c.second > 0) << c.second << c.isHasBomb;
        EXPECT_EQ(groupShown(EGameItemType::DestroyBomb), c.isHasBomb) << c.second << c.isHasBomb;
        EXPECT_EQ(scene->TimeBarView()->GetGameObject()->ActiveSelf(), c.second > 0);
    }
}

TEST_F(GameSceneTest, ExtraTimeAddsTheRemoteSecondsAndDestroyBombMovesTheBomb) {
    ProfileManager& profile = ProfileManager::Instance();
    Start(MakeLevel(4, 4, 4, 100, true));
    profile.SetItem(EGameItemType::ExtraTime, 1);
    profile.SetItem(EGameItemType::DestroyBomb, 1);
    const float before = scene->TimeBarView()->RemainingSecond();
    scene->_OnClickItem(scene->ItemButton(EGameItemType::ExtraTime));
    // No frame runs between the two readings, so the difference is the bonus alone.
    EXPECT_NEAR(scene->TimeBarView()->RemainingSecond(), before + 60.0f, 0.01f);
    GamePieceView* bomb = board->BombPieceView();
    ASSERT_NE(bomb, nullptr);
    scene->_OnClickItem(scene->ItemButton(EGameItemType::DestroyBomb));
    // The item does not remove the bomb but hands it to another tile, whose countdown runs, while
    // the old tile turns into an ordinary one.
    GamePieceView* moved = board->BombPieceView();
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, bomb);
    EXPECT_FALSE(bomb->IsBomb());
    EXPECT_TRUE(moved->IsCountdown());
    EXPECT_EQ(profile.GetItem(EGameItemType::DestroyBomb), 0);
}

TEST_F(GameSceneTest, TheRocketWaitsForATargetThenDestroysEveryTileOfThatPicture) {
    ProfileManager& profile = ProfileManager::Instance();
    Start(MakeLevel(4, 4, 4));
    profile.SetItem(EGameItemType::Rocket, 1);
    const int stars = profile.Star();
    scene->_OnClickItem(scene->ItemButton(EGameItemType::Rocket));
    // The rocket is spent when it is armed, before a target has been picked.
    EXPECT_EQ(profile.GetItem(EGameItemType::Rocket), 0);
    // While the rocket waits, the tiles it can hit are marked as suggested; any of them will do,
    // and the loop keeps the last.
    GamePieceView* aimed = nullptr;
    for (const auto& h : board->PieceViews())
        if (h.Get() && h.Get()->Id() > 0 && h.Get()->IsSuggest()) aimed = h.Get();
    ASSERT_NE(aimed, nullptr);
    // Counted before the shot, since destroyed tiles lose their id and could not be found by it
    // afterwards.
    const int numTarget = static_cast<int>(board->GetPieceViews(aimed->Id()).size());
    ASSERT_GE(numTarget, 2);
    profile.SetItem(EGameItemType::Search, 1);
    scene->_OnClickItem(scene->ItemButton(EGameItemType::Search));  // other items wait for the target
    EXPECT_EQ(profile.GetItem(EGameItemType::Search), 1);
    scene->_OnClickPieceView(aimed);
    EXPECT_TRUE(scene->IsProcessing());
    ASSERT_TRUE(FramesUntil([this] { return !scene->IsProcessing() || !scene->IsStarted(); }, 60 * 10));
    EXPECT_EQ(board->RemainingPieceIdsExcludeBlock(), 16 - numTarget);
    EXPECT_EQ(profile.Star(), stars);  // destroyed tiles yield no stars
}

// After a Rocket, as after every move, the player must have a move: tiles
// left with no joinable pair are reshuffled.
TEST_F(GameSceneTest, ARocketThatLeavesNoJoinablePairReshuffles) {
    ProfileManager& profile = ProfileManager::Instance();
    GameSaveModel save;
    save.SaveTimestamp = 1;
    save.Mode = EGameMode::Challenge;
    save.Level = 1;
    // With the last column gone, the rows 1 2 and 2 1 remain. Equal tiles then sit only on the
    // diagonals, with a different tile on each shared side.
    save.PieceIdsExcludeBlock = {{1, 2, 3}, {2, 1, 3}};  // without the 3s, the 1s and 2s cannot join
    scene->_CreateBoard(MakeLevel(2, 3, 3), save);
    scene->_ShowBoard(false, false);
    ASSERT_TRUE(FramesUntil([this] { return scene->IsStarted(); }, 600));
    profile.SetItem(EGameItemType::Rocket, 1);
    scene->_OnClickItem(scene->ItemButton(EGameItemType::Rocket));
    // Row and column count from 0, so this is the 3 at the end of the first row.
    GamePieceView* target = board->GetPieceView(0, 2);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->Id(), 3);
    scene->_OnClickPieceView(target);
    ASSERT_TRUE(scene->IsProcessing());
    ASSERT_TRUE(FramesUntil([this] { return !scene->IsProcessing(); }, 60 * 10));
    EXPECT_TRUE(scene->IsStarted());
    // Six tiles less the two 3s leave four; the reshuffle may move or change them but must keep
    // their number and give them a valid pair.
    EXPECT_EQ(board->RemainingPieceIdsExcludeBlock(), 4);
    EXPECT_TRUE(board->IsHasValidPair());
}

TEST_F(GameSceneTest, RestartAfterEnoughSecondsCountsAsADefeatAndDealsANewBoard) {
    ProfileManager& profile = ProfileManager::Instance();
    profile.SetCountChallengeDefeatStreak(0);
    const int played = profile.PlayGameQuantity();
    Start(MakeLevel(4, 4, 4, 100));
    // About 85 of the 100 seconds are left, far from the 15 s mark, so no time offer gets in the
    // way.
    Seconds(14.2f);  // 15 display changes
    ASSERT_GE(scene->TimeBarView()->PassedSecond(), 15);
    scene->_OnClickPause();
    Last(EPopupID::PausePopup)->onRestart();
    EXPECT_EQ(profile.CountChallengeDefeatStreak(), 1);
    // Two games are counted: the first deal and the one made by the restart.
    EXPECT_EQ(profile.PlayGameQuantity(), played + 2);
    EXPECT_TRUE(FramesUntil([this] { return scene->IsStarted(); }, 600));
    EXPECT_EQ(board->RemainingPieceIdsExcludeBlock(), 16);
}

}  // namespace

namespace {

// Keeps each ad load pending until the case answers it, which lets a case fail the attempts one by
// one and time the next. It counts requests by the growing list of loaded unit ids.
class AdChainTest : public GameSceneTest {
protected:
    void SetUp() override {
        // Must come before the base set-up, because entering the screen there already starts the
        // first chain, whose load would otherwise be answered at once.
        ads.SetAutoRespond(false);
        GameSceneTest::SetUp();
    }
    // Fails the pending rewarded load and waits for the next one; its wait in seconds, or -1.
    float FailAndWait() {
        const std::size_t before = ads.LoadedUnitIds(platform::AdFormat::Rewarded).size();
        EXPECT_TRUE(ads.CompleteLoad(platform::AdFormat::Rewarded, false));
        // The limit of 20 s is longer than the longest pause in a chain, 16 s, so -1 means that
        // the chain has stopped and not that it is still waiting.
        for (int frame = 1; frame <= 60 * 20; ++frame) {
            Frames(1);
            if (ads.LoadedUnitIds(platform::AdFormat::Rewarded).size() > before) return frame / 60.0f;
        }
        return -1;
    }
};

// Each failure sets off the next attempt, so eleven failures walk through all the listed waits.
// The repeats of High wait 2, 2, 4, 6 and 8 s, while the other steps follow after 0.25 s.
TEST_F(AdChainTest, ARewardedChainWalksTheTiersWithGrowingWaits) {
    // The screen's entry started chain 1; its first attempt (High2) is pending.
    ASSERT_EQ(ads.PendingLoadCount(platform::AdFormat::Rewarded), 1);
    // The waits before High 1, 2, 3, Medium 1, High 4, Medium 2, Low 1, High 5, Low 2, High 6, Low 3.
    const float waits[] = {0.25f, 2, 2, 0.25f, 4, 0.25f, 0.25f, 6, 0.25f, 8, 0.25f};
    for (std::size_t i = 0; i < std::size(waits); ++i) {
        const float wait = FailAndWait();
        ASSERT_GT(wait, 0) << i;
        EXPECT_NEAR(wait, waits[i], 0.1f) << i;  // the manager answers a few frames after the service
    }
    // After the last tier the chain pauses 16 s; with no game screen current it stops there.
    EXPECT_LT(FailAndWait(), 0);
}

TEST_F(AdChainTest, ANewerChainStopsTheOlderOneAtItsNextStep) {
    scene->_CreateBoard(MakeLevel(4, 4, 4), std::nullopt);  // chain 2 (the screen's entry made chain 1)
    const std::size_t before = ads.LoadedUnitIds(platform::AdFormat::Rewarded).size();
    ASSERT_TRUE(ads.CompleteLoad(platform::AdFormat::Rewarded, false));
    // Three frames are 0.05 s, so the older chain is still inside its 0.25 s wait when the newer
    // one begins.
    Frames(3);  // the failure is reported; the next step waits 0.25 s
    scene->_LoadRewardedVideo(100);  // a newer chain: its first attempt runs at once
    const std::size_t started = ads.LoadedUnitIds(platform::AdFormat::Rewarded).size();
    EXPECT_EQ(started, before + 1);
    // One second is well past the older chain's wait. The newer chain's own load stays unanswered
    // and cannot ask for another, so any further request could only come from the older chain.
    Seconds(1);
    EXPECT_EQ(ads.LoadedUnitIds(platform::AdFormat::Rewarded).size(), started);  // the older step stopped
}

}  // namespace
