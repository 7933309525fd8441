#include "game/data/HttpDownload.h"

#include <cstdio>
#include <random>

#include "game/data/HttpTransfer.h"

namespace {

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
    worker_ = std::thread(&HttpDownload::run, this, std::move(url), options);
}

HttpDownload::~HttpDownload() {
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
}

void HttpDownload::run(std::string url, DownloadOptions options) {
    auto finish = [this](std::string error) {
        result_.error = std::move(error);
        done_.store(true, std::memory_order_release);
    };
    if (!isHttpUrl(url)) return finish("only http and https addresses are downloaded");
    std::error_code ec;
    std::filesystem::create_directories(destination_.parent_path(), ec);
    const auto part = temporaryBeside(destination_);
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) return finish("cannot write " + part.string());

    HttpTransferRequest request;
    request.url = std::move(url);
    request.timeoutSeconds = options.timeoutSeconds;
    request.connectTimeoutSeconds = options.connectTimeoutSeconds;
    request.maxRedirects = 5;
    request.maxBytes = options.maxBytes;
    request.failOnHttpError = true;
    request.cancel = &cancel_;
    int64_t written = 0;
    request.body = [file, &written](std::string_view piece) {
        if (std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) return false;
        written += static_cast<int64_t>(piece.size());
        return true;
    };
    const HttpTransferResult transfer = httpTransfer(request);
    result_.status = transfer.status;
    const bool closed = std::fclose(file) == 0;

    std::string error;
    if (transfer.tooLarge)
        error = "larger than " + std::to_string(options.maxBytes) + " bytes";
    else if (!transfer.ok)
        error = transfer.error;
    else if (result_.status < 200 || result_.status >= 300)
        error = "HTTP status " + std::to_string(result_.status);
    else if (!closed)
        error = "cannot finish " + part.string();
    if (error.empty()) {
        std::filesystem::rename(part, destination_, ec);
        if (ec) error = "cannot move the download into place: " + ec.message();
    }
    if (!error.empty()) {
        std::filesystem::remove(part, ec);
        return finish(std::move(error));
    }
    result_.ok = true;
    result_.bytes = written;
    finish({});
}
