// Web downloads: an asynchronous GET whose answer (status, bytes, error) is
// delivered on the main thread at the start of a later frame.
//
// Only https addresses are fetched, and http to the loopback host
// (127.0.0.0/8, localhost, [::1]) for local servers and tests; any other
// address is refused with an error answer and no traffic. Redirects may only
// lead to https. The default client uses libcurl on a worker thread; tests
// install a FakeWebClient with canned answers.
//
//   platform::WebRequest::Get(url, [](const platform::WebResponse& r) {
//       if (r.error.empty()) Use(r.bytes);
//   });
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct WebResponse {
    long status = 0;                  // HTTP status, 0 when no answer came
    std::vector<std::uint8_t> bytes;  // the body
    std::string error;                // empty on success (a 2xx answer)
};

using WebCallback = std::function<void(const WebResponse&)>;

class WebClient {
public:
    virtual ~WebClient() = default;
    // Starts the request; `onDone` runs once, on the main thread, in a later frame.
    virtual void Get(const std::string& url, WebCallback onDone) = 0;
};

// libcurl on a worker thread of the current engine. Every request has an
// overall deadline (a server that answers a byte at a time still ends in an
// error), and the engine's shutdown aborts the transfers still running
// instead of waiting for them.
class CurlWebClient final : public WebClient {
public:
    // Bodies larger than this fail with an error.
    static constexpr std::size_t kMaxBodyBytes = 64u << 20;
    static constexpr double kDefaultDeadlineSeconds = 60.0;
    explicit CurlWebClient(double deadlineSeconds = kDefaultDeadlineSeconds) : deadlineSeconds_(deadlineSeconds) {}
    void Get(const std::string& url, WebCallback onDone) override;

private:
    double deadlineSeconds_;
};

// Canned answers by address; unknown addresses answer 404. Answers arrive in
// the next frame, like a quick network.
class FakeWebClient final : public WebClient {
public:
    void Set(const std::string& url, WebResponse response) { responses_[url] = std::move(response); }
    void SetBody(const std::string& url, const std::vector<std::uint8_t>& bytes);
    void SetBody(const std::string& url, const std::string& text);
    void SetError(const std::string& url, const std::string& error, long status = 0);
    void Get(const std::string& url, WebCallback onDone) override;

    const std::vector<std::string>& Requests() const { return requests_; }
    int RequestCount(const std::string& url) const;

private:
    std::map<std::string, WebResponse> responses_;
    std::vector<std::string> requests_;
};

class WebRequest {
public:
    // The checked GET through the installed client (libcurl unless set).
    static void Get(const std::string& url, WebCallback onDone);
    static void SetClient(std::shared_ptr<WebClient> client);
    static std::shared_ptr<WebClient> Client();

    // Whether the address may be fetched; `why` receives the refusal.
    static bool IsAllowedAddress(const std::string& url, std::string* why = nullptr);
};

}  // namespace platform
