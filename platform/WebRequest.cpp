/*
 * Checks an address, fetches it and hands the answer back through the engine's dispatcher.
 * WebRequest::Get sends a refused address straight to DeliverLater and passes the others to the
 * installed client, which a mutex guards. The curl client blocks a worker thread for the transfer
 * and posts the result; the fake one looks up a canned answer and posts that. Either way the
 * callback does not run inside Get, and without a current engine it is dropped.
 */
#include "platform/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#include "platform/Engine.h"
#include "platform/Threads.h"

namespace platform {

namespace {

// Must be held whenever InstalledClient() is read or replaced.
std::mutex& ClientLock() {
    static std::mutex lock;
    return lock;
}
std::shared_ptr<WebClient>& InstalledClient() {
    static std::shared_ptr<WebClient> client;
    return client;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Expects a lower-case host without port, IPv6 in its brackets. Short forms such as 127.1 fail on
// the count of parts, and a name such as 127.0.0.1.test fails on its last part.
bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.a.b.c with decimal parts only.
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    std::size_t i = 0;
    // The bound includes host.size() so that a trailing dot yields an empty part and is refused.
    while (i <= host.size()) {
        std::size_t end = host.find('.', i);
        if (end == std::string::npos) end = host.size();
        std::string part = host.substr(i, end - i);
        // At most three digits reach stoi, so it can neither throw nor overflow.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit)) return false;
        if (std::stoi(part) > 255) return false;
        ++parts;
        i = end + 1;
    }
    return parts == 4;
}

// Used for answers known at once: posting them keeps the callback from running before the caller's
// Get has returned.
void DeliverLater(WebCallback onDone, WebResponse response) {
    if (!onDone) return;
    if (!Engine::HasCurrent()) return;
    Engine::Current().DispatcherShared()->Post(
        [onDone = std::move(onDone), response = std::move(response)] { onDone(response); });
}

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::vector<std::uint8_t>*>(user);
    std::size_t n = size * count;
    // Checked before the insert, so the body never grows past the limit; exactly kMaxBodyBytes
    // still fits. Returning fewer bytes than were offered makes libcurl fail the transfer.
    if (body->size() + n > CurlWebClient::kMaxBodyBytes) return 0;  // aborts the transfer
    body->insert(body->end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + n);
    return n;
}

// Called by libcurl during the transfer (about once a second at least):
// a non-zero answer aborts it.
int AbortWhenStopping(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

void CurlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool WebRequest::IsAllowedAddress(const std::string& url, std::string* why) {
    auto refuse = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return refuse("the address holds spaces or control characters");
    std::size_t colon = url.find("://");
    if (colon == std::string::npos) return refuse("the address has no scheme");
    std::string scheme = Lower(url.substr(0, colon));
    std::string rest = url.substr(colon + 3);
    // The authority ends at the first slash, question mark or hash, so an @ later in the path or
    // query is not taken for credentials.
    std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string::npos) return refuse("the address holds credentials");
    std::string host = authority;
    if (!host.empty() && host.front() == '[') {
        // "[::1]:8080" becomes "[::1]". Without a closing bracket npos + 1 wraps to 0, the host is
        // empty and the address is refused below.
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    host = Lower(host);
    if (host.empty()) return refuse("the address has no host");
    if (scheme == "https") return true;
    if (scheme == "http" && IsLoopbackHost(host)) return true;
    return refuse("only https addresses (and http to this machine) are fetched");
}

void WebRequest::SetClient(std::shared_ptr<WebClient> client) {
    std::lock_guard<std::mutex> lock(ClientLock());
    InstalledClient() = std::move(client);
}

std::shared_ptr<WebClient> WebRequest::Client() {
    std::lock_guard<std::mutex> lock(ClientLock());
    // Created on first use, and again after SetClient(nullptr). Callers get a shared pointer, so a
    // client replaced during a call lives until that call is done.
    if (!InstalledClient()) InstalledClient() = std::make_shared<CurlWebClient>();
    return InstalledClient();
}

void WebRequest::Get(const std::string& url, WebCallback onDone) {
    std::string why;
    if (!IsAllowedAddress(url, &why)) {
        WebResponse r;
        r.error = "Refused address: " + why;
        DeliverLater(std::move(onDone), std::move(r));
        return;
    }
    Client()->Get(url, std::move(onDone));
}

// ---- libcurl ----

void CurlWebClient::Get(const std::string& url, WebCallback onDone) {
    if (!Engine::HasCurrent()) return;
    CurlGlobalInit();
    // Dispatcher and stop flag are fetched on the calling thread and shared with the worker, which
    // then never has to ask for the current engine.
    auto dispatcher = Engine::Current().DispatcherShared();
    std::shared_ptr<const std::atomic<bool>> stop = Engine::Current().Workers().StopFlag();
    // At least 1 ms, because libcurl takes a timeout of 0 as no timeout at all.
    const long deadlineMs = static_cast<long>(std::max(1.0, deadlineSeconds_ * 1000.0));
    Engine::Current().Workers().Start("web-get", [url, onDone = std::move(onDone), dispatcher, stop,
                                                  deadlineMs]() mutable {
        WebResponse r;
        CURL* curl = curl_easy_init();
        if (curl == nullptr) {
            r.error = "could not start the download";
        } else {
            char errorText[CURL_ERROR_SIZE] = {0};
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            // IsAllowedAddress sees only the first address, so the rule for redirects has to be
            // set here. It is stricter: plain http is not followed even to loopback.
            curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
            // Keeps libcurl from using signals for its timeouts, which does not suit a worker
            // thread.
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
            // A transfer that stalls below 1 byte a second for 30 s is given up.
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
            // However it trickles, the whole request ends by its deadline.
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, deadlineMs);
            // libcurl calls the progress function only when this is 0; without it a stopping
            // engine could not abort the transfer.
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AbortWhenStopping);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop.get()));
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.bytes);
            CURLcode code = curl_easy_perform(curl);
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            r.status = status;
            // A failed transfer counts before the status: a body over the limit is an error even
            // after a 200.
            if (code != CURLE_OK) {
                r.error = errorText[0] ? errorText : curl_easy_strerror(code);
            } else if (status < 200 || status >= 300) {
                r.error = "HTTP " + std::to_string(status);
            }
            curl_easy_cleanup(curl);
        }
        // Drops a partial body or an error page, so an answer with an error carries no bytes. The
        // status is kept.
        if (!r.error.empty()) r.bytes.clear();
        // The callback goes to the main thread whole, so nothing of it is released here.
        if (onDone) dispatcher->Post([onDone = std::move(onDone), r = std::move(r)] { onDone(r); });
    });
}

// ---- fake ----

void FakeWebClient::SetBody(const std::string& url, const std::vector<std::uint8_t>& bytes) {
    WebResponse r;
    r.status = 200;
    r.bytes = bytes;
    responses_[url] = std::move(r);
}

void FakeWebClient::SetBody(const std::string& url, const std::string& text) {
    SetBody(url, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void FakeWebClient::SetError(const std::string& url, const std::string& error, long status) {
    WebResponse r;
    r.status = status;
    r.error = error;
    responses_[url] = std::move(r);
}

void FakeWebClient::Get(const std::string& url, WebCallback onDone) {
    // Recorded before the lookup, so addresses without a canned answer are counted too.
    requests_.push_back(url);
    WebResponse r;
    if (auto it = responses_.find(url); it != responses_.end()) {
        // Copied and not moved, so the same answer serves repeated requests.
        r = it->second;
    } else {
        r.status = 404;
        r.error = "HTTP 404";
    }
    DeliverLater(std::move(onDone), std::move(r));
}

int FakeWebClient::RequestCount(const std::string& url) const {
    return static_cast<int>(std::count(requests_.begin(), requests_.end(), url));
}

}  // namespace platform
