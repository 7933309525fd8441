#pragma once
// One HTTP transfer, run on the calling (worker) thread through the network plugin
// (libthrowline-http.so), which holds libcurl and the TLS, Kerberos, LDAP and IDN libraries
// behind it: a run that fetches nothing never loads them, and the first transfer loads them on
// its own worker thread rather than at exec. Both sides are built from this tree by the same
// compiler: a C++ interface behind one C entry point whose name carries the contract's version.
//
// Every transfer keeps to the limits of httplimits (HttpGet.h): only http and https, redirects
// too; a timeout; a body cap, past which (declared or received) the transfer stops; and a
// cancel flag that stops it within 50 ms.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct HttpTransferRequest {
    std::string url;
    bool post = false;
    std::string postBody;
    std::vector<std::string> headers;  // "Name: value"
    double timeoutSeconds = 10;
    double connectTimeoutSeconds = 10;
    long maxRedirects = 3;
    int64_t maxBytes = 1 << 20;
    bool failOnHttpError = false;  // a 4xx or 5xx answer is an error, its body unread
    const std::atomic<bool>* cancel = nullptr;
    // Each piece of the body as it comes; false stops the transfer (a write that failed).
    std::function<bool(std::string_view)> body;
    // Each header line as it comes, the status lines of redirects too.
    std::function<void(std::string_view)> headerLine;
};

struct HttpTransferResult {
    bool ok = false;         // the transfer finished (whatever the status)
    bool cancelled = false;  // *cancel stopped it
    bool tooLarge = false;   // the body passed maxBytes
    long status = 0;         // 0 when no answer came
    std::string error;       // why not ok
};

// Runs the transfer; with the plugin missing or broken, result.error says so and nothing is
// fetched.
HttpTransferResult httpTransfer(const HttpTransferRequest& request);

// The contract with the plugin.
using HttpTransferFunction = void(const HttpTransferRequest& request, HttpTransferResult& result);
inline constexpr const char* kHttpPlugin = "throwline-http";
inline constexpr const char* kHttpTransferEntry = "throwline_http_transfer_v1";
