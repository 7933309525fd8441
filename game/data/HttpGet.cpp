/*
 * Runs one GET on a worker thread and holds the limits shared by other transfers. HttpGet::run
 * sets up an easy handle with httplimits::apply, then drives it with httplimits::perform, while
 * callbacks gather headers and body into response_. The worker alone touches response_ until it
 * sets done_, and the owner reads it after that. Cancelling goes through one atomic flag, watched
 * by both curl's progress callback and the loop in perform().
 */
#include "game/data/HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace {

// Folds A to Z only and ignores the locale, which is enough for header names.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // curl passes header lines with their line ending, so CR and LF are stripped at the back as
    // well.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// curl calls this once per header line, and the data is not zero-terminated, hence the explicit
// length.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* response = static_cast<HttpResponse*>(user);
    std::string_view line(data, size * count);
    // A redirect starts a new header block: keep only the last one's headers.
    if (line.rfind("HTTP/", 0) == 0) response->headers.clear();
    // Splits at the first colon, so "X-Time: 10:20" keeps "10:20" whole. The status line of a
    // plain "HTTP/1.1 200 OK" and the closing blank line have no colon and are not stored.
    auto colon = line.find(':');
    if (colon != std::string_view::npos)
        response->headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                       std::string(trim(line.substr(colon + 1))));
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // A non-zero result makes curl abort the transfer; with no flag given it never does.
    return cancel && cancel->load() ? 1 : 0;
}

// A body sink that counts what it refused, so a body over the cap is told from a write error.
struct CappedBody {
    std::string* text;
    size_t seen = 0;
    bool overflowed = false;
};

size_t onCappedBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<CappedBody*>(user);
    const size_t n = size * count;
    // Counted before the test, so a refused chunk is included and none of it is appended. A body
    // of exactly 1,048,576 bytes passes; one byte more ends the transfer.
    sink->seen += n;
    if (sink->seen > httplimits::maxBodyBytes) {
        sink->overflowed = true;
        return 0;
    }
    if (sink->text) sink->text->append(data, n);
    return n;
}

}  // namespace

namespace httplimits {

// Threads arriving together wait until the first has finished, so none goes on with curl half set
// up.
void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Sets limits only; the URL and the callbacks for headers and body are the caller's to set.
void apply(void* handle, double timeoutSeconds, const std::atomic<bool>* cancel) {
    CURL* curl = static_cast<CURL*>(handle);
    // A request for 30 s becomes 10 s, 2.5 s stays as it is, and zero or a negative value becomes
    // 10 s. Passed on as it is, 0 would mean no time limit to curl.
    const double timeout = timeoutSeconds > 0 ? std::min(timeoutSeconds, maxTimeoutSeconds) : maxTimeoutSeconds;
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads must not touch signals
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout * 1000));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Stops an answer whose declared length is too large. A body without a declared length is held
    // to the cap by the write callback.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
    abortOnCancel(curl, cancel);
}

void abortOnCancel(void* handle, const std::atomic<bool>* cancel) {
    CURL* curl = static_cast<CURL*>(handle);
    // curl skips the progress function unless this is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    // curl keeps the pointer, not the value, so the flag must outlive the transfer.
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
}

// Drives the easy handle through a temporary multi handle, so the loop regains control between
// steps and can look at `cancel`. If no multi handle can be made, it falls back to a blocking
// call, where the progress callback still handles cancelling.
int perform(void* handle, const std::atomic<bool>* cancel) {
    CURL* curl = static_cast<CURL*>(handle);
    CURLM* multi = curl_multi_init();
    if (!multi) return curl_easy_perform(curl);
    curl_multi_add_handle(multi, curl);
    CURLcode result = CURLE_OK;
    bool finished = false;
    for (int running = 1; running;) {
        if (cancel && cancel->load()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // Sleeps until there is network activity or 50 ms have passed, which bounds the delay
        // before `cancel` is checked again.
        if (running) curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    int left = 0;
    // The transfer's own result arrives as a message; curl_multi_perform reports only whether the
    // multi handle itself worked.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) {
            result = msg->data.result;
            finished = true;
        }
    // Leaving the loop without a completion message must not look like success. An error already
    // set above is kept.
    if (!finished && result == CURLE_OK) result = CURLE_ABORTED_BY_CALLBACK;
    // The easy handle must be detached before the multi handle is cleaned up; it still belongs to
    // the caller, who reads its status afterwards.
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* text = static_cast<std::string*>(user);
    const size_t n = size * count;
    // The string's size serves as the running count, so it should start empty. With 1,048,570
    // bytes held, 6 more fit and 7 end the transfer.
    if ((text ? text->size() : 0) + n > maxBodyBytes) return 0;
    if (text) text->append(data, n);
    return n;
}

}  // namespace httplimits

// Returns a copy of the value, so it stays valid after the response is gone.
std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (auto& [key, value] : headers)
        if (sameIgnoringCase(key, name)) return value;
    return std::nullopt;
}

HttpGet::HttpGet(std::string url, double timeoutSeconds) {
    // curl's global setup has to be complete before the worker creates a handle.
    httplimits::initOnce();
    worker_ = std::thread(&HttpGet::run, this, std::move(url), timeoutSeconds);
}

HttpGet::~HttpGet() {
    // The flag must be set before the join, or the wait could last until the transfer's timeout.
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
}

void HttpGet::run(std::string url, double timeoutSeconds) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        response_.error = "curl_easy_init failed";
        done_.store(true, std::memory_order_release);
        return;
    }
    // Body bytes go straight into response_.body through this pointer, and the count stays on the
    // worker's stack.
    CappedBody body{&response_.body};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    httplimits::apply(curl, timeoutSeconds, &cancel_);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response_);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onCappedBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const auto code = static_cast<CURLcode>(httplimits::perform(curl, &cancel_));
    // CURLE_OK means an answer arrived, not that it was a good one: a 404 ends here with its
    // status and body and no error text. Callers must check the status themselves.
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response_.status);
    } else {
        response_.error = body.overflowed || code == CURLE_FILESIZE_EXCEEDED ? "the answer is larger than 1 MB"
                                                                             : curl_easy_strerror(code);
        // Drops a partial body, so a failed request never looks like a short answer. Its status
        // stays 0.
        response_.body.clear();
    }
    curl_easy_cleanup(curl);
    // Comes last, so an owner that sees done() as true also sees the finished response.
    done_.store(true, std::memory_order_release);
}
