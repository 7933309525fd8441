#include "game/data/HttpGet.h"

#include <algorithm>

#include "game/data/HttpTransfer.h"

namespace {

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
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (auto& [key, value] : headers)
        if (sameIgnoringCase(key, name)) return value;
    return std::nullopt;
}

HttpGet::HttpGet(std::string url, double timeoutSeconds) {
    worker_ = std::thread(&HttpGet::run, this, std::move(url), timeoutSeconds);
}

HttpGet::~HttpGet() {
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
}

void HttpGet::run(std::string url, double timeoutSeconds) {
    HttpTransferRequest request;
    request.url = std::move(url);
    request.timeoutSeconds = request.connectTimeoutSeconds =
        timeoutSeconds > 0 ? std::min(timeoutSeconds, httplimits::maxTimeoutSeconds) : httplimits::maxTimeoutSeconds;
    request.maxRedirects = httplimits::maxRedirects;
    request.maxBytes = httplimits::maxBodyBytes;
    request.cancel = &cancel_;
    request.body = [this](std::string_view piece) {
        response_.body.append(piece);
        return true;
    };
    request.headerLine = [this](std::string_view line) {
        // A redirect starts a new header block: keep only the last one's headers.
        if (line.rfind("HTTP/", 0) == 0) response_.headers.clear();
        auto colon = line.find(':');
        if (colon != std::string_view::npos)
            response_.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                           std::string(trim(line.substr(colon + 1))));
    };
    const HttpTransferResult result = httpTransfer(request);
    if (result.ok) {
        response_.status = result.status;
    } else {
        response_.error = result.tooLarge ? "the answer is larger than 1 MB" : result.error;
        response_.body.clear();
    }
    done_.store(true, std::memory_order_release);
}
