// The game screen's layout template under the game's screen canvas, in
// windows of every shape: what a player sees must lie on screen, the board
// between the bars, every picture drawn with its sprite and every counter's
// digits in front of its icon; and a window resized back to its first size
// shows exactly the first layout again.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PlayTestUtil.h"
#include "data/GameSaveModel.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "platform/Text.h"
#include "play/GameScene.h"
#include "play/GameStarBarView.h"
#include "play/GameTimeBarView.h"

using namespace playtest;
using platform::Rect;
using platform::Vector2;
using platform::Vector3;

namespace {

LevelModel MakeLevel(int numRow, int numCol, int second, bool isHasBomb = false) {
    LevelModel m;
    m.IsHasBomb = isHasBomb;
    m.Level = 1;
    m.Rule = ELevelRule::None;
    m.NumRow = numRow;
    m.NumCol = numCol;
    m.NumType = 8;
    m.Second = second;
    return m;
}

// The screen rectangle (pixels, y up) of an object's rectangle.
Rect ScreenRect(const platform::GameObject* go) {
    Vector3 c[4];
    platform::GetRectTransform(go)->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.xMax() <= outer.xMax() + slack &&
           inner.yMax() <= outer.yMax() + slack;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

std::string PathOf(const platform::GameObject* go) {
    std::string path = go->Name();
    for (const platform::Transform* t = go->GetTransform()->Parent(); t; t = t->Parent())
        path = t->GetGameObject()->Name() + "/" + path;
    return path;
}

bool IsUnder(const platform::GameObject* go, const platform::GameObject* ancestor) {
    for (const platform::Transform* t = go->GetTransform(); t; t = t->Parent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

void CollectActive(platform::GameObject* go, std::vector<platform::GameObject*>& out) {
    if (!go->ActiveInHierarchy()) return;
    out.push_back(go);
    for (platform::Transform* t : go->GetTransform()->Children()) CollectActive(t->GetGameObject(), out);
}

// The game screen under a screen canvas like the game's (1080 x 1920 design,
// the whole design area kept on screen), in a 540 x 960 window at first.
class GameScreenLayoutTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine->Headless()->SetScreenSize(540, 960);
        platform::GameObject* canvasObject = platform::GameObject::Create<platform::RectTransform>("Canvas");
        canvasObject->AddComponent<platform::Canvas>();
        auto* scaler = canvasObject->AddComponent<platform::CanvasScaler>();
        scaler->uiScaleMode = platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->screenMatchMode = platform::CanvasScaler::ScreenMatchMode::Expand;
        scaler->referenceResolution = {1080, 1920};
        view = scene->GameObjectCanvas();
        ASSERT_NE(view, nullptr);
        view->GetTransform()->SetParent(canvasObject->GetTransform(), false);
        platform::Canvas::ForceUpdateCanvases();
    }

    void Resize(int width, int height) {
        engine->Headless()->SetScreenSize(width, height);
        Frames(2);
    }

    platform::GameObject* Find(const std::string& path) const { return MyUtilities::FindObject(view, path); }

    // What a player must see whole, with the paths that name it.
    std::vector<std::string> Controls() const {
        std::vector<std::string> paths = {"TopBar/StarBar", "TopBar/ButtonPause", "TopBar/StarBar/ButtonPlus"};
        if (Find("TopBar/TimeBar")->ActiveInHierarchy()) paths.push_back("TopBar/TimeBar");
        for (const char* item : {"Shuffle", "Search", "ExtraTime", "DestroyBomb", "Rocket"})
            if (Find(std::string("BotBar/") + item)->ActiveInHierarchy())
                paths.push_back(std::string("BotBar/") + item + "/Button" + item);
        return paths;
    }

    // Every rule of the layout at the current window size.
    void CheckLayout(int width, int height) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Rect window{0, 0, static_cast<float>(width), static_cast<float>(height)};
        EXPECT_TRUE(Inside(window, ScreenRect(view))) << "the screen leaves the window uncovered";
        EXPECT_TRUE(Inside(window, ScreenRect(Find("Background")))) << "no background in the window's margins";
        for (const std::string& path : Controls())
            EXPECT_TRUE(Inside(ScreenRect(Find(path)), window)) << path << " " << Describe(ScreenRect(Find(path)));
        const Rect plate = ScreenRect(Find("Board/Background"));
        EXPECT_TRUE(Inside(plate, window)) << "board " << Describe(plate);
        for (const std::string& path : Controls())
            EXPECT_FALSE(Overlap(plate, ScreenRect(Find(path)))) << "board " << Describe(plate) << " under " << path;
        // Every label with text draws its glyphs (none is cut away for want of room).
        platform::UISystem::Current().BuildDrawList();
        std::vector<platform::GameObject*> shown;
        CollectActive(view, shown);
        for (platform::GameObject* go : shown) {
            auto* label = go->GetComponent<platform::Text>();
            if (label == nullptr || !label->Enabled() || label->GetText().empty()) continue;
            bool drawn = false;
            for (const auto& c : platform::UISystem::Current().GetDrawList().commands())
                drawn = drawn || (c.source == label && c.Bounds().width > 0.0f && c.texture != nullptr);
            EXPECT_TRUE(drawn) << PathOf(go) << " \"" << label->GetText() << "\" draws nothing";
        }
        // The board fills its room: it meets the room's width or its height.
        const Rect room = ScreenRect(Find("Positions/Normal/Tall/Board"));
        const Rect tiles = ScreenRect(Find("Board"));
        EXPECT_TRUE(tiles.height > room.height * 0.97f || tiles.width > room.width * 0.8f ||
                    board->PieceSize() * board->GetTransform()->LocalScale().x >= 159.0f)
            << "board " << Describe(tiles) << " in its room " << Describe(room);
    }

    platform::GameObject* view = nullptr;  // the screen's layout, as the screen made it
};

TEST_F(GameScreenLayoutTest, EveryPictureHasItsSpriteAndTheDigitsShowInFrontOfTheirIcons) {
    Start(MakeLevel(8, 6, 90));
    std::vector<platform::GameObject*> shown;
    CollectActive(view, shown);
    int images = 0;
    for (platform::GameObject* go : shown)
        if (auto* image = go->GetComponent<platform::Image>(); image && image->Enabled()) {
            ++images;
            EXPECT_NE(image->GetSprite(), nullptr) << PathOf(go) << " is a plain white square";
        }
    EXPECT_GT(images, 20);

    // Each counter's text is drawn after (above) every picture of its bar that it overlaps.
    const std::vector<platform::OrderedGraphic> order = platform::UISystem::Current().CollectGraphics();
    auto drawnAt = [&](const platform::Graphic* g) {
        for (const auto& o : order)
            if (o.graphic == g) return o.drawOrder;
        return -1;
    };
    for (const char* bar : {"TopBar/StarBar", "TopBar/TimeBar"}) {
        platform::GameObject* textObject = Find(std::string(bar) + "/Text");
        ASSERT_NE(textObject, nullptr);
        const int textAt = drawnAt(textObject->GetComponent<platform::Text>());
        ASSERT_GE(textAt, 0) << bar << " draws no digits";
        const Rect textRect = ScreenRect(textObject);
        std::vector<platform::GameObject*> parts;
        CollectActive(Find(bar), parts);
        for (platform::GameObject* part : parts) {
            auto* image = part->GetComponent<platform::Image>();
            if (image == nullptr || part->Name() == "Background" || !Overlap(ScreenRect(part), textRect)) continue;
            EXPECT_LT(drawnAt(image), textAt) << PathOf(part) << " hides the digits of " << bar;
        }
    }
}

// The bars lifted by an offer draw above the popups' canvas (the screen
// manager's top canvas sorts at 1000) and its dim layer.
TEST_F(GameScreenLayoutTest, HighlightedBarsDrawAbovePopups) {
    Start(MakeLevel(8, 6, 90));
    for (platform::Component* bar : {static_cast<platform::Component*>(scene->StarBarView()),
                                     static_cast<platform::Component*>(scene->TimeBarView())}) {
        auto* canvas = bar->GetGameObject()->GetComponent<platform::Canvas>();
        ASSERT_NE(canvas, nullptr);
        if (auto* s = dynamic_cast<GameStarBarView*>(bar)) s->SetHighlight(true);
        if (auto* t = dynamic_cast<GameTimeBarView*>(bar)) t->SetHighlight(true);
        EXPECT_GT(canvas->EffectiveSortingOrder(), 1000) << bar->GetGameObject()->Name();
    }
}

TEST_F(GameScreenLayoutTest, TheScreenFitsEveryWindowShapeAndRecoversItsFirstLayout) {
    Start(MakeLevel(14, 10, 90));
    CheckLayout(540, 960);
    const Rect boardBefore = ScreenRect(Find("Board"));
    const Rect topBefore = ScreenRect(Find("TopBar"));
    const float pieceSize = board->PieceSize();
    struct Size {
        int width, height;
    } sizes[] = {{720, 1600}, {1600, 900}, {800, 1280}, {768, 1024}, {1280, 720}, {2160, 3840}};
    for (const Size& s : sizes) {
        Resize(s.width, s.height);
        CheckLayout(s.width, s.height);
    }
    Resize(540, 960);
    EXPECT_EQ(board->PieceSize(), pieceSize);
    EXPECT_EQ(board->GetTransform()->LocalScale(), (Vector3{1, 1, 1}));
    const Rect boardAfter = ScreenRect(Find("Board"));
    EXPECT_EQ(boardAfter.x, boardBefore.x);
    EXPECT_EQ(boardAfter.y, boardBefore.y);
    EXPECT_EQ(boardAfter.width, boardBefore.width);
    EXPECT_EQ(boardAfter.height, boardBefore.height);
    EXPECT_EQ(ScreenRect(Find("TopBar")).y, topBefore.y);
}

// A game resumed from the menu starts with the level banner, and taps wait
// for it: all the while the banner is what the player sees, whole, across the
// board and in front of it, with its text and both icons drawn.
TEST_F(GameScreenLayoutTest, AResumedGameShowsTheBannerWhileTapsWait) {
    const LevelModel level = MakeLevel(8, 6, 0);
    Start(level);
    scene->_Save();
    std::optional<GameSaveModel> saved = ProfileManager::Instance().LoadGame(EGameMode::Challenge, level);
    ASSERT_TRUE(saved.has_value());
    scene->_CreateBoard(level, std::move(saved));
    scene->_ShowBoard(false, true);
    const Rect window{0, 0, 540, 960};
    platform::GameObject* panel = scene->StartPanel();
    ASSERT_NE(panel, nullptr);
    int waiting = 0, iconsSeen = 0;
    while (scene->IsProcessing() && waiting < 600) {
        Frames(1);
        ++waiting;
        if (!scene->IsProcessing()) break;
        ASSERT_TRUE(panel->ActiveInHierarchy()) << "taps wait with no banner, frame " << waiting;
        const Rect banner = ScreenRect(Find("Board/Start/Background"));
        if (std::abs(banner.center().x - 270.0f) > 2.0f) continue;  // sliding in or out
        EXPECT_TRUE(Inside(banner, window)) << Describe(banner);
        EXPECT_GT(banner.width, 0.9f * 540.0f) << Describe(banner);
        EXPECT_GT(banner.height, 0.09f * 960.0f) << Describe(banner);
        platform::Text* label = Find("Board/Start/Level")->GetComponent<platform::Text>();
        EXPECT_NE(label->GetText().find('1'), std::string::npos);
        if (waiting % 30 == 0) {  // drawn in front of every tile
            int bannerAt = -1, lastTile = -1;
            for (const auto& o : platform::UISystem::Current().CollectGraphics()) {
                if (o.graphic->GetGameObject() == Find("Board/Start/Background")) bannerAt = o.drawOrder;
                if (IsUnder(o.graphic->GetGameObject(), Find("Board/Pieces"))) lastTile = o.drawOrder;
            }
            EXPECT_GT(bannerAt, lastTile);
        }
        if (Find("Board/Start/Level/Left/Icon")->ActiveInHierarchy() &&
            Find("Board/Start/Level/Right/Icon")->ActiveInHierarchy())
            ++iconsSeen;
    }
    EXPECT_GT(waiting, 60);  // the banner takes its seconds: a cue, not a freeze
    EXPECT_GT(iconsSeen, 0);
    EXPECT_TRUE(scene->IsStarted());
    EXPECT_FALSE(panel->ActiveInHierarchy());
}

// The bomb running out: the board flashes red while the fuse burns, then the
// blast plays its frames over the bomb's tile, several tiles wide, with a
// white flash; then the defeat.
TEST_F(GameScreenLayoutTest, TheBombExplodesOverItsTile) {
    Start(MakeLevel(8, 6, 0, true));
    GamePieceView* bomb = board->BombPieceView();
    ASSERT_NE(bomb, nullptr);
    const Rect tile = ScreenRect(bomb->GetGameObject());
    scene->_OnBombTimeout(bomb);
    platform::GameObject* explosion = Find("Board/BombExplosion");
    auto* blast = Find("Board/BombExplosion/Blast")->GetComponent<platform::Image>();
    auto* flash = Find("Board/BombExplosion/Flash")->GetComponent<platform::Image>();
    ASSERT_TRUE(explosion->ActiveInHierarchy());
    float redGlow = 0;
    std::set<std::string> frames;
    float whiteFlash = 0;
    for (int frame = 0; frame < 175; ++frame) {  // 2.9 s
        Frames(1);
        const float t = static_cast<float>(frame + 1) / 60.0f;
        if (t < 2.45f) {
            EXPECT_FALSE(blast->Enabled()) << "the blast before its sound, at " << t;
            redGlow = std::max(redGlow, flash->GetColor().a);
            EXPECT_GT(flash->GetColor().r, flash->GetColor().b);
        } else if (t > 2.55f && blast->Enabled()) {
            ASSERT_NE(blast->GetSprite(), nullptr);
            frames.insert(blast->GetSprite()->Name());
            EXPECT_NE(blast->GetSprite()->Name().find("bomb_blast"), std::string::npos);
            whiteFlash = std::max(whiteFlash, flash->GetColor().b);
            const Rect r = ScreenRect(blast->GetGameObject());
            EXPECT_NEAR(r.center().x, tile.center().x, 1.0f);
            EXPECT_NEAR(r.center().y, tile.center().y, 1.0f);
            EXPECT_GT(r.width, 3.0f * tile.width);
        }
    }
    EXPECT_GT(redGlow, 0.2f);
    EXPECT_GE(frames.size(), 4u) << "the blast's frames play";
    EXPECT_GT(whiteFlash, 0.5f);
    Frames(10);
    EXPECT_FALSE(explosion->ActiveInHierarchy());
    EXPECT_EQ(Count(EPopupID::ResultPopup), 1);
}

// The tile and holiday explosions play their sheets a frame at a time (never
// the whole sheet squeezed into one picture) and are gone by their end.
TEST_F(GameScreenLayoutTest, ExplosionsPlayTheirFrames) {
    for (const char* path : {"Prefabs/GamePieceExplosion", "Prefabs/ValentinePieceIExplosion"}) {
        SCOPED_TRACE(path);
        auto tpl = platform::Resources::Load<platform::Template>(path);
        ASSERT_NE(tpl, nullptr);
        platform::GameObject* effect = tpl->Instantiate(view->GetTransform());
        auto* image = effect->GetComponentInChildren<platform::Image>();
        ASSERT_NE(image, nullptr);
        std::set<std::string> frames;
        for (int i = 0; i < 90; ++i) {
            Frames(1);
            if (!image->Enabled()) continue;
            const platform::Sprite* sprite = image->GetSprite().get();
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->rect.width, sprite->rect.height) << "one square frame, not the sheet";
            frames.insert(sprite->Name());
        }
        EXPECT_GE(frames.size(), 6u);
        EXPECT_FALSE(image->Enabled()) << "the last frame is followed by nothing";
    }
}

// A board built in a wide window is sized for it, then fits a tall window too.
TEST_F(GameScreenLayoutTest, ABoardBuiltInAWideWindowFitsATallOne) {
    Resize(1600, 900);
    Start(MakeLevel(17, 8, 0));
    CheckLayout(1600, 900);
    Resize(720, 1600);
    CheckLayout(720, 1600);
    Resize(540, 960);
    CheckLayout(540, 960);
}

}  // namespace
