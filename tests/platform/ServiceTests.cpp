/*
 * Checks the services around the engine: worker threads and the main-thread dispatcher, device and
 * application settings, locale mapping, opening of addresses, the class registry and UTF-8
 * conversion. Work done on another thread reaches the test only through a queue that an engine
 * step drains, so those tests join the workers first and step afterwards. The device tests set
 * values on the headless backend and read them back through the static calls that game code uses.
 * The UTF-8 test needs no engine and runs without the fixture.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Threads.h"
#include "platform/Utf8.h"

#include <atomic>
#include <stdexcept>

using namespace platform;

namespace {

class ServiceTest : public qmtest::EngineTest {};

TEST_F(ServiceTest, WorkerResultsReachTheMainThreadThroughTheDispatcher) {
    std::atomic<int> computed{0};
    int delivered = 0;
    bool doneOk = false;
    // Captured by value below, so the worker has its own share in the dispatcher and does not
    // depend on this local variable.
    auto dispatcher = engine.DispatcherShared();
    engine.Workers().Start(
        "compute",
        [&computed, dispatcher, &delivered] {
            // Written on the worker thread, hence atomic. The plain int delivered is changed only
            // by the posted function, which runs on the main thread.
            computed = 41 + 1;
            dispatcher->Post([&delivered] { delivered = 42; });
        },
        [&doneOk](bool ok) { doneOk = ok; });
    // After the join the posted function is certain to be in the queue, so the 0 below shows that
    // it is waiting and not that the worker was slow.
    engine.Workers().JoinAll();
    EXPECT_EQ(computed.load(), 42);
    EXPECT_EQ(delivered, 0);  // nothing runs before the frame drains the queue
    engine.Step();
    EXPECT_EQ(delivered, 42);
    EXPECT_TRUE(doneOk);
}

TEST_F(ServiceTest, FailingWorkerIsCaughtLoggedAndJoined) {
    // Starts as true, so the final false can only come from the done callback.
    bool doneOk = true;
    LogCapture log;
    engine.Workers().Start("explodes", [] { throw std::runtime_error("worker broke"); },
                           [&doneOk](bool ok) { doneOk = ok; });
    engine.Workers().JoinAll();
    engine.Step();
    EXPECT_FALSE(doneOk);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "worker broke"));
    EXPECT_EQ(engine.Workers().RunningCount(), 0u);
}

TEST_F(ServiceTest, HeadlessDeviceIsSettable) {
    HeadlessBackend* h = engine.Headless();
    h->SetScreenSize(1080, 2400);
    // The numbers are x, y, width and height: 80 + 2240 = 2320, which leaves 80 pixels free at
    // either end of the 2400.
    h->SetSafeArea(Rect{0, 80, 1080, 2240});
    h->SetSystemLanguage(static_cast<int>(SystemLanguage::Arabic));
    h->SetDeviceModel("Pixel Test");
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 2400);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 80, 1080, 2240}));
    // Not set anywhere: the orientation follows from the height being greater than the width.
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Device::Model(), "Pixel Test");
    // Compared with the bare number so that a renumbering of the enum is noticed.
    EXPECT_EQ(Application::SystemLanguage(), 1);
    EXPECT_EQ(Application::VersionCode(), QM_VERSION_CODE);
    EXPECT_FALSE(Application::VersionName().empty());
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    Application::SetKeepAwake(true);
    EXPECT_TRUE(Application::KeepAwake());
    Application::Vibrate();
    EXPECT_EQ(h->Vibrations(), 1);
}

TEST_F(ServiceTest, LocalesMapToTheEngineLanguageNumbers) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    // Both "_" and "-" separate the region, and an encoding suffix is ignored. The region decides
    // between the two kinds of Chinese, and "C" or a language outside the list gives Unknown.
    for (Case c : {Case{"en_US.UTF-8", SystemLanguage::English}, Case{"ar_EG", SystemLanguage::Arabic},
                   Case{"zh_TW.UTF-8", SystemLanguage::ChineseTraditional}, Case{"zh_CN", SystemLanguage::ChineseSimplified},
                   Case{"km_KH", SystemLanguage::Unknown}, Case{"C", SystemLanguage::Unknown},
                   Case{"pt-BR", SystemLanguage::Portuguese}}) {
        EXPECT_EQ(Application::LanguageFromLocale(c.locale), static_cast<int>(c.language)) << c.locale;
    }
}

TEST_F(ServiceTest, OnlyHttpsAndConfiguredAddressesAreOpened) {
    // The prefix list is reached through static calls and not through this test's engine, so it is
    // cleared before and after to keep tests independent.
    Application::ClearAllowedUrlPrefixes();
    Application::AllowUrlPrefix("market://details?id=");
    struct Case {
        const char* url;
        bool opened;
    };
    // https alone is not enough: the address with spaces and a semicolon and the one with nothing
    // after the scheme are refused too. Plain http is refused like the other schemes.
    for (Case c : {Case{"https://example.org/page", true}, Case{"market://details?id=com.fernwick.quillmere", true},
                   Case{"http://example.org", false}, Case{"file:///etc/passwd", false},
                   Case{"https://x.org/a; rm -rf /", false}, Case{"https://", false},
                   Case{"javascript:alert(1)", false}}) {
        LogCapture log;
        EXPECT_EQ(Application::OpenURL(c.url), c.opened) << c.url;
        // A refusal logs exactly one error and an opened address logs none.
        EXPECT_EQ(log.Count(LogLevel::Error), c.opened ? 0 : 1) << c.url;
    }
    EXPECT_EQ(engine.Headless()->OpenedUrls(),
              (std::vector<std::string>{"https://example.org/page", "market://details?id=com.fernwick.quillmere"}));
    Application::ClearAllowedUrlPrefixes();
}

TEST_F(ServiceTest, RegistryCreatesOnlyRegisteredClassesWithItsArguments) {
    struct Screen0 {
        virtual ~Screen0() = default;
        explicit Screen0(int i) : id(i) {}
        int id;
    };
    struct GameScreen : Screen0 {
        using Screen0::Screen0;
    };
    ClassRegistry<Screen0, int> screens;
    EXPECT_TRUE(screens.Register<GameScreen>("GameScene"));
    LogCapture log;
    // A name can be taken once. The second registration is refused, and creating by that name
    // still works afterwards.
    EXPECT_FALSE(screens.Register<GameScreen>("GameScene"));
    auto s = screens.Create("GameScene", 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->id, 1);
    // An unknown name gives null and an error, so names read from data can create only what was
    // registered.
    EXPECT_EQ(screens.Create("System.IO.File", 0), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a registered class"));
    EXPECT_TRUE(ComponentTypes().Has("Transform"));
}

}  // namespace

namespace {

TEST(Utf8, DecodesAndEncodesWithReplacementForBadBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string decoded;
    };
    // Some literals are split because a hex escape takes in all hex digits after it: "\x80b" would
    // be read as one escape.
    const Case cases[] = {
        {"ascii", "ab", U"ab"},
        {"two three four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\x8E", U"\u00E9\u20AC\U0001F34E"},
        {"stray continuation", "a\x80" "b", U"a\uFFFDb"},
        {"bad lead byte", "\xFF" "a", U"\uFFFDa"},
        {"cut short at the end", "a\xE2\x82", U"a\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"broken sequence", "\xE2" "a", U"\uFFFDa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::DecodeUtf8(c.bytes), c.decoded);
    }
    EXPECT_EQ(platform::EncodeUtf8(U"\u00E9\u20AC\U0001F34E"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\x8E");
    // A lone surrogate and a value above 0x10FFFF have no UTF-8 form, so each becomes the three
    // bytes of U+FFFD.
    EXPECT_EQ(platform::EncodeUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
