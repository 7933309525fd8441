#pragma once
// One HTTP(S) download into a file, on a worker thread, with the same kind of care as HttpGet:
// the main thread polls done() and then reads the result; destroying the download cancels it
// and waits for the worker (a few milliseconds).
//
// Only http:// and https:// addresses are fetched, redirects too (at most 5). The body goes to
// a temporary file beside the destination and is renamed over it only when the whole answer
// came with a 2xx status within `maxBytes` and the timeout: a slow, huge or broken answer
// leaves nothing at the destination, half-written or otherwise.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

struct DownloadOptions {
    int64_t maxBytes = 50ll * 1024 * 1024;
    double timeoutSeconds = 30;
    double connectTimeoutSeconds = 10;
};

struct DownloadResult {
    bool ok = false;
    long status = 0;    // 0 when no answer came
    int64_t bytes = 0;  // written to the destination (when ok)
    std::string error;  // why not, for the log
};

class HttpDownload {
public:
    HttpDownload(std::string url, std::filesystem::path destination, DownloadOptions options = {});
    ~HttpDownload();
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    const DownloadResult& result() const { return result_; }  // valid once done()
    const std::filesystem::path& destination() const { return destination_; }

    static bool isHttpUrl(const std::string& url);

private:
    void run(std::string url, DownloadOptions options);
    std::filesystem::path destination_;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancel_{false};
    DownloadResult result_;
    std::thread worker_;
};
