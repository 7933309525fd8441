#pragma once
// One HTTP GET on a worker thread. The main thread polls done() (a routine waits on it) and then
// reads the response, so no callback ever runs off the main thread.
//
// Destroying the request cancels it and waits for the worker, which stops within a few
// milliseconds: a routine stopped with its component never leaves a thread behind.
//
// Every transfer of the game (this one, the remote configuration, the analytics collector)
// keeps to the limits below, whatever a server or a setting asks: a body of at most 1 MB, at
// most 3 redirects and only to http or https, a timeout of at most 10 s, and a cancel that
// takes effect within a second so that quitting never waits on the network.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplimits {
inline constexpr size_t maxBodyBytes = 1 << 20;
inline constexpr long maxRedirects = 3;
inline constexpr double maxTimeoutSeconds = 10;

// curl_global_init, once. It is not thread-safe: the app calls it before any worker starts,
// and every transfer calls it again (then a no-op) for code run without the app.
void initOnce();
// Sets the limits on a curl easy handle: `timeoutSeconds` brought into (0, 10], redirects and
// protocols, no signals, and a progress check that aborts the transfer once `*cancel` is set.
void apply(void* curl, double timeoutSeconds, const std::atomic<bool>* cancel);
// Only the progress check of apply(): the transfer aborts once `*cancel` is set.
void abortOnCancel(void* curl, const std::atomic<bool>* cancel);
// curl_easy_perform that also stops within 50 ms of `*cancel` being set (curl's own progress
// check can sleep a whole second while it waits for a silent server).
int perform(void* curl, const std::atomic<bool>* cancel);
// A curl write callback that appends to the std::string at `user` and refuses (ending the
// transfer) past maxBodyBytes; with a null `user` it only counts.
size_t collectBody(char* data, size_t size, size_t count, void* user);
}  // namespace httplimits

struct HttpResponse {
    long status = 0;    // 0 when no answer came
    std::string error;  // why no answer came
    std::string body;   // at most httplimits::maxBodyBytes; a longer answer is an error
    std::vector<std::pair<std::string, std::string>> headers;  // in the order received
    // The first header of that name (names compare ignoring case).
    std::optional<std::string> header(std::string_view name) const;
};

class HttpGet {
public:
    HttpGet(std::string url, double timeoutSeconds);
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    // Valid once done() is true.
    const HttpResponse& response() const { return response_; }

private:
    void run(std::string url, double timeoutSeconds);
    std::atomic<bool> done_{false};
    std::atomic<bool> cancel_{false};
    HttpResponse response_;
    std::thread worker_;
};
