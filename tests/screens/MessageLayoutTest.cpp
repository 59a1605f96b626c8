// The framework's toast, flying and running messages and the loading
// indicator at the window sizes players use: whole inside the window, their
// texts inside their boxes, on one line when short, readable, and the cancel
// button reached by a tap.
#include <functional>
#include <string>

#include "foundation/MyUtilitiesLookup.h"
#include "tests/screens/PopupLayoutCheck.h"
#include "tests/screens/ScreensFixture.h"
#include "ui/MyUGUILoadingIndicator.h"
#include "ui/MyUGUIMessages.h"

namespace {

// Every case holds a closure that makes the manager show one message and hands back that message's
// root object. The test body runs once per case in the main menu, and walks through the window
// sizes with the same engine: resize, show, let it play, inspect, hide. Inspection has two parts,
// the general popup check over the whole object and, for cases that name a text, a measurement of
// that label's drawn glyphs. Because the engine is kept from size to size, a message has to be
// gone before the next one is shown.
struct Size {
    int width, height;
};
// Width to height runs from 0.45 (720x1600) over 0.5625 and 0.75 to 1.78, the one window wider
// than high.
const Size kSizes[] = {{540, 960}, {720, 1600}, {768, 1024}, {1600, 900}};

struct MessageCase {
    std::string name;
    std::function<platform::GameObject*(MyUGUIManager&)> show;  // shows it and returns its object
    // Compared with the label's whole text, so it must equal the shown string exactly. With "" the
    // oneLine flag is not looked at either.
    std::string text;                                            // its label's text, "" for none to check
    bool oneLine;                                                // a short text stays on one line
    int frames;                                                  // how long it plays before it is looked at
};

const std::string kLong =
    "Not enough stars! Win more levels or open the free gift to earn the stars this item costs.";

// The closures use the manager's current message straight after the show call, so it must exist by
// the time that call returns, before any frame runs.
std::vector<MessageCase> Cases() {
    return {
        {"LongToast",
         [](MyUGUIManager& m) {
             m.ShowToastMessage(kLong);
             return m.CurrentToastMessage()->GameObject();
         },
         kLong, false, 20},
        {"ShortToast",
         [](MyUGUIManager& m) {
             m.ShowToastMessage("Saved");
             return m.CurrentToastMessage()->GameObject();
         },
         "Saved", true, 20},
        {"FlyingMessage",
         [](MyUGUIManager& m) {
             m.ShowFlyingMessage("+100 stars", MyUGUIFlyingMessage::EType::ShortFlyFromMid);
             return m.CurrentFlyingMessage()->GameObject();
         },
         "+100 stars", true, 10},
        {"LongFlyingMessage",
         [](MyUGUIManager& m) {
             m.ShowFlyingMessage(kLong, MyUGUIFlyingMessage::EType::ShortFlyFromMid);
             return m.CurrentFlyingMessage()->GameObject();
         },
         kLong, false, 20},
        {"RunningMessage",
         [](MyUGUIManager& m) {
             m.ShowRunningMessage("A new season of levels starts today: play them all before the weekend!");
             return m.CurrentRunningMessage()->GameObject();
         },
         "", false, 60},
        {"LoadingIndicator",
         [](MyUGUIManager& m) {
             m.ShowLoadingIndicator(3.0f);
             return m.CurrentLoadingIndicator()->GameObject();
         },
         "", false, 20},
        {"LoadingIndicatorWithTips",
         [](MyUGUIManager& m) {
             m.ShowLoadingIndicatorWithTips("Tip: tiles join by a path of at most two turns.", "Loading", true);
             return m.CurrentLoadingIndicator()->GameObject();
         },
         "Tip: tiles join by a path of at most two turns.", false, 20},
        {"LoadingIndicatorWithALongDescription",
         [](MyUGUIManager& m) {
             // Only the first argument is looked up as a label; the long second one is covered by
             // the general check alone.
             m.ShowLoadingIndicatorWithTips("No video available",
                                            "There is no video to watch right now. Please try again later.", true);
             return m.CurrentLoadingIndicator()->GameObject();
         },
         "No video available", false, 20},
    };
}

class MessageLayoutTest : public ScreensFixture, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageLayoutTest, StaysWholeAndReadableAtEverySize) {
    const MessageCase& c = GetParam();
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    for (const Size& size : kSizes) {
        // The test's own name tells only the message, so each failure carries the size too.
        const std::string where = c.name + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
        engine->Headless()->SetScreenSize(size.width, size.height);
        engine->RunFrames(2);
        platform::GameObject* go = c.show(*Manager());
        ASSERT_NE(go, nullptr) << where;
        engine->RunFrames(c.frames);
        // With no panel set, the check measures against the window and skips its frame rules.
        popupcheck::Frame frame;
        frame.root = go;
        // Non-fatal, so one run lists every finding at every size.
        for (const std::string& finding : popupcheck::Check(frame)) ADD_FAILURE() << where << ": " << finding;
        if (!c.text.empty()) {
            // The label inside its box; a short one on a single line.
            platform::Text* label = nullptr;
            std::vector<platform::Text*> texts;
            popupcheck::Collect(go, texts);
            // Without an exact match the label stays null and the assert below ends this case,
            // leaving out its remaining sizes.
            for (platform::Text* t : texts)
                if (t->GetText() == c.text) label = t;
            ASSERT_NE(label, nullptr) << where;
            const liveui::Rect drawn = liveui::DrawnText(label);
            // The parent's rectangle is the box here; the general check has already held the
            // glyphs against the label's own rectangle.
            const liveui::Rect box = liveui::ScreenRect(label->GetTransform()->Parent()->GetGameObject());
            EXPECT_TRUE(liveui::Inside(box, drawn))
                << where << ": the text " << liveui::Describe(drawn) << " spills out of " << liveui::Describe(box);
            // The font size in screen pixels: size 40 at half a pixel per unit gives 20, so the
            // limit below is 32, which one line fits and two lines of about 40 exceed.
            const float line = static_cast<float>(label->FontSize()) * popupcheck::PixelsPerUnit(label->GetGameObject());
            if (c.oneLine) {
                EXPECT_LT(drawn.height, 1.6f * line) << where << ": \"" << c.text << "\" broke into lines";
            }
        }
        // These run whatever the case showed, so each must accept having nothing to hide.
        Manager()->HideToastMessage();
        Manager()->HideRunningMessage();
        Manager()->HideLoadingIndicator(0.0f);
        // No call above hides a flying message; it has these frames to end by itself.
        engine->RunFrames(240);
    }
}

// The case name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Messages, MessageLayoutTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
