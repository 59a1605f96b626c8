// A headless engine with the static data and a profile in memory (the game's
// services context without its screens, every outside service in its local
// form), and small layout pieces for the level-play views built from templates.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "platform/Audio.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Template.h"
#include "play/GamePopups.h"
#include "play/GameScene.h"
#include "play/PlayTypes.h"
#include "ui/MyUGUIHUDBase.h"
#include "ui/MyUGUIManager.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/MyUGUISceneBase.h"
#include "tests/support/GameTestFixture.h"

namespace playtest {

using nlohmann::json;

// Builds the UI trees, services and fixtures on which the play tests run. Node and its helpers
// compose JSON templates, and PlayFixture turns them into game objects once its SetUp has
// registered the component types and started the services. GameSceneFixture adds the game screen
// from its layout file and answers each popup request with a recorded FakePopup, so a test steps
// frames, taps tiles and then reads or calls what the screen handed over. Node puts the
// RectTransform first in each component list, and code that edits a finished node relies on that
// position.
inline json Node(const std::string& name, json components, json children = json::array()) {
    json c = json::array({{{"type", "RectTransform"}}});
    for (auto& x : components) c.push_back(x);
    return json{{"name", name}, {"components", c}, {"children", children}};
}

// The group is optional: in BarTemplate the three flyers ask for it, while the counter's own text
// does without.
inline json TextNode(const std::string& name, bool withGroup = false) {
    json comps = json::array({{{"type", "Text"}}});
    if (withGroup) comps.push_back({{"type", "CanvasGroup"}});
    return Node(name, comps);
}

// All three components sit on one node, so a reference such as "ButtonPlus:MyUGUIButton" finds its
// target on the object that also carries the image.
inline json ButtonNode(const std::string& name) {
    return Node(name, json::array({{{"type", "Image"}}, {{"type", "Button"}}, {{"type", "MyUGUIButton"}}}));
}

// A top bar counter: "Text", three flyers, the flyer positions and the plus button.
inline json BarTemplate(const std::string& name, const std::string& type, bool isTime) {
    // One tree serves both counters; isTime only picks the field names that are bound to it. For a
    // time bar "_textTime" points at "Text:Text", for a star bar "_textStar" does. The part before
    // the colon is the node's path, the part after it the component.
    json view = {{"type", type},
                 {"_canvas", ""},
                 {isTime ? "_textTime" : "_textStar", "Text:Text"},
                 {isTime ? "_textExtraTimes" : "_textExtraStars", json::array({"Flyer0:Text", "Flyer1:Text", "Flyer2:Text"})},
                 {isTime ? "_transformExtraTimeBeginPosition" : "_transformExtraStarBeginPosition", "Begin:RectTransform"},
                 {isTime ? "_transformExtraTimeEndPosition" : "_transformExtraStarEndPosition", "End:RectTransform"},
                 {"_buttonPlus", "ButtonPlus:MyUGUIButton"}};
    // The Star node is in the tree for both kinds, but only the star bar binds it.
    if (!isTime) view["_imageStar"] = "Star:Image";
    json children = json::array({TextNode("Text"), TextNode("Flyer0", true), TextNode("Flyer1", true),
                                 TextNode("Flyer2", true), Node("Begin", json::array()), Node("End", json::array()),
                                 ButtonNode("ButtonPlus"), Node("Star", json::array({{{"type", "Image"}}}))});
    // Index 5 is End, counting Text, three flyers and Begin before it, and component 0 is the
    // RectTransform added by Node. A child inserted ahead of End would shift the position onto
    // another node. The offset keeps the end of the flight apart from its beginning.
    children[5]["components"][0]["anchoredPosition"] = json::array({0, 100});
    json node = Node(name, json::array({{{"type", "Canvas"}}, view}), children);
    node["kind"] = "template";
    return node;
}

// An item button with its group as parent: "Group/Button".
inline json ItemTemplate(const std::string& type) {
    const std::string b = "Button" + type;
    // Paths start at the template's root although the view sits on the button, so each needs the
    // button's name in front. For "Rocket" the quantity text becomes
    // "ButtonRocket/Quantity/Text:Text".
    const std::string p = b + "/";
    json view = {{"type", "GameItemButton"},
                 {"_type", type},
                 {"_gameObjectSuggest", p + "Suggest"},
                 {"_buttonMain", b + ":MyUGUIButton"},
                 {"_gameObjectLocked", p + "Locked"},
                 {"_textUnlockStar", p + "Locked/Text:Text"},
                 {"_gameObjectUseQuantity", p + "Quantity"},
                 {"_textQuantity", p + "Quantity/Text:Text"},
                 {"_gameObjectUseStar", p + "UseStar"},
                 {"_textUseStar", p + "UseStar/Text:Text"},
                 {"_imageGrayscales", json::array({b + ":Image"})}};
    json button = Node("Button" + type,
                       json::array({{{"type", "Image"}}, {{"type", "Button"}}, {{"type", "MyUGUIButton"}},
                                    {{"type", "CanvasGroup"}}, view}),
                       json::array({Node("Suggest", json::array()),
                                    Node("Locked", json::array(), json::array({TextNode("Text")})),
                                    Node("Quantity", json::array(), json::array({TextNode("Text")})),
                                    Node("UseStar", json::array(), json::array({TextNode("Text")}))}));
    // The root is a bare group around the button, which is why the paths above begin with the
    // button's name.
    json node = Node(type, json::array(), json::array({button}));
    node["kind"] = "template";
    return node;
}

// Stands in for every popup of the game: records what the game screen hands it.
class FakePopup : public MyUGUIPopup,
                  public IGameResultPopup,
                  public IGamePausePopup,
                  public IGameRulePopup,
                  public IGameExtraStarPopup,
                  public IGameExtraTimePopup {
public:
    using Callback = std::function<void()>;
    explicit FakePopup(EPopupID id) : MyUGUIPopup(id, "Fake") {}
    void SetStar(int s) override { star = s; }
    // The callbacks are kept and not run, so a test decides when, and whether, the player presses
    // a button.
    void SetVictory(Callback reward, Callback quit, Callback next) override {
        isVictory = true;
        onReward = std::move(reward);
        onQuit = std::move(quit);
        onNext = std::move(next);
    }
    // isVictory is false from the start too, so on its own it does not prove a defeat; a filled
    // onRestart with it shows that this call came.
    void SetDefeat(Callback reward, Callback quit, Callback restart) override {
        isVictory = false;
        onReward = std::move(reward);
        onQuit = std::move(quit);
        onRestart = std::move(restart);
    }
    void SetCallbacks(Callback quit, Callback resume, Callback restart, Callback change) override {
        onQuit = std::move(quit);
        onResume = std::move(resume);
        onRestart = std::move(restart);
        onChange = std::move(change);
    }
    // This is the callback given to the popup itself. The one passed to the popup opener is kept
    // apart, in the closes map of GameSceneFixture.
    void SetCallback(Callback close) override { onClose = std::move(close); }
    void SetData(Callback close, std::function<void(int)> watch) override {
        onClose = std::move(close);
        onWatch = std::move(watch);
    }
    void SetData(Callback close, std::function<void(int, int)> pay, std::function<void(int)> watch) override {
        onClose = std::move(close);
        onPay = std::move(pay);
        onWatch = std::move(watch);
    }
    void UpdatePrize() override { ++numUpdatePrize; }

    // Stays -1 until the screen reports stars, so a reported 0 can be told from no report.
    int star = -1;
    bool isVictory = false;
    int numUpdatePrize = 0;
    // Each stays empty until the screen hands it over, and calling an empty std::function throws,
    // so check it first where the screen may not have set it.
    Callback onReward, onQuit, onNext, onRestart, onResume, onChange, onClose;
    std::function<void(int)> onWatch;
    std::function<void(int, int)> onPay;
};

// A level record for the game screen: no rule, level 1.
inline LevelModel MakeLevel(int numRow, int numCol, int numType, int second = 0, bool isHasBomb = false) {
    LevelModel m;
    m.Level = 1;
    m.Rule = ELevelRule::None;
    m.NumRow = numRow;
    m.NumCol = numCol;
    m.NumType = numType;
    m.Second = second;
    m.IsHasBomb = isHasBomb;
    return m;
}

// The services work on preferences and levelRandom by address, so these members must outlive them:
// TearDown stops the services before the members are destroyed. GoogleTest makes a new fixture
// object for each test, so no profile carries over.
class PlayFixture : public qmtest::GameTestFixture {
protected:
    void SetUp() override {
        // Types are registered before any template is built, since templates refer to components
        // by type name.
        platform::RegisterUIComponents();
        RegisterPlayTypes();
        // The screen configuration also names the screens of other folders;
        // plain bases stand in for them in this binary.
        for (const char* name : {"SplashScene", "MainMenuScene", "MyUGUISampleScene"})
            MyUGUIManager::SceneClasses().Ensure<MyUGUIScene>(name);
        MyUGUIManager::HUDClasses().Ensure<MyUGUIHUD>("MyUGUISampleHUD");
        // No screens of the game: the static data and the profile on the
        // fixture's own preference store and level generator.
        GameBoot::GameServicesOptions options = LocalOptions();
        options.engine.resourceRoot = QM_RESOURCE_ROOT;
        options.isScreens = false;
        options.data = [this](DataManagerContext& data) {
            data.Preferences = &preferences;
            data.Random = &levelRandom;
            data.Screen = LevelScreenClass{};
        };
        // The profile gets the same store as the static data above, so both read and write one set
        // of preferences.
        options.profile = [this](ProfileManagerContext& profile) { profile.Preferences = &preferences; };
        engine = &StartServices(std::move(options));
    }
    void TearDown() override {
        StopServices();
        engine = nullptr;
    }

    // A template that does not load is recorded as a failure and gives null, which the caller can
    // assert on. The tree is made without a parent.
    platform::GameObject* Build(const json& node) {
        auto tpl = platform::Template::FromJson(node, "test");
        EXPECT_NE(tpl, nullptr);
        return tpl ? tpl->Instantiate(nullptr) : nullptr;
    }
    // Counts the play events whose clip name contains the text, so a short text also matches
    // longer names. Without a recording the count is 0.
    int CountSound(const std::string& clip) {
        int n = 0;
        if (auto* rec = platform::AudioSystem::Current().Recording())
            for (const auto& e : rec->Events())
                if (e.action == "play" && e.clip.find(clip) != std::string::npos) ++n;
        return n;
    }
    // Steps whole frames for about `seconds` of game time (1/60 s frames).
    void RunSeconds(float seconds) { engine->RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    platform::Engine* engine = nullptr;
    platform::MemoryPreferenceStore preferences;
    // The fixed seed makes generated levels repeat from run to run.
    platform::Random levelRandom{2026};
};

// The game screen built from its layout template, with every popup it opens
// recorded as a fake (and its close callback kept), on a fresh profile.
class GameSceneFixture : public PlayFixture {
protected:
    void SetUp() override {
        // The services must run first: building the tree and setting the profile below both depend
        // on them.
        PlayFixture::SetUp();
        std::ifstream in(std::string(QM_RESOURCE_ROOT) + "/Prefabs/UGUI/Scenes/GameScene.json");
        std::stringstream ss;
        ss << in.rdbuf();
        root = Build(json::parse(ss.str()));
        ASSERT_NE(root, nullptr);
        // The opener is in place before the screen starts, so a popup opened on entry is recorded
        // too. The screen gets a raw pointer, and the popups list keeps the object alive behind
        // it.
        GameScene::SetPopupOpener([this](EPopupID id, GameScene::PopupCallback onClose) -> MyUGUIPopup* {
            auto popup = std::make_shared<FakePopup>(id);
            popups.push_back({id, popup});
            // Keyed by id, so a second popup of the same kind replaces the earlier callback, while
            // popups keeps both entries.
            closes[static_cast<int>(id)] = std::move(onClose);
            return popup.get();
        });
        // Profile and mode are settled before the screen is made, so they already hold when it
        // initialises. BeforeScene comes last and can override them.
        ProfileManager& profile = ProfileManager::Instance();
        profile.SetShowNormalRulePopup(0);
        profile.SetShowLockRulePopup(0);
        profile.SetSuggestItemSearchOrShuffle(0);
        DataManager::Instance().SetGameMode(EGameMode::Challenge);
        BeforeScene();
        scene = std::make_shared<GameScene>(ESceneID::GameScene, "GameScene", false, false, 0.0f, 0.0f);
        // The screen needs its object tree before init and enter run, and the board view is
        // fetched only after both.
        scene->SetGameObjectCanvas(root);
        scene->OnUGUIInit();
        scene->OnUGUIEnter();
        board = scene->BoardView();
        ASSERT_NE(board, nullptr);
        // Fixed seeds make the board's random choices the same in each run.
        board->SetSeeds(7, 11);
        board->SetShakeSwitch([] { return false; });
    }
    // Runs once the profile is set and before the screen is made.
    virtual void BeforeScene() {}
    void TearDown() override {
        // The opener captures this fixture and is set on the class, not on the scene, so it is
        // cleared before the fixture goes away. The scene is then released while the services
        // still run.
        GameScene::SetPopupOpener(nullptr);
        scene.reset();
        PlayFixture::TearDown();
    }
    // The fixture made the scene itself, so it also calls the scene's update, after the engine
    // step and with that step's delta time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Step();
            scene->OnUGUIUpdate(platform::Time::DeltaTime());
        }
    }
    // Rounds to whole frames: 0.3 gives 18.5, cut to 18. Unlike RunSeconds it updates the scene as
    // well. The count assumes 60 frames a second, so with frames of 1/20 s Seconds(1) covers three
    // seconds.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // The condition is tested before each frame and once more after the last, so a condition that
    // already holds costs no frame, and one met by the final frame still counts.
    bool FramesUntil(const std::function<bool()>& done, int max) {
        for (int i = 0; i < max; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // Waits up to 600 frames for the level to start, ten seconds at the usual rate. A failed
    // assertion here leaves only this helper, so the calling test goes on with the failure
    // recorded.
    void Start(const LevelModel& level, std::optional<GameSaveModel> save = std::nullopt) {
        scene->_CreateBoard(level, std::move(save));
        scene->_ShowBoard(true, false);
        ASSERT_TRUE(FramesUntil([this] { return scene->IsStarted(); }, 600));
    }
    // Popups are not removed when closed, so this counts all opened since SetUp. To notice a new
    // one, compare with a count taken earlier.
    int Count(EPopupID id) const {
        int n = 0;
        for (const auto& p : popups) n += p.first == id ? 1 : 0;
        return n;
    }
    // Searches from the newest entry backwards and gives null when no popup of this kind was
    // opened. The pointer stays valid as long as the popups list holds the entry.
    FakePopup* Last(EPopupID id) const {
        for (auto it = popups.rbegin(); it != popups.rend(); ++it)
            if (it->first == id) return it->second.get();
        return nullptr;
    }
    // Taps the two tiles of a hinted pair; false when the board offers none.
    bool TapHintedPair() {
        auto pair = board->GetValidPairView();
        if (!pair) return false;
        platform::PointerEventData e;
        // The first tap goes through the pointer event, which has to carry the pressed object; the
        // second is handed the piece view directly.
        e.pointerPress = pair->first->GetGameObject();
        scene->_OnClickPiece(e);
        scene->_OnClickPieceView(pair->second);
        return true;
    }

    platform::GameObject* root = nullptr;
    std::shared_ptr<GameScene> scene;
    GameBoardView* board = nullptr;
    std::vector<std::pair<EPopupID, std::shared_ptr<FakePopup>>> popups;
    std::map<int, GameScene::PopupCallback> closes;
};

}  // namespace playtest
