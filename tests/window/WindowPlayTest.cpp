// The real game in the real SDL window, played with real clicks: xdotool moves
// the X pointer and clicks at the centres of objects taken from the live UI
// tree (and of tiles the board model offers as a joinable pair), so every
// click goes through X, SDL, the backend's input, the event system and the
// game. Main menu, Challenge, the rules closed, level 1 played to victory with
// a window resize half way, the result popup, Next.
//
// Runs under xvfb-run (tests/window/CMakeLists.txt); without a display it skips.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ProfileManager.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/CanvasSystem.h"
#include "platform/EventSystem.h"
#include "platform/sdl/SdlBackend.h"
#include "play/GameScene.h"
#include "screens/MainMenuScene.h"
#include "tools/gallery/GallerySession.h"
#include "tests/window/X11Window.h"
#include "tools/gallery/LayoutChecks.h"
#include "ui/MyUGUIManager.h"

extern char** environ;

namespace {

using platform::Rect;
using platform::Vector2;

bool HasProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string file = dirs.substr(start, end - start) + "/" + name;
        if (access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

class WindowPlay : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "no X server: this test runs under xvfb-run (install xvfb, see scripts/debian-packages.txt)";
        if (!HasProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (see scripts/debian-packages.txt)";
        platform::SdlOptions o;
        o.width = 540;
        o.height = 960;
        o.audio = false;  // the window's own renderer, as the game opens it
        auto backend = std::make_unique<platform::SdlBackend>(o);
        sdl_ = backend.get();
        ASSERT_TRUE(sdl_->Ok()) << "the SDL window did not open: " << SDL_GetError();
        sdl_->SetTargetFrameRate(60);
        SDL_RendererInfo renderer;
        if (SDL_GetRendererInfo(sdl_->Renderer(), &renderer) == 0) std::printf("SDL renderer: %s\n", renderer.name);
        std::string error;
        windowId_ = windowtest::X11WindowId(sdl_->Window(), error);
        ASSERT_FALSE(windowId_.empty()) << error;
        gallery::SessionOptions so;
        so.backend = std::move(backend);
        session_ = std::make_unique<gallery::Session>(std::move(so));
        sdl_->Attach(platform::UISystem::Current());
    }

    void TearDown() override { session_.reset(); }

    // Runs xdotool with these arguments (no shell) while the game keeps
    // stepping frames, so that it sees the events as they come.
    void Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ), 0) << "xdotool did not start";
        int status = 0;
        for (int i = 0; i < 2000; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool " << args[1] << " failed";
                session_->Frames(2);
                return;
            }
            session_->Frames(1);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "xdotool " << args[1] << " did not finish";
    }

    // The object's centre in window pixels (origin top left), from the live tree.
    static Vector2 CentreOf(const platform::GameObject* go) { return gallery::ScreenRectOf(go).center(); }

    // Clicks the object's centre in the window; false (with the reason) when
    // the centre is outside the window or another object catches the pointer
    // there, so that a click could not reach it.
    bool Click(const platform::GameObject* go, std::string& why) {
        if (go == nullptr) {
            why = "no object to click";
            return false;
        }
        const Vector2 p = CentreOf(go);
        const Vector2 size = platform::UISystem::Current().ScreenSize();
        if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) {
            why = gallery::PathOf(go) + " has its centre outside the window";
            return false;
        }
        const auto hits = platform::EventSystem::Current().RaycastAll({p.x, size.y - p.y});
        const platform::GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject.Get();
        bool isOwn = false;
        for (auto* t = hit ? hit->GetTransform() : nullptr; t; t = t->Parent()) isOwn = isOwn || t->GetGameObject() == go;
        if (!isOwn) {
            why = gallery::PathOf(go) + ": a click at its centre reaches " + (hit ? gallery::PathOf(hit) : "nothing");
            return false;
        }
        Xdotool({"mousemove", "--window", windowId_, std::to_string(static_cast<int>(p.x)),
                 std::to_string(static_cast<int>(p.y)), "click", "1"});
        return true;
    }

    platform::GameObject* Find(MyUGUIBase* owner, const char* path) {
        return owner ? MyUtilities::FindObject(owner->GameObject(), path) : nullptr;
    }

    // Waits (stepping frames) until `done`; false after about `seconds`.
    bool Until(const std::function<bool()>& done, float seconds) { return session_->Until(done, seconds); }

    // Plays one joinable pair the board offers, with two clicks.
    bool ClickHintedPair(std::string& why) {
        GameScene* game = session_->Game();
        if (game == nullptr || !Until([game] { return !game->IsProcessing() || !game->IsStarted(); }, 10.0f)) {
            why = "the game screen is busy";
            return false;
        }
        if (!game->IsStarted()) return true;  // the last pair ended the level
        auto pair = game->BoardView()->GetValidPairView();
        if (!pair) {
            why = "the board offers no joinable pair";
            return false;
        }
        const int before = game->BoardView()->RemainingPieceIdsExcludeBlock();
        if (!Click(pair->first->GetGameObject(), why)) return false;
        if (!Until([game] { return game->SelectedPieceView() != nullptr; }, 2.0f)) {
            why = "the first tile of the pair was not selected by its click";
            return false;
        }
        if (!Click(pair->second->GetGameObject(), why)) return false;
        if (!Until([game, before] {
                return !game->IsStarted() || game->BoardView()->RemainingPieceIdsExcludeBlock() < before;
            }, 5.0f)) {
            why = "the pair was not removed after its two clicks";
            return false;
        }
        return true;
    }

    gallery::Session& S() { return *session_; }

    platform::SdlBackend* sdl_ = nullptr;
    std::string windowId_;
    std::unique_ptr<gallery::Session> session_;
};

TEST_F(WindowPlay, MenuChallengeRulesLevelOneToVictoryAndNextWithAResize) {
    std::string why;
    MainMenuScene* menu = S().Menu();
    ASSERT_NE(menu, nullptr) << "the main menu did not show in the window";
    S().Settle(0.5f);

    // Main menu -> Challenge.
    ASSERT_TRUE(Click(menu->ButtonOfMode(EGameMode::Challenge)->GetGameObject(), why)) << why;
    ASSERT_TRUE(S().UntilScene(ESceneID::GameScene)) << "Challenge did not open the game screen";

    // A new player is shown how to play first; close it.
    ASSERT_TRUE(S().UntilPopup(EPopupID::NormalRulePopup)) << "the rules did not show before level 1";
    S().Settle(0.5f);
    ASSERT_TRUE(Click(Find(S().Manager().CurrentPopup(), "Container/ButtonClose"), why)) << why;
    GameScene* game = S().Game();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(Until([game] { return game->IsStarted(); }, 10.0f)) << "play did not start after the rules closed";
    EXPECT_EQ(ProfileManager::Instance().ChallengeLevel(), 1);

    // Two pairs, then the window changes size while the level runs.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(ClickHintedPair(why)) << why;
    Xdotool({"windowsize", windowId_, "720", "1280"});
    const bool isResized = Until([] { return platform::UISystem::Current().ScreenSize() == Vector2(720, 1280); }, 5.0f);
    ASSERT_TRUE(isResized) << "the game did not see the window's new size";
    S().Settle(0.5f);

    // The rest of level 1, pair by pair, at the new size.
    int pairs = 0;
    while (game->IsStarted() && pairs < 100) {
        ASSERT_TRUE(ClickHintedPair(why)) << "after the resize to 720x1280: " << why;
        ++pairs;
    }
    ASSERT_FALSE(game->IsStarted()) << "level 1 did not end";

    // Victory: the result popup, then Next.
    ASSERT_TRUE(S().UntilPopup(EPopupID::ResultPopup)) << "the result popup did not show after the last pair";
    EXPECT_EQ(ProfileManager::Instance().ChallengeLevel(), 2);
    S().Settle(4.0f);  // the stars are counted into the chests
    MyUGUIPopup* result = S().Manager().CurrentPopup();
    ASSERT_TRUE(Click(Find(result, "Container/Buttons/ButtonNext"), why)) << why;
    ASSERT_TRUE(Until([result] { return !result->IsActive(); }, 5.0f)) << "Next did not close the result popup";
    // Level 2 starts (after the rules once more while their counter lasts).
    ASSERT_TRUE(Until(
        [game] {
            auto* popup = MyUGUIManager::Instance()->CurrentPopup();
            return game->IsStarted() || (popup && popup->ID() == EPopupID::NormalRulePopup && popup->IsActive());
        },
        15.0f))
        << "Next did not start level 2";
    EXPECT_EQ(game->SaveModel().Level, 2);
}

}  // namespace
