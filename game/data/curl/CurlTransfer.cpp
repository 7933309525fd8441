// The network plugin: HttpTransfer.h's transfer over libcurl.
#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <type_traits>

#include "game/data/HttpTransfer.h"

namespace {

// Runs one HTTP request to its end on the calling thread and reports the outcome in the caller's
// result. The entry point sets up a curl handle, drives it in a loop that also watches the cancel
// flag, then turns curl's code and the callbacks' flags into one outcome. Both callbacks reach the
// request and result through a Transfer on the entry point's stack, so the handle must be gone
// before that function returns.
struct Transfer {
    const HttpTransferRequest& request;
    HttpTransferResult& result;
    int64_t received = 0;
    bool writeFailed = false;
};

// Returning fewer bytes than were offered makes curl abort with a write error; the flag set just
// before tells the entry point the real reason.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->received += static_cast<int64_t>(n);
    // The sum includes the current chunk and is tested before it is passed on, so the sink never
    // gets more than maxBytes. With a cap of 100, chunks of 60 and 50 make 110: the second is
    // refused whole, while exactly 100 passes.
    if (t->received > t->request.maxBytes) {
        t->result.tooLarge = true;
        return 0;  // ends the transfer
    }
    if (t->request.body && !t->request.body(std::string_view(data, n))) {
        t->writeFailed = true;
        return 0;
    }
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (t->request.headerLine) t->request.headerLine(std::string_view(data, size * count));
    return size * count;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void throwline_http_transfer_v1(const HttpTransferRequest& request,
                                                                                  HttpTransferResult& result) {
    // Thread-safe since curl 7.84; once is all it needs.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    CURLM* multi = curl ? curl_multi_init() : nullptr;
    if (!multi) {
        if (curl) curl_easy_cleanup(curl);
        result.error = "curl does not start";
        return;
    }
    Transfer t{request, result};
    curl_slist* headers = nullptr;
    // curl copies each string but not the list, which must live until the transfer is over.
    for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    if (request.post) {
        // curl keeps only this pointer, so the request must outlive the transfer; the explicit
        // size lets the body hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.postBody.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads must not touch signals
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, request.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A declared length over the cap is refused before a byte is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    // Statuses of 400 and above then end as errors; otherwise a 404 still counts as ok, with its
    // status reported.
    if (request.failOnHttpError) curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);

    // Driven through the multi interface, so a cancel is seen within 50 ms even while a silent
    // server is awaited (curl's own progress check can sleep a whole second).
    curl_multi_add_handle(multi, curl);
    CURLcode code = CURLE_OK;
    bool finished = false;
    for (int running = 1; running;) {
        if (request.cancel && request.cancel->load()) {
            result.cancelled = true;
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            // Any code but CURLE_OK keeps this failure from being taken for a cancel below.
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running) curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    int left = 0;
    // The transfer's own result comes only through this queue, which must be read before the
    // handle is removed.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) {
            code = msg->data.result;
            finished = true;
        }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    if (code == CURLE_FILESIZE_EXCEEDED) result.tooLarge = true;
    // Specific causes are tested before curl's code, which would call a stop made by onBody a mere
    // write error.
    if (result.cancelled || (!finished && code == CURLE_OK)) {
        result.cancelled = true;
        result.error = "cancelled";
    } else if (result.tooLarge) {
        result.error = "the answer is larger than " + std::to_string(request.maxBytes) + " bytes";
    } else if (t.writeFailed) {
        result.error = "the answer could not be kept";
    } else if (code != CURLE_OK) {
        result.error = curl_easy_strerror(code);
    } else {
        result.ok = true;
    }
}

// The entry point must match the contract's type exactly.
static_assert(std::is_same_v<decltype(throwline_http_transfer_v1), HttpTransferFunction>);
