/*
 * Fetches a URL on a worker thread into a temporary file and renames that file to the destination
 * once everything has succeeded. The constructor starts run(), where curl hands each chunk to
 * onFileBody and a Sink carries the file, the byte count and the cap. The worker alone fills
 * result_, then sets done_, after which the owner may read it. The destructor sets cancel_, which
 * curl's progress check sees, and joins the worker.
 */
#include "game/data/HttpDownload.h"

#include <curl/curl.h>

#include <cstdio>
#include <random>

#include "game/data/HttpGet.h"

namespace {

// State shared by run() and the write callback for one transfer. `overCap` is needed because curl
// reports a refused chunk and a failed disk write with the same error code.
struct Sink {
    std::FILE* file = nullptr;
    int64_t written = 0;
    int64_t cap = 0;
    bool overCap = false;
};

size_t onFileBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Checked before writing, so the file never grows past the cap. With a cap of 100 and 90
    // written, a chunk of 10 is taken and one of 11 is refused.
    if (sink->written + static_cast<int64_t>(n) > sink->cap) {
        sink->overCap = true;
        return 0;  // aborts the transfer
    }
    if (std::fwrite(data, 1, n, sink->file) != n) return 0;
    sink->written += static_cast<int64_t>(n);
    return n;
}

// Staying in the destination's folder keeps the later rename within one file system. The random
// suffix keeps two downloads to the same destination from writing into one file.
std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
    std::random_device rd;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".part-%08x", static_cast<unsigned>(rd()));
    return file.parent_path() / (file.filename().string() + suffix);
}

}  // namespace

bool HttpDownload::isHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

HttpDownload::HttpDownload(std::string url, std::filesystem::path destination, DownloadOptions options)
    : destination_(std::move(destination)) {
    httplimits::initOnce();
    // Started in the constructor body, after all members are built, because run() uses them at
    // once.
    worker_ = std::thread(&HttpDownload::run, this, std::move(url), options);
}

HttpDownload::~HttpDownload() {
    cancel_.store(true);
    // run() works on this object's members, so the thread must end before they are destroyed.
    if (worker_.joinable()) worker_.join();
}

void HttpDownload::run(std::string url, DownloadOptions options) {
    // Must be the worker's last step on each path: the release store publishes everything written
    // to result_ before it, and pairs with the acquire load in done().
    auto finish = [this](std::string error) {
        result_.error = std::move(error);
        done_.store(true, std::memory_order_release);
    };
    if (!isHttpUrl(url)) return finish("only http and https addresses are downloaded");
    std::error_code ec;
    // The error is not checked here, since a folder that could not be made causes the fopen below
    // to fail.
    std::filesystem::create_directories(destination_.parent_path(), ec);
    const auto part = temporaryBeside(destination_);
    Sink sink;
    sink.cap = options.maxBytes;
    sink.file = std::fopen(part.c_str(), "wb");
    if (!sink.file) return finish("cannot write " + part.string());

    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(sink.file);
        std::filesystem::remove(part, ec);
        return finish("curl_easy_init failed");
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // isHttpUrl has seen only the first address; this holds redirect targets to the same two
    // protocols.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads must not touch signals
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutSeconds * 1000));
    // Turns statuses of 400 and above into a curl error. The 2xx test further down then catches
    // the rest, such as a 304.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // A declared length over the cap is refused before a byte is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onFileBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    httplimits::abortOnCancel(curl, &cancel_);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result_.status);
    curl_easy_cleanup(curl);
    // Closing flushes buffered data, so a full disk may show only here. It must come before the
    // rename.
    const bool closed = std::fclose(sink.file) == 0;

    std::string error;
    // The cap is tested first, or an oversized body would be reported as a plain write error.
    if (sink.overCap || code == CURLE_FILESIZE_EXCEEDED)
        error = "larger than " + std::to_string(options.maxBytes) + " bytes";
    else if (code != CURLE_OK)
        error = curl_easy_strerror(code);
    else if (result_.status < 200 || result_.status >= 300)
        error = "HTTP status " + std::to_string(result_.status);
    else if (!closed)
        error = "cannot finish " + part.string();
    if (error.empty()) {
        // Replaces an existing destination file; until this succeeds, the earlier one stays
        // untouched.
        std::filesystem::rename(part, destination_, ec);
        if (ec) error = "cannot move the download into place: " + ec.message();
    }
    if (!error.empty()) {
        std::filesystem::remove(part, ec);
        return finish(std::move(error));
    }
    result_.ok = true;
    result_.bytes = sink.written;
    finish({});
}
