/*
 * Drives the connectivity checker through a fake pinger and a headless engine, so that answers and
 * time are both under the test's control. The fixture installs the fake, sets a short public and a
 * short regional server list, and steps the engine once before a test begins. Tests then choose
 * answers, start periodic or one-off checks, advance frames and read the checker's state. The last
 * test leaves the checker out and uses the real socket pinger on loopback.
 */
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <map>

#include <unistd.h>

#include "foundation/MyInternetChecking.h"
#include "platform/Engine.h"

namespace {

// A pinger whose answers the test decides; no packet is sent.
class FakePinger : public MyPinger {
public:
    struct Request : MyPingRequest {
        bool done = false;
        int time = -1;
        bool IsDone() override { return done; }
        int Time() const override { return time; }
    };
    // A listed address is finished before this returns, so a check can succeed or fail without a
    // frame passing. An unlisted one stays pending, which is how a test provokes a time-out.
    std::shared_ptr<MyPingRequest> Ping(const std::string& address) override {
        auto r = std::make_shared<Request>();
        pinged.push_back(address);
        if (answers.count(address)) {
            r->done = true;
            r->time = answers[address];
        }
        requests.push_back(r);
        return r;
    }
    bool IsNetworkReachable() override { return reachable; }
    std::map<std::string, int> answers;  // address -> ping time (negative: failed); absent: never answers
    std::vector<std::string> pinged;
    std::vector<std::shared_ptr<Request>> requests;
    bool reachable = true;
};

class ConnectivityTest : public ::testing::Test {
protected:
    // The fake goes in before the checker is fetched, so that no check can reach the real pinger.
    // Frames last 0.125 seconds, which makes 8 frames one second of game time.
    void SetUp() override {
        fake = std::make_shared<FakePinger>();
        MyInternetChecking::SetPinger(fake);
        engine.Headless()->SetFrameSeconds(0.125);
        checker = MyInternetChecking::Instance();
        checker->SetDNSAddresses({"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"},
                                 {"127.0.1.1", "127.0.1.2", "127.0.1.3"});
        engine.Step();  // the periodic routine starts
    }
    // The pinger is set on the class, not on an object of this fixture, so it must be taken out
    // again or later tests would still use the fake.
    void TearDown() override { MyInternetChecking::SetPinger(nullptr); }
    std::shared_ptr<FakePinger> fake;
    platform::Engine engine;
    MyInternetChecking* checker = nullptr;
};

TEST_F(ConnectivityTest, IdleUntilAFrequencyIsSet) {
    engine.RunFrames(20);
    EXPECT_TRUE(fake->pinged.empty());
    EXPECT_FALSE(checker->IsConnecting());
    // Zero is raised to the least interval of 0.025 seconds; it does not switch checking off.
    checker->SetFrequency(0);
    EXPECT_FLOAT_EQ(checker->CheckingTime(), 0.025f);
}

TEST_F(ConnectivityTest, FrequencyOutsideTheRangeIsTheLeast) {
    // NaN compares false with every number, so a plain "less than the minimum" test would let it
    // through.
    for (float bad : {-3.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        checker->SetFrequency(bad);
        EXPECT_FLOAT_EQ(checker->CheckingTime(), 0.025f) << bad;
    }
    // Checked at the least interval: the pings keep coming.
    fake->answers["127.0.0.1"] = 5;
    checker->SetFrequency(std::numeric_limits<float>::quiet_NaN());
    // Four frames are half a second. The interval is shorter than a frame, so pings are limited by
    // the frame rate and at least three fit.
    engine.RunFrames(4);
    EXPECT_GE(fake->pinged.size(), 3u);
    EXPECT_TRUE(checker->IsConnecting());
}

TEST_F(ConnectivityTest, FirstResultCallbackOnceAndFirstPublicServer) {
    fake->answers["127.0.0.1"] = 20;
    std::vector<bool> results;
    checker->SetFrequency(10, [&](bool ok) { results.push_back(ok); });
    engine.RunFrames(10);
    ASSERT_FALSE(fake->pinged.empty());
    EXPECT_EQ(fake->pinged[0], "127.0.0.1");
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(checker->IsConnecting());
    // Another 12.5 seconds covers at least one more 10 second interval, yet the callback is not
    // called again.
    engine.RunFrames(100);
    EXPECT_EQ(results.size(), 1u);
    fake->reachable = false;
    // No frame runs in between, so the loss of the network shows in the query at once, in spite of
    // the earlier success.
    EXPECT_FALSE(checker->IsConnecting());
}

// A negative time finishes the ping as failed at once, so the spacing seen here comes from the
// retry delay and not from time-outs. The order is public 1, regional 1, public 2, and the
// time-out rises to 1.25 after one failure and stops at 3.
TEST_F(ConnectivityTest, FailuresAlternateListsAndGrowTheTimeOut) {
    for (const char* a : {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.1.1", "127.0.1.2", "127.0.1.3"})
        fake->answers[a] = -1;
    checker->SetFrequency(10);
    engine.RunFrames(2);
    ASSERT_EQ(fake->pinged.size(), 1u);
    EXPECT_FALSE(checker->IsGlobalCheck());
    EXPECT_FLOAT_EQ(checker->PingTimeout(), 1.25f);
    // The next ping comes after a tenth of the interval, to the first regional server.
    engine.RunFrames(9);
    ASSERT_EQ(fake->pinged.size(), 2u);
    EXPECT_EQ(fake->pinged[1], "127.0.1.1");
    engine.RunFrames(80);
    EXPECT_GE(fake->pinged.size(), 8u);
    EXPECT_FLOAT_EQ(checker->PingTimeout(), 3.0f);
    EXPECT_EQ(fake->pinged[2], "127.0.0.2");
}

TEST_F(ConnectivityTest, UnansweredPingTimesOut) {
    checker->SetFrequency(10);
    double start = engine.GameTime();
    // No address has an answer, so the growth of the time-out is the sign that the first ping was
    // given up. The tolerance of 0.3 seconds allows for about two frames.
    engine.RunUntil([&] { return checker->PingTimeout() > 1.0f; }, 100);
    EXPECT_NEAR(engine.GameTime() - start, 1.0, 0.3);
    EXPECT_FALSE(checker->IsConnecting());
}

TEST_F(ConnectivityTest, OneOffCheck) {
    checker->CheckConnection(nullptr);
    std::vector<bool> results;
    fake->reachable = false;
    checker->CheckConnection([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, std::vector<bool>{false});  // at once
    fake->reachable = true;
    fake->answers["127.0.0.3"] = 5;
    checker->CheckConnection([&](bool ok) { results.push_back(ok); });
    // Just one public server answers. The check still succeeds without a frame, so pending pings
    // to other servers do not hold it back.
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(fake->pinged.front(), "127.0.1.1");  // regional servers first
    checker->CheckConnection([&](bool ok) { results.push_back(ok); }, 0.0f);
    EXPECT_EQ(results.back(), false);
    fake->answers.clear();
    checker->CheckConnection([&](bool ok) { results.push_back(ok); }, 1.0f);
    // Twelve frames are 1.5 seconds, enough to pass the 1 second time-out with no server
    // answering.
    engine.RunFrames(12);
    EXPECT_EQ(results.size(), 4u);
    EXPECT_EQ(results.back(), false);
}

TEST_F(ConnectivityTest, FreshOneOffSuccessOutweighsOneFailedPing) {
    fake->answers["127.0.1.1"] = 5;
    bool oneOff = false;
    checker->CheckConnection([&](bool ok) { oneOff = ok; });
    EXPECT_TRUE(oneOff);
    fake->answers.clear();
    // The first public server now fails, but the success recorded just before still makes the
    // first periodic result true.
    fake->answers["127.0.0.1"] = -1;
    std::vector<bool> periodic;
    checker->SetFrequency(10, [&](bool ok) { periodic.push_back(ok); });
    engine.RunFrames(3);
    EXPECT_EQ(periodic, std::vector<bool>{true});
}

TEST(SocketPingerTest, NamesAreRefusedAndLoopbackFinishes) {
    MySocketPinger pinger;
    auto byName = pinger.Ping("localhost");
    EXPECT_TRUE(byName->IsDone());
    EXPECT_LT(byName->Time(), 0);
    // Text after a valid address refuses the whole string; the leading address is not pinged on
    // its own.
    auto injected = pinger.Ping("127.0.0.1; rm -rf /");
    EXPECT_TRUE(injected->IsDone());
    EXPECT_LT(injected->Time(), 0);
    // Loopback only, never a packet off the machine: either the system refuses
    // the ping socket (done at once, no time) or loopback answers at once.
    auto loop = pinger.Ping("127.0.0.1");
    // Waits about 2 seconds at most, in steps of a millisecond, so a lost answer fails the test
    // and does not hang it.
    for (int i = 0; i < 2000 && !loop->IsDone(); ++i) usleep(1000);
    EXPECT_TRUE(loop->IsDone());
    EXPECT_GE(loop->Time(), -1);
    EXPECT_LT(loop->Time(), 2000);
    EXPECT_TRUE(loop->IsDone());  // stays done
}

}  // namespace
