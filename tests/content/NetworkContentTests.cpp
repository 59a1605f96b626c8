/*
 * Tests the code that brings content in over the network. The address rule and the libcurl client
 * run against small servers on the loopback host; the picture downloader and the asset bundle
 * manager run against a fake client with prepared answers. Downloaded answers arrive while the
 * engine steps, so a test starts a request and then steps frames until its callback has run. The
 * web client, the bundle table and the list of loaded bundles are static, so tests and fixtures
 * put them back or empty them to keep one test from feeding the next.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "ContentFixture.h"
#include "content/AssetBundle.h"
#include "content/MyAssetBundleManager.h"
#include "content/MyImageDownloader.h"
#include "content/MyPictureDecoder.h"
#include "foundation/MyUtilitiesScene.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/WebRequest.h"
#include "tests/support/ExpectErrors.h"

namespace {

// Gives the bytes of a real PNG. The picture writer only writes to files, so the picture goes
// through a temporary folder that is removed again at once; the stream still open on it does not
// prevent that on POSIX.
std::vector<std::uint8_t> PngBytes(int w, int h) {
    auto dir = contenttest::TempFolder("png");
    contenttest::WritePicture(dir / "p.png", w, h);
    std::ifstream in(dir / "p.png", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    return bytes;
}

// ---- addresses and the libcurl client on the loopback host ----

TEST(WebRequestTest, OnlyHttpsAndLoopbackHttpAreFetched) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // HTTPS is allowed for any host and its scheme in any letter case. Plain HTTP is allowed only
    // for localhost, the 127 range and the IPv6 loopback. One refused case puts the loopback
    // digits in front of another domain, so the host must be judged whole and not by how it
    // begins. A user name in the address or a blank in the host refuses even HTTPS.
    const Case cases[] = {
        {"https://cdn.example.com/a.png", true},
        {"HTTPS://cdn.example.com", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.4.5.6/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:99/x", true},
        {"http://example.com/x", false},
        {"http://127.0.0.1.evil.com/x", false},
        {"http://10.0.0.1/x", false},
        {"ftp://example.com/x", false},
        {"file:///etc/passwd", false},
        {"https://user:pw@example.com/", false},
        {"https://exa mple.com/", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::WebRequest::IsAllowedAddress(c.url), c.allowed) << c.url;
}

TEST(WebRequestTest, RefusedAddressAnswersWithAnErrorAndNoTraffic) {
    platform::Engine engine;
    // The fake records what reaches it, which lets the test show below that the refusal came
    // before the client was asked.
    auto fake = std::make_shared<platform::FakeWebClient>();
    platform::WebRequest::SetClient(fake);
    // Empty until the callback runs, so "no answer yet" can be told from an answer that holds an
    // error.
    std::optional<platform::WebResponse> got;
    platform::WebRequest::Get("http://example.com/a", [&](const platform::WebResponse& r) { got = r; });
    EXPECT_FALSE(got.has_value());  // answers come in a later frame
    engine.Step();
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->error.empty());
    EXPECT_TRUE(fake->Requests().empty());
    platform::WebRequest::SetClient(nullptr);
}

// A listening socket on 127.0.0.1 with a port of the system's choice.
int ListenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The choice is read
    // back with getsockname after the bind and handed out in host byte order.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::listen(fd, 1);
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    // The caller owns the descriptor and has to close it.
    return fd;
}

// The first connection with its request read, or -1 when none came within 5 s.
int AcceptAndReadRequest(int fd) {
    pollfd p{fd, POLLIN, 0};
    // The wait is bounded so that a client that never connects cannot block the server thread, and
    // with it the join in the server's destructor, for good.
    if (::poll(&p, 1, 5000) <= 0) return -1;
    int c = ::accept(fd, nullptr, nullptr);
    if (c < 0) return -1;
    char buf[4096];
    pollfd q{c, POLLIN, 0};
    // The request's content does not matter, but it is read before the answer: closing a socket
    // with unread input can reset the connection and lose what was sent.
    if (::poll(&q, 1, 5000) > 0) (void)::recv(c, buf, sizeof(buf), 0);
    return c;
}

// One-connection HTTP server on 127.0.0.1 for the real client.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string response) : response_(std::move(response)) {
        // Listening starts before the thread does, so the port is known when the constructor
        // returns. A client may connect at once, since the system queues the connection until the
        // thread accepts it.
        fd_ = ListenOnLoopback(port_);
        // The thread uses this object's members through `this`, so the server has to stay where it
        // is until the thread is joined.
        thread_ = std::thread([this] {
            int c = AcceptAndReadRequest(fd_);
            if (c < 0) return;
            (void)::send(c, response_.data(), response_.size(), MSG_NOSIGNAL);
            ::close(c);
        });
    }
    ~LoopbackServer() {
        // Joined before the descriptor is closed, because the thread may still be waiting on it.
        // If no client ever came, this takes up to 5 seconds.
        thread_.join();
        ::close(fd_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    std::string response_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

TEST(WebRequestTest, CurlClientFetchesFromTheLoopbackHost) {
    struct Case {
        std::string response;
        long status;
        bool ok;
        std::string body;
    };
    // A 404 is still a complete exchange: its status reaches the caller, and the error text is set
    // as well.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello", 200, true, "hello"},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", 404, false, ""},
    };
    for (const auto& c : cases) {
        platform::Engine engine;
        // Passing nullptr selects the default client, the real one, in place of a fake left by
        // another test.
        platform::WebRequest::SetClient(nullptr);
        LoopbackServer server(c.response);
        std::optional<platform::WebResponse> got;
        platform::WebRequest::Get(server.Url("/file"), [&](const platform::WebResponse& r) { got = r; });
        // The transfer runs in real time, so the loop sleeps between frames: 500 rounds of 10 ms
        // allow about 5 seconds, and it ends as soon as the answer is in.
        for (int i = 0; i < 500 && !got; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            engine.Step();
        }
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->status, c.status);
        EXPECT_EQ(got->error.empty(), c.ok) << got->error;
        EXPECT_EQ(std::string(got->bytes.begin(), got->bytes.end()), c.body);
    }
}

// A loopback server that sends a header and then one byte every 50 ms for up
// to 20 s, fast enough for no stall rule to end it. It records whether the
// client hung up before it was done.
class TrickleServer {
public:
    TrickleServer() {
        fd_ = ListenOnLoopback(port_);
        thread_ = std::thread([this] {
            int c = AcceptAndReadRequest(fd_);
            if (c < 0) return;
            char buf[64];
            // The header promises 100,000 bytes but at most 400 follow, so the client can never
            // see the body as complete.
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
            (void)::send(c, head.data(), head.size(), MSG_NOSIGNAL);
            // 400 rounds of 50 ms make the 20 seconds.
            for (int i = 0; i < 400; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // MSG_NOSIGNAL turns a write to a closed connection into an error return; without
                // it the SIGPIPE signal would end the whole test program.
                if (::send(c, "x", 1, MSG_NOSIGNAL) < 0) {
                    clientHungUp_ = true;
                    break;
                }
                pollfd r{c, POLLIN, 0};  // a closed connection reads as 0 bytes
                // Both calls return at once, so looking for a hang-up does not slow the trickle. A
                // result of 0 is the peer's orderly close, which a send alone may notice only
                // later.
                if (::poll(&r, 1, 0) > 0 && ::recv(c, buf, sizeof(buf), MSG_DONTWAIT) == 0) {
                    clientHungUp_ = true;
                    break;
                }
            }
            ::close(c);
        });
    }
    ~TrickleServer() {
        // ClientHungUp may have joined the thread already, and joining a thread twice throws.
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }
    // Waits for the server's end; whether the client hung up first.
    bool ClientHungUp() {
        // The flag is final only when the thread has ended. This can block for up to 20 seconds
        // when the client stays connected.
        if (thread_.joinable()) thread_.join();
        return clientHungUp_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> clientHungUp_{false};
    std::thread thread_;
};

TEST(WebRequestTest, ARequestEndsByItsDeadlineHoweverTheServerTrickles) {
    platform::Engine engine;
    // A client with a deadline of half a second, far below the server's 20 seconds.
    platform::WebRequest::SetClient(std::make_shared<platform::CurlWebClient>(0.5));
    TrickleServer server;
    std::optional<platform::WebResponse> got;
    platform::WebRequest::Get(server.Url(), [&](const platform::WebResponse& r) { got = r; });
    for (int i = 0; i < 500 && !got; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        engine.Step();
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->error.empty());
    // About ten bytes can arrive within half a second at this pace; a request that ran out of time
    // hands over none of them.
    EXPECT_TRUE(got->bytes.empty());
    EXPECT_TRUE(server.ClientHungUp());
    platform::WebRequest::SetClient(nullptr);
}

TEST(WebRequestTest, EngineShutdownAbortsATransferInsteadOfWaiting) {
    platform::WebRequest::SetClient(nullptr);  // the default client and its long deadline
    // Server and flag are declared outside the engine's block: the server has to outlast the
    // shutdown to observe it, and the callback refers to the flag.
    TrickleServer server;
    bool answered = false;
    {
        platform::Engine engine;
        platform::WebRequest::Get(server.Url(), [&](const platform::WebResponse&) { answered = true; });
        // 20 rounds of 10 ms, about 200 ms, give the client time to connect and receive its first
        // bytes.
        for (int i = 0; i < 20; ++i) {  // the transfer is under way
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            engine.Step();
        }
    }  // shutdown: the transfer is aborted, its answer dropped
    EXPECT_FALSE(answered);
    // Had the shutdown waited for the transfer, the server would have sent all its bytes and this
    // would be false.
    EXPECT_TRUE(server.ClientHungUp());  // before the server's 20 s were over
}

// ---- image downloader ----

class ImageDownloaderTest : public ::testing::Test {
protected:
    // One address gives a picture, one a body that cannot be decoded and one a 404. The picture is
    // 6 by 3, so exchanged width and height would be noticed.
    void SetUp() override {
        fake = std::make_shared<platform::FakeWebClient>();
        platform::WebRequest::SetClient(fake);
        fake->SetBody(kUrl, PngBytes(6, 3));
        fake->SetBody(kBad, std::string("not a picture"));
        fake->SetError(kMissing, "HTTP 404", 404);
    }
    void TearDown() override { platform::WebRequest::SetClient(nullptr); }
    static constexpr const char* kUrl = "https://img.example.com/a.png";
    static constexpr const char* kBad = "https://img.example.com/bad.png";
    static constexpr const char* kMissing = "https://img.example.com/missing.png";
    platform::Engine engine;
    std::shared_ptr<platform::FakeWebClient> fake;
};

TEST_F(ImageDownloaderTest, UnusableRequestsFailAtOnce) {
    auto* d = MyImageDownloader::Instance();
    EXPECT_EQ(d->GetGameObject()->Name(), "MyImageDownloader");
    std::vector<std::string> errors;
    auto onError = [&](const std::string& u) { errors.push_back(u); };
    d->LoadSprite("", 0, nullptr, onError);
    d->LoadImage(nullptr, kUrl, 0, nullptr, onError);
    d->LoadRawImage(nullptr, kUrl, 0, nullptr, onError);
    // No frame has been stepped, so the callbacks ran inside the calls, in call order. Each gets
    // the address it was called with, the empty one included.
    EXPECT_EQ(errors, (std::vector<std::string>{"", kUrl, kUrl}));
    EXPECT_TRUE(fake->Requests().empty());
}

TEST_F(ImageDownloaderTest, SpritesAreMadeCachedAndSharedWithImages) {
    auto* d = MyImageDownloader::Instance();
    MyImageDownloader::SpritePtr sprite;
    d->LoadSprite(kUrl, 0, [&](const std::string&, MyImageDownloader::SpritePtr s) { sprite = s; });
    ASSERT_TRUE(engine.RunUntil([&] { return sprite != nullptr; }, 10));
    EXPECT_EQ(sprite->rect.width, 6.0f);
    EXPECT_EQ(sprite->rect.height, 3.0f);
    EXPECT_EQ(sprite->pivot.x, 0.0f);
    EXPECT_EQ(sprite->pivot.y, 0.0f);

    auto* image = platform::GameObject::Create("Img")->AddComponent<platform::Image>();
    // Switched off first, so finding it enabled afterwards shows that LoadImage did it.
    image->SetEnabled(false);
    bool ok = false;
    d->LoadImage(image, kUrl, 0, [&](const std::string&) { ok = true; });
    EXPECT_TRUE(ok);  // cached: inside the call
    EXPECT_TRUE(image->Enabled());
    // The same sprite object is shared, not a second one decoded from the same bytes.
    EXPECT_EQ(image->GetSprite(), sprite);
    EXPECT_EQ(fake->RequestCount(kUrl), 1);

    // The texture cache is apart: a raw image downloads again.
    auto* raw = platform::GameObject::Create("Raw")->AddComponent<platform::RawImage>();
    bool rawOk = false;
    d->LoadRawImage(raw, kUrl, 0, [&](const std::string&) { rawOk = true; });
    EXPECT_FALSE(raw->Enabled());  // nothing shown while waiting
    ASSERT_TRUE(engine.RunUntil([&] { return rawOk; }, 10));
    EXPECT_TRUE(raw->Enabled());
    EXPECT_EQ(raw->GetTexture()->width, 6);
    // One request was for the sprite and one for the texture.
    EXPECT_EQ(fake->RequestCount(kUrl), 2);

    d->Clear();
    // Reset so that the wait below ends only with a newly delivered sprite. The third request then
    // proves that Clear emptied the cache.
    sprite = nullptr;
    d->LoadSprite(kUrl, 0, [&](const std::string&, MyImageDownloader::SpritePtr s) { sprite = s; });
    ASSERT_TRUE(engine.RunUntil([&] { return sprite != nullptr; }, 10));
    EXPECT_EQ(fake->RequestCount(kUrl), 3);
}

TEST_F(ImageDownloaderTest, FailedDownloadsLeaveTheImageOffAndCacheNothing) {
    auto* d = MyImageDownloader::Instance();
    // The first address fails in the download and the second only when its bytes are decoded; both
    // must end in the same error callback.
    for (const char* url : {kMissing, kBad}) {
        SCOPED_TRACE(url);
        auto* image = platform::GameObject::Create("Img")->AddComponent<platform::Image>();
        std::string failed;
        d->LoadImage(image, url, 0, nullptr, [&](const std::string& u) { failed = u; });
        EXPECT_FALSE(image->Enabled());
        ASSERT_TRUE(engine.RunUntil([&] { return !failed.empty(); }, 10));
        EXPECT_EQ(failed, url);
        EXPECT_FALSE(image->Enabled());
    }
    EXPECT_EQ(d->CachedSpriteCount(), 0u);
}

TEST_F(ImageDownloaderTest, DelayedDownloadStartsAfterGameSeconds) {
    auto* d = MyImageDownloader::Instance();
    d->LoadSprite(kUrl, 2.0f);
    engine.RunFrames(60);  // one second
    EXPECT_EQ(fake->RequestCount(kUrl), 0);
    // 60 and 62 frames make 122: the two seconds of delay at 60 frames a second plus two spare
    // frames.
    engine.RunFrames(62);
    EXPECT_EQ(fake->RequestCount(kUrl), 1);
}

TEST_F(ImageDownloaderTest, CachesKeepTheRecentlyUsedWithinTheirCaps) {
    auto* d = MyImageDownloader::Instance();
    const auto picture = PngBytes(4, 4);
    auto url = [](std::size_t i) { return "https://img.example.com/p" + std::to_string(i) + ".png"; };
    // Eight more than the cache holds, so exactly eight have to be dropped.
    const std::size_t n = MyImageDownloader::MAX_CACHED_PICTURES + 8;
    for (std::size_t i = 0; i < n; ++i) fake->SetBody(url(i), picture);
    int loaded = 0;
    // Loaded one after the other, waiting each time, so that the order of use is the order of the
    // indices.
    for (std::size_t i = 0; i < n; ++i) {
        d->LoadSprite(url(i), 0, [&](const std::string&, MyImageDownloader::SpritePtr) { ++loaded; });
        ASSERT_TRUE(engine.RunUntil([&] { return loaded == static_cast<int>(i) + 1; }, 10));
        // By now pictures 0 to 20 are loaded. The test needs a cap of at least 21, or picture 0
        // would already be gone. Touched here, it ranks after 20, so the eight dropped later are 1
        // to 8.
        if (i == 20) d->LoadSprite(url(0));  // the first is used again: it stays
    }
    EXPECT_EQ(d->CachedSpriteCount(), MyImageDownloader::MAX_CACHED_PICTURES);
    // Tells whether a picture was cached: only then does the callback run inside the LoadSprite
    // call.
    auto requestsFor = [&](std::size_t i) {
        bool atOnce = false;
        d->LoadSprite(url(i), 0, [&](const std::string&, MyImageDownloader::SpritePtr) { atOnce = true; });
        // Copied before any frame is stepped, because a download's callback would set the flag as
        // well.
        const bool cached = atOnce;
        // Lets a download that was started finish here, while the flag its callback refers to
        // still exists.
        engine.RunFrames(3);
        return cached;
    };
    // The two cached pictures are asked for first. Asking for picture 1 fetches it again and
    // pushes another one out.
    EXPECT_TRUE(requestsFor(0));       // recently used
    EXPECT_TRUE(requestsFor(n - 1));   // the newest
    EXPECT_FALSE(requestsFor(1));      // among the oldest: dropped, fetched again
    EXPECT_LE(d->CachedSpriteCount(), MyImageDownloader::MAX_CACHED_PICTURES);
}

TEST(PictureDecoderTest, DecodedPixelsAreCappedByMemory) {
    struct Case {
        std::uint64_t w, h;
        bool ok;
    };
    // At four bytes a pixel, 2048 x 2048, 4096 x 1024 and 8192 x 512 each come to exactly 16 MiB,
    // the largest size accepted; one more row in 8192 x 513 is too much. A side is limited to 8192
    // on its own, so 8193 x 1 fails despite its few pixels, and a zero side fails too.
    const Case cases[] = {{2048, 2048, true}, {4096, 1024, true}, {8192, 512, true}, {8192, 513, false},
                          {4096, 4096, false}, {8192, 8192, false}, {1, 8192, true}, {8193, 1, false},
                          {0, 10, false}};
    for (const auto& c : cases) EXPECT_EQ(MyPictureDecoder::IsDecodable(c.w, c.h), c.ok) << c.w << "x" << c.h;
    // A real picture over the budget (8192 x 520, 17 MiB decoded) gives nothing; a small one decodes.
    EXPECT_EQ(MyPictureDecoder::DecodeTexture(PngBytes(8192, 520)), nullptr);
    auto small = MyPictureDecoder::DecodeTexture(PngBytes(8, 2));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->rgba.size(), 8u * 2u * 4u);
}

// ---- asset bundles ----

class AssetBundleTest : public ::testing::Test {
protected:
    // Points the bundle cache at an empty folder, then clears the manager's table and the cache's
    // list of loaded bundles. Both are static and could otherwise answer from an earlier test
    // without any request.
    void SetUp() override {
        folder = contenttest::TempFolder("bundles");
        MyUtilities::SetPersistentDataPath(folder.string());
        fake = std::make_shared<platform::FakeWebClient>();
        platform::WebRequest::SetClient(fake);
        MyAssetBundleManager::UnloadAll(true);
        AssetBundleCache::_ForgetLoaded();
    }
    // The bundles are dropped before the folder they were stored in is removed.
    void TearDown() override {
        MyAssetBundleManager::UnloadAll(true);
        AssetBundleCache::_ForgetLoaded();
        platform::WebRequest::SetClient(nullptr);
        std::filesystem::remove_all(folder);
    }
    // Publishes a version on the fake server.
    void Publish(const std::string& url, int version, nlohmann::json entries, bool damageDigest = false) {
        // The digest and size are taken from the very bytes that are served, so the manifest
        // matches the body unless the digest is damaged on purpose.
        nlohmann::json bundle = {{"kind", "bundle"}, {"version", version}, {"entries", entries}};
        std::string body = bundle.dump();
        std::vector<std::uint8_t> bytes(body.begin(), body.end());
        std::string sha = AssetBundleCache::Sha256Hex(bytes);
        // Swaps the first hex digit for a different one: "a" becomes "b", anything else becomes
        // "a". The digest stays well formed and is simply wrong.
        if (damageDigest) sha[0] = sha[0] == 'a' ? 'b' : 'a';
        nlohmann::json manifest = {{"kind", "bundle-manifest"}, {"version", version}, {"size", bytes.size()},
                                   {"sha256", sha}};
        // Every version has a folder of its own under the bundle's address, for example core/5/
        // with manifest.json and bundle.json.
        std::string base = url + "/" + std::to_string(version) + "/";
        fake->SetBody(base + "manifest.json", manifest.dump());
        fake->SetBody(base + "bundle.json", bytes);
    }
    // One template, one text and one name that climbs out of its folder. Loading skips the last
    // with an error line, so a test that loads these entries has to expect or capture that error.
    static nlohmann::json Entries(const std::string& name) {
        return {{"Prefabs/Loading", {{"kind", "template"}, {"name", name}}},
                {"Configs/Texts", {{"kind", "text"}, {"text", "hello"}}},
                {"../escape", {{"kind", "text"}, {"text", "x"}}}};
    }
    // Starts a load and steps frames until its callback has run. Null can mean a failed load or
    // one that never completed; LoadAndWait tells the two apart.
    std::shared_ptr<AssetBundle> LoadNow(const std::string& url, int version,
                                         MyAssetBundleManager::ECacheMode mode = MyAssetBundleManager::ECacheMode::Cache) {
        bool done = false;
        std::shared_ptr<AssetBundle> got;
        MyAssetBundleManager::Load(url, version, [&](std::shared_ptr<AssetBundle> b) {
            got = b;
            // A flag of its own ends the wait, since the bundle may well be null when the load
            // fails.
            done = true;
        }, mode);
        engine.RunUntil([&] { return done; }, 20);
        return got;
    }
    // Loads and steps frames until the completion runs (false when it never
    // does); `got` keeps a stand-in bundle unless the completion replaced it.
    bool LoadAndWait(const std::string& url, int version, std::shared_ptr<AssetBundle>& got) {
        got = std::make_shared<AssetBundle>("x", 0, nlohmann::json::object());
        bool called = false;
        MyAssetBundleManager::Load(url, version, [&](std::shared_ptr<AssetBundle> b) {
            called = true;
            got = b;
        });
        return engine.RunUntil([&] { return called; }, 20);
    }
    const std::string kUrl = "https://cdn.example.com/bundles/core";
    std::filesystem::path folder;
    platform::Engine engine;
    std::shared_ptr<platform::FakeWebClient> fake;
};

TEST_F(AssetBundleTest, LoadsVerifiesAndReadsEntries) {
    platform::LogCapture log;
    Publish(kUrl, 5, Entries("Loading5"));
    auto b = LoadNow(kUrl, 5);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->LoadTemplate("Prefabs/Loading")->Instantiate(nullptr)->Name(), "Loading5(Clone)");
    EXPECT_EQ(b->LoadText("Configs/Texts")->text, "hello");
    EXPECT_EQ(b->LoadTemplate("Configs/Texts"), nullptr);  // another kind
    EXPECT_FALSE(b->Contains("../escape"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Skipped the entry \"../escape\""));
    EXPECT_EQ(MyAssetBundleManager::Get(kUrl, 5), b);
    // A loaded version 5 does not satisfy a request for 6, whereas the request for 3 below is
    // content with it.
    EXPECT_EQ(MyAssetBundleManager::Get(kUrl, 6), nullptr);

    // An older version is served from the table at once; a newer one is fetched.
    bool atOnce = false;
    MyAssetBundleManager::Load(kUrl, 3, [&](std::shared_ptr<AssetBundle> x) { atOnce = x == b; });
    EXPECT_TRUE(atOnce);
    Publish(kUrl, 6, Entries("Loading6"));
    auto b6 = LoadNow(kUrl, 6);
    ASSERT_NE(b6, nullptr);
    // The table keeps one entry for an address; the newer version has replaced version 5.
    EXPECT_EQ(MyAssetBundleManager::Entry(kUrl)->Version, 6);
    EXPECT_EQ(MyAssetBundleManager::Get(kUrl, 6), b6);
}

TEST_F(AssetBundleTest, StoredCopyServesOfflineAndIsCheckedAgain) {
    qmtest::ExpectErrors escape("Skipped the entry \"../escape\"");
    Publish(kUrl, 2, Entries("Stored"));
    ASSERT_NE(LoadNow(kUrl, 2), nullptr);
    // Together with the next line this imitates a restart: nothing is left in memory and only the
    // copy on disk remains.
    MyAssetBundleManager::UnloadAll(true);
    AssetBundleCache::_ForgetLoaded();
    // This client has no prepared answers, so a load that succeeds must have come from the disk.
    platform::WebRequest::SetClient(std::make_shared<platform::FakeWebClient>());  // offline
    auto b = LoadNow(kUrl, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->LoadTemplate("Prefabs/Loading")->Instantiate(nullptr)->Name(), "Stored(Clone)");

    // A damaged stored copy is dropped and fetched again.
    std::filesystem::path stored = std::filesystem::path(AssetBundleCache::FolderOf(kUrl)) / "2.bundle";
    // The replacement is a well-formed bundle document without entries. Only the check against the
    // stored size and digest can tell that it is not the copy that was saved.
    contenttest::WriteText(stored, "{\"kind\":\"bundle\",\"version\":2,\"entries\":{}}");
    MyAssetBundleManager::UnloadAll(true);
    AssetBundleCache::_ForgetLoaded();
    platform::WebRequest::SetClient(fake);
    platform::LogCapture log;
    auto again = LoadNow(kUrl, 2);
    ASSERT_NE(again, nullptr);
    // The damaged copy had no entries, so finding this one shows that the bundle came from the
    // server.
    EXPECT_TRUE(again->Contains("Prefabs/Loading"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "is damaged; it is fetched again"));
}

TEST_F(AssetBundleTest, FailuresAreLoggedAndNothingIsKept) {
    struct Case {
        const char* name;
        bool publish;
        bool damageDigest;
    };
    // The first case has nothing at its address. The second serves a good body with a digest that
    // does not match it.
    const Case cases[] = {{"not published", false, false}, {"digest mismatch", true, true}};
    int version = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.publish) Publish(kUrl, version, Entries("X"), c.damageDigest);
        platform::LogCapture log;
        std::shared_ptr<AssetBundle> got;
        ASSERT_TRUE(LoadAndWait(kUrl, version, got));
        EXPECT_EQ(got, nullptr);
        EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                                 "[MyAssetBundleManager] _DoLoadAssetBundle(): Could not load asset bundle url=\"" +
                                     kUrl + "\" - version=\"" + std::to_string(version) + "\""));
        // A failed load leaves neither an entry in the table nor a file on disk, so a later
        // request cannot pick up the bad bundle.
        EXPECT_EQ(MyAssetBundleManager::Entry(kUrl), nullptr);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(AssetBundleCache::FolderOf(kUrl)) /
                                             (std::to_string(version) + ".bundle")));
        // A new version for each case, so that none meets the address or file name of the one
        // before.
        ++version;
    }
}

// Damaged documents on the server or in the cache: every request completes
// (with no bundle and an error line) and a damaged stored copy is fetched again.
TEST_F(AssetBundleTest, DamagedDocumentsCompleteEveryRequestWithAnError) {
    struct Case {
        const char* what;
        std::string manifest;  // empty: a good one for the body
        std::string body;
        const char* error;
    };
    // A minimal valid body, used where only the manifest is at fault.
    auto good = [](int version) {
        return nlohmann::json{{"kind", "bundle"}, {"version", version}, {"entries", nlohmann::json::object()}}.dump();
    };
    // Puts 100,000 nested lists into one entry. Reading or freeing such a document recursively
    // could exhaust the stack, so the load has to stop on depth. The three closing braces end the
    // entry, the entries and the bundle.
    std::string deep = R"({"kind":"bundle","version":3,"entries":{"Prefabs/Deep":{"kind":"template","children":)";
    for (int i = 0; i < 100000; ++i) deep += '[';
    for (int i = 0; i < 100000; ++i) deep += ']';
    deep += "}}}";
    // The cases are tied to their position: the loop counts versions from 1, and the documents
    // carry that number themselves. Moving or inserting a case means renumbering them.
    const Case cases[] = {
        {"a manifest whose kind is a number", R"({"kind":7,"version":1,"size":1,"sha256":"x"})", good(1),
         "the manifest is damaged"},
        {"a manifest whose size is a text", R"({"kind":"bundle-manifest","version":2,"size":"9","sha256":"x"})", good(2),
         "the manifest is damaged"},
        {"a body 100,000 levels deep", "", deep, "the bundle nests deeper than 256 levels"},
        {"a body whose kind is a number", "", R"({"kind":7,"version":4,"entries":{}})",
         "the bundle is not a bundle document"},
        {"a body whose version is a text", "", R"({"kind":"bundle","version":"5","entries":{}})",
         "the bundle's version does not match"},
    };
    int version = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = kUrl + "/" + std::to_string(version) + "/";
        std::vector<std::uint8_t> body(c.body.begin(), c.body.end());
        fake->SetBody(base + "bundle.json", body);
        // Where the body is the subject, the manifest is built with its true size and digest. The
        // body then passes those checks and is refused for its own content.
        fake->SetBody(base + "manifest.json",
                      !c.manifest.empty() ? c.manifest
                                          : nlohmann::json{{"kind", "bundle-manifest"}, {"version", version},
                                                           {"size", body.size()},
                                                           {"sha256", AssetBundleCache::Sha256Hex(body)}}
                                                .dump());
        platform::LogCapture log;
        std::shared_ptr<AssetBundle> got;
        ASSERT_TRUE(LoadAndWait(kUrl, version, got));
        EXPECT_EQ(got, nullptr);
        EXPECT_TRUE(log.Contains(platform::LogLevel::Error, c.error));
        ++version;
    }
}

TEST_F(AssetBundleTest, EntriesOfTheWrongShapeReadAsMissing) {
    // Three entries have a kind or text of the wrong JSON type and the fourth is good. The bad
    // ones must not keep the bundle as a whole from loading.
    Publish(kUrl, 1, {{"Prefabs/A", {{"kind", 7}}},
                      {"Configs/B", {{"kind", nlohmann::json::array()}}},
                      {"Texts/C", {{"kind", "text"}, {"text", 3}}},
                      {"Texts/D", {{"kind", "text"}, {"text", "fine"}}}});
    auto b = LoadNow(kUrl, 1);
    ASSERT_NE(b, nullptr);
    for (const char* name : {"Prefabs/A", "Configs/B", "Texts/C"}) {
        SCOPED_TRACE(name);
        // Each reader is tried on each bad entry, and all of them must answer null instead of
        // throwing on the unexpected type.
        EXPECT_EQ(b->LoadTemplate(name), nullptr);
        EXPECT_EQ(b->LoadConfig(name), nullptr);
        EXPECT_EQ(b->LoadText(name), nullptr);
    }
    EXPECT_EQ(b->LoadText("Texts/D")->text, "fine");
}

TEST_F(AssetBundleTest, ADamagedStoredDescriptionIsDroppedAndFetchedAgain) {
    qmtest::AllowErrors escape("Skipped the entry \"../escape\"");
    Publish(kUrl, 2, Entries("Stored"));
    ASSERT_NE(LoadNow(kUrl, 2), nullptr);
    // This is the cache's folder for the address and hides the fixture's member of the same name,
    // which is the root above it.
    const std::filesystem::path folder = AssetBundleCache::FolderOf(kUrl);
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"a numeric kind", [&] { contenttest::WriteText(folder / "2.meta", R"({"kind":7,"version":2})"); }},
        {"a folder in place of the description", [&] {
             // The file has to go first, as a folder cannot be created over an existing file.
             std::filesystem::remove(folder / "2.meta");
             std::filesystem::create_directories(folder / "2.meta");
         }},
        {"a body that is no bundle", [&] {
             // The description written below matches this body in size and digest, so only the
             // number in place of the entries gives it away.
             const std::string body = R"({"kind":"bundle","version":2,"entries":7})";
             const std::vector<std::uint8_t> bytes(body.begin(), body.end());
             contenttest::WriteText(folder / "2.bundle", body);
             contenttest::WriteText(folder / "2.meta",
                                    nlohmann::json{{"kind", "bundle-manifest"}, {"version", 2}, {"size", bytes.size()},
                                                   {"sha256", AssetBundleCache::Sha256Hex(bytes)}}
                                        .dump());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The damage is done on disk first and then the memory is cleared, so the next load has to
        // read the damaged copy.
        c.damage();
        MyAssetBundleManager::UnloadAll(true);
        AssetBundleCache::_ForgetLoaded();
        // The fake's count keeps growing over the cases, so each one compares with its own
        // starting value.
        const int before = fake->RequestCount(kUrl + "/2/bundle.json");
        platform::LogCapture log;
        auto again = LoadNow(kUrl, 2);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->Contains("Prefabs/Loading"));
        EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "is damaged"));
        EXPECT_EQ(fake->RequestCount(kUrl + "/2/bundle.json"), before + 1);
        // Stored afresh: the next start reads it from the disk without a download.
        MyAssetBundleManager::UnloadAll(true);
        AssetBundleCache::_ForgetLoaded();
        // A load without a further request shows that the copy on disk was repaired. It is also
        // the intact copy from which the next case starts.
        ASSERT_NE(LoadNow(kUrl, 2), nullptr);
        EXPECT_EQ(fake->RequestCount(kUrl + "/2/bundle.json"), before + 1);
    }
}

TEST_F(AssetBundleTest, CacheModes) {
    qmtest::ExpectErrors escape("Skipped the entry \"../escape\"");
    using M = MyAssetBundleManager::ECacheMode;
    // None with a callback: handed over, no entry.
    Publish(kUrl, 1, Entries("A"));
    auto handed = LoadNow(kUrl, 1, M::None);
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(MyAssetBundleManager::Get(kUrl, 1), nullptr);

    // None without a callback: the fetched copy is unloaded at once.
    MyAssetBundleManager::Load(kUrl, 1, nullptr, M::None);
    // With no callback there is nothing to wait for, so a few frames give the load time to finish.
    engine.RunFrames(3);
    EXPECT_FALSE(handed->IsLoaded());  // the still loaded platform copy was the same bundle

    // A cached entry asked for with None is handed over and then forgotten by UnloadAll(false).
    auto kept = LoadNow(kUrl, 1, M::Cache);
    ASSERT_NE(kept, nullptr);
    // The bundle is already in the table at this version, so this request only changes the entry's
    // mode from Cache to None.
    LoadNow(kUrl, 1, M::None);
    EXPECT_EQ(MyAssetBundleManager::Entry(kUrl)->CacheMode, M::None);

    // Three bundles that are all loaded with Cache first and then get a different mode each, so
    // that they differ in nothing else when UnloadAll runs.
    const std::string urls[] = {kUrl + "/a", kUrl + "/b", kUrl + "/c"};
    const M modes[] = {M::None, M::Cache, M::UnremovableCache};
    for (int i = 0; i < 3; ++i) {
        Publish(urls[i], 1, Entries("E"));
        ASSERT_NE(LoadNow(urls[i], 1, M::Cache), nullptr);
        MyAssetBundleManager::Load(urls[i], 1, nullptr, modes[i]);  // fresh: only the mode changes
    }
    // With false, the entries with None and Cache go and the one with UnremovableCache stays.
    MyAssetBundleManager::UnloadAll(false);
    EXPECT_EQ(MyAssetBundleManager::Entry(kUrl), nullptr);
    EXPECT_EQ(MyAssetBundleManager::Entry(urls[0]), nullptr);
    EXPECT_EQ(MyAssetBundleManager::Entry(urls[1]), nullptr);
    ASSERT_NE(MyAssetBundleManager::Entry(urls[2]), nullptr);
    EXPECT_TRUE(kept->IsLoaded());  // forgotten, not unloaded

    // An address that was never loaded is accepted and changes nothing for the others.
    MyAssetBundleManager::Unload("https://never.example.com");
    // Held here because the entry is about to go; the pointer lets the test see that the bundle
    // itself was unloaded.
    auto last = MyAssetBundleManager::Get(urls[2], 1);
    // Named directly, even an entry with UnremovableCache is unloaded and removed; that mode only
    // protects it from UnloadAll(false).
    MyAssetBundleManager::Unload(urls[2]);
    EXPECT_FALSE(last->IsLoaded());
    EXPECT_EQ(MyAssetBundleManager::Entry(urls[2]), nullptr);
}

}  // namespace
