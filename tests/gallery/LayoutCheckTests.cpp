// The layout checks on small hand-made trees: each fault a player would see is
// found on the object that has it, and what a player would not call a fault
// (hidden objects, shades, blockers under a popup, lists scrolled under their
// viewport) gives no finding.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/GraphicTexture.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "tools/gallery/LayoutChecks.h"

namespace {

using namespace platform;

// Each case fills a Tree with a few objects given in screen pixels, lets the headless engine lay
// them out, and passes the tree's layers to gallery::CheckLayout. Two tables of cases drive two
// parameterized tests: a fault case needs its expected finding somewhere among the results, while
// a clean case fails on any finding at all. The tree's backdrop must therefore stay free of
// findings itself, or every clean case breaks. Objects are placed against their parent's current
// rectangle, so a parent has to stand in its final place before its children are made. The last
// test feeds SortAndMerge hand-written findings and needs no tree.
constexpr float kWidth = 540, kHeight = 960;

// A window of 540x960 with one root canvas "Canvas" and, unless a case asks
// otherwise, a full-window picture "Canvas/Screen" (the screen's layer) to
// draw on. Positions are screen pixels: x from the left, y from the top.
class Tree {
public:
    // The engine is made in the initializer list, before any object. The window size must be set
    // before the canvas is updated, because Box measures its parents on screen and would otherwise
    // place children against a wrong rectangle.
    Tree() : engine_(std::make_unique<Engine>()) {
        engine_->Headless()->SetScreenSize(static_cast<int>(kWidth), static_cast<int>(kHeight));
        canvas = GameObject::Create<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        Canvas::ForceUpdateCanvases();
        screen = Stretched("Screen", canvas);
        layers.push_back(screen);
    }

    // A picture; with sliced borders by default, as panels and buttons use.
    static std::shared_ptr<Sprite> Picture(int w = 32, int h = 32, bool isFramed = true) {
        // The 8 pixel borders of the default 32x32 picture leave a 16x16 middle to stretch. A case
        // about plain scaling passes false, so that the picture has no frame to be judged by.
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = MakeTexture(w, h, {200, 120, 60, 255});
        sprite->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
        if (isFramed) sprite->border = {8, 8, 8, 8};
        return sprite;
    }

    GameObject* Stretched(const char* name, GameObject* parent, bool withPicture = true) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent->GetTransform());
        auto* rt = GetRectTransform(go);
        // With a zero size delta the anchors alone decide the rectangle. A case that later moves
        // them to {0.5, 0.5} and {1, 1} thus gets exactly the upper right quarter, 270x480, since
        // anchors count y upwards.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        if (withPicture) {
            auto* image = go->AddComponent<Image>();
            // 54x96 grows by 10 in both directions to fill 540x960, so the backdrop keeps its
            // proportions and adds no squashed-image finding to a case.
            image->SetSprite(Picture(54, 96));  // the window's shape
        }
        return go;
    }

    GameObject* Box(const char* name, GameObject* parent, float x, float y, float w, float h) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent->GetTransform());
        auto* rt = GetRectTransform(go);
        // Anchored at the parent's centre; the parent's rectangle on screen decides.
        Canvas::ForceUpdateCanvases();
        // Read after the forced update, so that a parent created a moment ago already has its
        // rectangle. Moving the parent afterwards moves the child away from the pixels asked for.
        const Rect p = ScreenRectOf(parent);
        rt->SetSizeDelta({w, h});
        // The offset runs from the parent's centre to the box's centre, with y turned over because
        // anchored positions grow upwards. A 40x40 box at (100, 100) in the full window has its
        // centre at (120, 120) and the window's is (270, 480), which gives (-150, 360).
        rt->SetAnchoredPosition({x + w / 2 - (p.x + p.width / 2), (p.y + p.height / 2) - (y + h / 2)});
        return go;
    }

    Image* Picture(const char* name, GameObject* parent, float x, float y, float w, float h, Color color = Color::White()) {
        auto* image = Box(name, parent, x, y, w, h)->AddComponent<Image>();
        image->SetSprite(Picture());
        // Slicing keeps the corners at their own size, so the small square picture can fill a box
        // of any shape without counting as stretched. Cases that want the stretching set the type
        // back to Simple.
        image->SetType(Image::Type::Sliced);
        image->SetColor(color);
        return image;
    }

    Image* Plain(const char* name, GameObject* parent, float x, float y, float w, float h, Color color = Color::White()) {
        // No sprite is set, so the image is a flat rectangle of its colour. With alpha 0 it is
        // invisible but can still catch the pointer, which the catcher cases rely on.
        auto* image = Box(name, parent, x, y, w, h)->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }

    Button* ButtonAt(const char* name, GameObject* parent, float x, float y, float w, float h) {
        Image* image = Picture(name, parent, x, y, w, h);
        // The button shares its object with the image that catches the pointer, so a case can
        // reach that image through GetComponent and switch its raycast target off.
        return image->GetGameObject()->AddComponent<Button>();
    }

    Text* Label(const char* name, GameObject* parent, float x, float y, float w, float h, const std::string& text,
                int size = 24) {
        // Both overflow modes stay at the component's defaults. Cases about spilling text switch
        // one of them to Overflow, and the case about dropped lines depends on the vertical
        // default.
        auto* label = Box(name, parent, x, y, w, h)->AddComponent<Text>();
        label->SetText(text);
        label->SetFontSize(size);
        label->SetColor(Color::Black());
        label->SetAlignment(TextAnchor::MiddleCenter);
        return label;
    }

    std::vector<gallery::Finding> Check() {
        // The frames run before the hook, and nothing is laid out again between the hook and the
        // check. Anything a case changes directly in build has to survive these two frames.
        engine_->RunFrames(2);
        if (afterLayout) afterLayout();  // a change the next layout pass would undo
        return gallery::CheckLayout(UISystem::Current(), layers);
    }

    static Rect ScreenRectOf(GameObject* go) {
        auto* rt = GetRectTransform(go);
        Canvas* root = go->GetComponentInParent<Canvas>(true)->RootCanvas();
        Vector3 c[4];
        rt->GetWorldCorners(c);
        // Corner 0 is the lower left and corner 2 the upper right, with y counted from the bottom.
        // For a box from (100, 820) to (140, 860) the top edge becomes 960 - 860 = 100 and the
        // height stays 40.
        const Vector2 a = root->WorldToScreen(c[0]), b = root->WorldToScreen(c[2]);
        return {a.x, kHeight - b.y, b.x - a.x, b.y - a.y};
    }

    GameObject* canvas = nullptr;
    GameObject* screen = nullptr;
    // The screens and popups handed to the check, starting with "Screen". A case that adds another
    // one must push it here itself, after those it is drawn over.
    std::vector<GameObject*> layers;
    // Empty in most cases. The function may hold the tree by reference, since it is stored in that
    // same tree and called only from Check.
    std::function<void()> afterLayout;

private:
    // Declared last and so destroyed first, while the layer list and the hook still exist. The
    // object pointers above do not own anything.
    std::unique_ptr<Engine> engine_;
};

// Text for failure messages, one indented line per finding. An empty list prints "(none)", so a
// missing finding reads differently from a missing message.
std::string Listing(const std::vector<gallery::Finding>& findings) {
    std::string out;
    for (const auto& f : findings) out += "  " + f.check + " " + f.path + ": " + f.detail + "\n";
    return out.empty() ? "  (none)\n" : out;
}

struct FaultCase {
    const char* name;
    const char* check;  // the finding expected
    // The names from the root canvas down, joined by slashes. The exception is "window", used
    // where no single object is to blame.
    const char* path;   // on this object
    std::function<void(Tree&)> build;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class FindsTheFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FindsTheFault, OnTheObjectThatHasIt) {
    const FaultCase& c = GetParam();
    Tree tree;
    c.build(tree);
    const auto findings = tree.Check();
    bool found = false;
    // One match is enough, because a single fault may rightly raise other findings too. Both the
    // check and the path must agree on the same finding.
    for (const auto& f : findings) found = found || (f.check == c.check && f.path == c.path);
    EXPECT_TRUE(found) << "expected " << c.check << " on " << c.path << ", found:\n" << Listing(findings);
    for (const auto& f : findings) EXPECT_FALSE(f.detail.empty()) << f.check << " " << f.path;
}

const FaultCase kFaults[] = {
    {"WhiteSquare", "untextured-image", "Canvas/Screen/Icon",
     [](Tree& t) { t.Plain("Icon", t.screen, 100, 100, 40, 40); }},
    {"TintedSquare", "untextured-image", "Canvas/Screen/Explosion",
     [](Tree& t) { t.Plain("Explosion", t.screen, 100, 100, 200, 200, {1.0f, 0.5f, 0.2f, 0.8f}); }},
    {"StretchedPicture", "squashed-image", "Canvas/Screen/Star",
     [](Tree& t) {
         // A 32x32 picture in a 120x40 box is scaled by 3.75 across and 1.25 down. The sprite is
         // replaced by one without borders, so the fault is squashing and not a stretched frame.
         Image* star = t.Picture("Star", t.screen, 100, 100, 120, 40);
         star->SetType(Image::Type::Simple);
         star->SetSprite(Tree::Picture(32, 32, false));
     }},
    {"FrameStretchedInsteadOfSliced", "stretched-frame", "Canvas/Screen/Panel",
     [](Tree& t) { t.Picture("Panel", t.screen, 50, 100, 440, 700)->SetType(Image::Type::Simple); }},
    {"PictureCutByTheWindowEdge", "image-off-window", "Canvas/Screen/Badge",
     [](Tree& t) { t.Picture("Badge", t.screen, 500, 100, 80, 80); }},
    {"TextWiderThanItsLabel", "text-spill", "Canvas/Screen/Title",
     [](Tree& t) {
         // Overflow keeps the 20 characters on one line that runs out of the 80 pixel box. With
         // wrapping the text would break into lines instead and test something else.
         t.Label("Title", t.screen, 200, 200, 80, 40, "A title far too long")
             ->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
     }},
    {"WrappedTextTallerThanItsLabel", "text-spill", "Canvas/Screen/Toast",
     [](Tree& t) {
         t.Label("Toast", t.screen, 100, 200, 200, 30, "Your free gift is not ready yet, come back later")
             ->SetVerticalOverflow(VerticalWrapMode::Overflow);
     }},
    {"TruncatingLabelDropsLines", "text-lines-dropped", "Canvas/Screen/Body",
     [](Tree& t) { t.Label("Body", t.screen, 100, 200, 200, 40, "One line, then another and a third one too"); }},
    {"TextCutByAMask", "text-masked", "Canvas/Screen/Frame/Title",
     [](Tree& t) {
         // The mask spans y 100 to 200 and the label 70 to 130, so the centred text sits on the
         // mask's upper edge and loses its top half.
         GameObject* frame = t.Box("Frame", t.screen, 100, 100, 300, 100);
         frame->AddComponent<RectMask2D>();
         t.Label("Title", frame, 100, 70, 300, 60, "Settings", 40);
     }},
    {"TextCutByTheWindowEdge", "text-off-window", "Canvas/Screen/Toast",
     [](Tree& t) {
         // The label spans x -60 to 240 and centres its text on x 90, so any text wider than 180
         // pixels crosses the left edge.
         t.Label("Toast", t.screen, -60, 300, 300, 40, "Clipped at the left")
             ->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
     }},
    {"TextHiddenUnderAnIcon", "text-covered", "Canvas/Screen/StarBar/Count",
     [](Tree& t) {
         // The text is centred on x 200 and the icon spans 150 to 250. The icon is created later
         // under the same parent, so it is drawn on top.
         GameObject* bar = t.Box("StarBar", t.screen, 100, 100, 200, 60);
         t.Label("Count", bar, 100, 100, 200, 60, "120", 40);
         t.Picture("Plus", bar, 150, 100, 100, 60);
     }},
    {"ButtonBelowItsPanel", "outside-panel", "Canvas/Screen/Panel/ButtonQuit",
     [](Tree& t) {
         // The panel ends at y 600 and the button starts at 640. It is still the panel's child,
         // which is what makes its place a fault.
         GameObject* panel = t.Picture("Panel", t.screen, 100, 200, 340, 400)->GetGameObject();
         t.ButtonAt("ButtonQuit", panel, 190, 640, 160, 60);
     }},
    {"ButtonCutByTheWindowEdge", "control-off-window", "Canvas/Screen/ButtonPause",
     [](Tree& t) { t.ButtonAt("ButtonPause", t.screen, 500, 20, 80, 80); }},
    {"ButtonUnderAVisibleSibling", "control-covered", "Canvas/Screen/ButtonPlay",
     [](Tree& t) {
         t.ButtonAt("ButtonPlay", t.screen, 100, 400, 200, 80);
         t.Picture("Logo", t.screen, 80, 380, 300, 120);
     }},
    {"ButtonUnderAnInvisibleCatcher", "control-covered", "Canvas/Screen/ButtonAchievement",
     [](Tree& t) {
         // The catcher spans (0, 820) to (150, 960) and holds the whole button, (30, 850) to (130,
         // 910), so no point of the button can be pressed.
         t.ButtonAt("ButtonAchievement", t.screen, 30, 850, 100, 60);
         t.Plain("CheatCorner", t.screen, 0, 820, 150, 140, {1, 1, 1, 0});
     }},
    {"ButtonRightSideCaughtByAnotherObject", "control-partly-covered", "Canvas/Screen/ButtonSetting",
     [](Tree& t) {
         // The catcher starts at x 430 and takes the last 70 of the button's 200 pixels. The
         // button's centre at x 400 stays free, which separates this from a fully covered control.
         t.ButtonAt("ButtonSetting", t.screen, 300, 850, 200, 60);
         t.Plain("CheatCorner", t.screen, 430, 820, 110, 140, {1, 1, 1, 0});
     }},
    {"ButtonThatCatchesNoPointer", "control-no-target", "Canvas/Screen/ButtonMute",
     [](Tree& t) { t.ButtonAt("ButtonMute", t.screen, 100, 100, 80, 80)->GetComponent<Image>()->SetRaycastTarget(false); }},
    {"TwoButtonsOverlap", "controls-overlap", "Canvas/Screen/ButtonChallenge",
     [](Tree& t) {
         // The buttons span y 300 to 380 and 350 to 430, so they share 30 pixels. The finding is
         // expected on the earlier one, which lies underneath.
         t.ButtonAt("ButtonChallenge", t.screen, 100, 300, 300, 80);
         t.ButtonAt("ButtonEndless", t.screen, 100, 350, 300, 80);
     }},
    {"ScreenLaidOutInAQuarter", "layer-cover", "Canvas/Game",
     [](Tree& t) {
         // "Screen" still fills the window behind this quarter-size layer, so the fault has to be
         // found on the layer and not through bare window area.
         GameObject* game = t.Stretched("Game", t.canvas);
         game->AddComponent<Canvas>();  // a screen with a canvas of its own
         GetRectTransform(game)->SetAnchors({0.5f, 0.5f}, {1, 1});
         t.layers.push_back(game);
     }},
    {"CanvasSmallerThanTheWindow", "canvas-cover", "Canvas",
     [](Tree& t) {
         // The root canvas takes its size from the window at each layout, so halving it in build
         // would be undone before the check.
         t.afterLayout = [&t] { GetRectTransform(t.canvas)->SetSizeDelta({270, 480}); };
     }},
    {"BlackQuarters", "window-uncovered", "window",
     [](Tree& t) {
         // Here the only layer shrinks to the upper right quarter and nothing is drawn on the
         // other three.
         GetRectTransform(t.screen)->SetAnchors({0.5f, 0.5f}, {1, 1});
     }},
};

// The case name becomes part of the test name, so it must be unique in its table and hold just
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(LayoutChecks, FindsTheFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

struct CleanCase {
    const char* name;
    std::function<void(Tree&)> build;
};

void PrintTo(const CleanCase& c, std::ostream* out) { *out << c.name; }

class GivesNoFinding : public ::testing::TestWithParam<CleanCase> {};

TEST_P(GivesNoFinding, ForWhatAPlayerWouldNotCallAFault) {
    Tree tree;
    GetParam().build(tree);
    const auto findings = tree.Check();
    // Stricter than the fault test: an unrelated finding fails the case too, so sizes and pictures
    // here must be right in every respect.
    EXPECT_TRUE(findings.empty()) << Listing(findings);
}

const CleanCase kClean[] = {
    {"AScreenWithAButtonAndALabel",
     [](Tree& t) {
         Button* play = t.ButtonAt("ButtonPlay", t.screen, 170, 400, 200, 80);
         t.Label("Text", play->GetGameObject(), 170, 400, 200, 80, "Play");
     }},
    {"InactiveAndDisabledSquares",
     [](Tree& t) {
         // Two ways to hide a square: the first switches off the whole object, the second only the
         // image while its object stays active.
         t.Plain("Hidden", t.screen, 100, 100, 40, 40)->GetGameObject()->SetActive(false);
         t.Plain("Off", t.screen, 200, 100, 40, 40)->SetEnabled(false);
     }},
    {"SquaresInAFadedOutGroup",
     [](Tree& t) {
         // The children keep their opaque colours, so the check has to take the group's alpha into
         // account to see that the square is invisible.
         GameObject* group = t.Box("Group", t.screen, 100, 100, 300, 300);
         group->AddComponent<CanvasGroup>()->alpha = 0.0f;
         t.Plain("Square", group, 100, 100, 40, 40);
         t.ButtonAt("Button", group, 100, 200, 80, 80);
     }},
    {"DarkShadeWithoutAPicture",
     [](Tree& t) { t.Plain("BoardShade", t.screen, 40, 200, 460, 460, {0, 0, 0, 0.25f}); }},
    {"TransparentRaycastBlockerOverNothing",
     [](Tree& t) { t.Plain("Blocker", t.screen, 0, 0, 200, 200, {1, 1, 1, 0}); }},
    {"TheScreenUnderAPopupAndItsDimLayer",
     [](Tree& t) {
         // Both objects would be faults without the popup: the icon has no picture, and the button
         // ends up under the overlay.
         t.Plain("WhiteIcon", t.screen, 20, 20, 40, 40);
         t.ButtonAt("ButtonUnder", t.screen, 170, 450, 200, 80);
         // The overlay is not pushed as a layer, only the popup is. It must be created between the
         // screen and the popup to dim one and lie under the other.
         t.Stretched("Overlay", t.canvas, false)->AddComponent<Image>()->SetColor({0, 0, 0, 0.5f});
         GameObject* popup = t.Stretched("Popup", t.canvas, false);
         t.layers.push_back(popup);
         GameObject* panel = t.Picture("Panel", popup, 70, 300, 400, 300)->GetGameObject();
         t.ButtonAt("ButtonOk", panel, 170, 500, 200, 70);
     }},
    {"AButtonWithAnIconAndABadgeOfItsOwn",
     [](Tree& t) {
         // The badge reaches 10 pixels above and to the right of the button. Both pictures are the
         // button's children, so covering it does not take the press away from it.
         Button* item = t.ButtonAt("ButtonShuffle", t.screen, 100, 800, 100, 100);
         t.Picture("Icon", item->GetGameObject(), 110, 810, 80, 80);
         t.Picture("Badge", item->GetGameObject(), 170, 790, 40, 40);
     }},
    {"AListScrolledUnderItsViewport",
     [](Tree& t) {
         GameObject* scroll = t.Picture("List", t.screen, 100, 200, 340, 300)->GetGameObject();
         GameObject* viewport = t.Box("Viewport", scroll, 110, 210, 320, 280);
         viewport->AddComponent<RectMask2D>();
         auto* rect = scroll->AddComponent<ScrollRect>();
         rect->viewport = GetRectTransform(viewport);
         // The content starts 60 pixels above the viewport, within the 320 it can travel (600 -
         // 280). Item0 shows its last 30 pixels, Item3 is cut at y 490 and the two after it are
         // wholly hidden. The items are placed against this rectangle, so it has to be set first.
         GameObject* content = t.Box("Content", viewport, 110, 150, 320, 600);
         rect->content = GetRectTransform(content);
         for (int i = 0; i < 6; ++i) {
             const std::string name = "Item" + std::to_string(i);
             Button* item = t.ButtonAt(name.c_str(), content, 120, 150 + 100.0f * i, 300, 90);
             t.Label("Text", item->GetGameObject(), 120, 150 + 100.0f * i, 300, 90, "Language " + std::to_string(i));
         }
     }},
    {"PriceBadgeHangingBelowAnItemIcon",
     [](Tree& t) {
         // The icon ends at y 860 and the badge at 880, with 5 pixels over on each side. The 70x60
         // picture matches its box, so the Simple type distorts nothing.
         Image* icon = t.Picture("ButtonRocket", t.screen, 200, 800, 70, 60);
         icon->SetType(Image::Type::Simple);
         icon->SetSprite(Tree::Picture(70, 60, false));
         t.Picture("Price", icon->GetGameObject(), 195, 850, 80, 30);
     }},
    {"RunningMessageEnteringItsWindow",
     [](Tree& t) {
         GameObject* mask = t.Box("Mask", t.screen, 60, 100, 420, 60);
         mask->AddComponent<RectMask2D>();
         Text* line = t.Label("Text", mask, 300, 100, 240, 60, "A message that runs", 32);
         line->SetAlignment(TextAnchor::MiddleLeft);
         line->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
         // Read after the text and font size are set, since the width depends on both. Resizing
         // keeps the centre at x 420, so a line wider than 120 pixels runs past the mask's right
         // edge at 480.
         GetRectTransform(line)->SetSizeDelta({line->PreferredWidth(), 60});
     }},
    {"LabelThatFitsWithRoomToSpare",
     [](Tree& t) { t.Label("Level", t.screen, 100, 100, 300, 60, "Level 12", 30); }},
};

INSTANTIATE_TEST_SUITE_P(LayoutChecks, GivesNoFinding, ::testing::ValuesIn(kClean),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutFindings, KeysLeaveOutTheNumbersAndDuplicatesFoldIntoOne) {
    // The first and third differ only in the numbers of their detail, and the list is deliberately
    // out of order, so both folding and sorting have something to do.
    std::vector<gallery::Finding> findings = {
        {"540x960", "menu", "untextured-image", "Canvas/Tile", "a plain square at (1, 2) 3x4"},
        {"540x960", "menu", "text-spill", "Canvas/Title", "glyphs"},
        {"540x960", "menu", "untextured-image", "Canvas/Tile", "a plain square at (5, 6) 3x4"},
    };
    gallery::SortAndMerge(findings);
    // An assertion that stops the test, because the lines below index the second element.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].Key(), "540x960|menu|text-spill|Canvas/Title");
    EXPECT_EQ(findings[1].Key(), "540x960|menu|untextured-image|Canvas/Tile");
    EXPECT_NE(findings[1].detail.find("and 1 more like it"), std::string::npos) << findings[1].detail;
}

}  // namespace
