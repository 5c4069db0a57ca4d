/*
 * Runs HTTP transfers on one worker thread through a libcurl multi handle and passes results back
 * through an event queue. send() queues a Transfer under the mutex and wakes the worker; run()
 * starts it, drives it and has finish() post its last event; poll() then matches events to
 * callbacks by id. The callbacks map has no lock, so send(), poll() and pending() belong on the
 * owner's thread. The mutex guards incoming and events, and the running map wherever cancel()
 * could meet the worker.
 */
#include "platform/net/Http.h"

#include "platform/core/Engine.h"
#include "platform/core/World.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace platform::net {

namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lives behind a unique_ptr because libcurl keeps its raw address for the write, progress and
// private data; moving the owner between containers leaves that address valid.
struct Transfer {
    HttpRequestId id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::FILE* file = nullptr;
    std::filesystem::path partial;
    HttpResponse response;
    std::atomic<bool> cancelled{false};
    bool wantsProgress = false;
    // Starts at a value no byte count reaches, so the first report goes out even at 0 bytes.
    std::uint64_t lastReported = UINT64_MAX;

    ~Transfer() {
        closeFile();
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
    void closeFile() noexcept {
        if (file) std::fclose(file);
        file = nullptr;
    }
};

// Returning fewer bytes than were offered makes libcurl end the transfer with a write error, which
// is how a short fwrite, such as on a full disk, reaches finish().
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->file) return std::fwrite(data, 1, n, t->file);
    t->response.body.append(data, n);
    return n;
}

} // namespace

struct HttpClient::Impl {
    struct Event {
        HttpRequestId id = 0;
        bool finished = false;
        HttpResponse response;
        std::uint64_t received = 0, total = 0;
    };
    struct Callbacks {
        Done done;
        Progress progress;
    };

    CURLM* multi = nullptr;
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;  // sent, not yet picked up by the worker
    std::deque<Event> events;                        // for poll()
    std::map<HttpRequestId, Callbacks> callbacks;    // owner's thread only
    std::map<HttpRequestId, std::unique_ptr<Transfer>> running;  // worker only, and cancel under mutex
    HttpRequestId nextId = 1;
    std::jthread worker;  // last: joined before the rest goes

    // Takes the mutex itself, so a caller must not already hold it: std::mutex is not recursive.
    void post(Event e) {
        std::scoped_lock lock(mutex);
        events.push_back(std::move(e));
    }
    static int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);
    void start(std::unique_ptr<Transfer> t);
    void finish(Transfer& t, CURLcode code);
    void run(std::stop_token stop);
};

// Progress itself is read by the worker between rounds; this only lets a cancel abort the transfer.
int HttpClient::Impl::onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes libcurl abort the transfer; it then comes out of
    // curl_multi_info_read like any other ended one, and finish() names it "cancelled".
    return static_cast<Transfer*>(user)->cancelled ? 1 : 0;
}

// Runs on the worker without the mutex. A failure before the handle joins the multi posts a
// finished event here and destroys the Transfer on return, so the request still completes through
// poll().
void HttpClient::Impl::start(std::unique_ptr<Transfer> t) {
    Transfer& x = *t;
    x.easy = curl_easy_init();
    if (!x.easy) {
        x.response.error = "cannot make a request";
        post({x.id, true, x.response});
        return;
    }
    if (!x.request.downloadTo.empty()) {
        x.partial = x.request.downloadTo;
        x.partial += ".part";
        std::error_code ec;
        // The error code is not checked, because a folder that could not be made shows up as a
        // failed fopen just below.
        if (x.request.downloadTo.has_parent_path()) std::filesystem::create_directories(x.request.downloadTo.parent_path(), ec);
        x.file = std::fopen(x.partial.string().c_str(), "wb");
        if (!x.file) {
            x.response.error = "cannot write " + x.partial.string();
            post({x.id, true, x.response});
            return;
        }
    }
    curl_easy_setopt(x.easy, CURLOPT_URL, x.request.url.c_str());
    curl_easy_setopt(x.easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(x.easy, CURLOPT_TIMEOUT_MS, x.request.timeoutMs);
    curl_easy_setopt(x.easy, CURLOPT_CONNECTTIMEOUT_MS, x.request.connectTimeoutMs);
    curl_easy_setopt(x.easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(x.easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(x.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(x.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(x.easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(x.easy, CURLOPT_WRITEDATA, &x);
    // libcurl calls the progress function only when NOPROGRESS is 0; without this line a cancel
    // would not stop a running transfer.
    curl_easy_setopt(x.easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(x.easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(x.easy, CURLOPT_XFERINFODATA, &x);
    // Lets run() get from a finished easy handle back to its Transfer.
    curl_easy_setopt(x.easy, CURLOPT_PRIVATE, &x);
    if (!x.request.caCertificate.empty()) curl_easy_setopt(x.easy, CURLOPT_CAINFO, x.request.caCertificate.c_str());
    if (x.request.method == "POST") {
        curl_easy_setopt(x.easy, CURLOPT_POST, 1L);
        // libcurl does not copy these bytes; they stay valid because the request lives in the
        // Transfer as long as the handle does.
        curl_easy_setopt(x.easy, CURLOPT_POSTFIELDS, x.request.body.data());
        curl_easy_setopt(x.easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(x.request.body.size()));
    }
    for (const auto& [name, value] : x.request.headers)
        x.headers = curl_slist_append(x.headers, (name + ": " + value).c_str());
    if (x.headers) curl_easy_setopt(x.easy, CURLOPT_HTTPHEADER, x.headers);
    curl_multi_add_handle(multi, x.easy);
    std::scoped_lock lock(mutex);
    running[x.id] = std::move(t);
}

// Closes the file first, so buffered bytes are written before the rename. The response is moved
// into the event, so nothing may read it afterwards.
void HttpClient::Impl::finish(Transfer& t, CURLcode code) {
    t.closeFile();
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.response.status);
    if (t.cancelled) t.response.error = "cancelled";
    else if (code != CURLE_OK) t.response.error = curl_easy_strerror(code);
    if (!t.partial.empty()) {
        std::error_code ec;
        // Tests the HTTP status as well as the transfer: a 404 arrives with CURLE_OK, yet its page
        // is removed and never replaces the target.
        if (t.response.ok()) std::filesystem::rename(t.partial, t.request.downloadTo, ec);
        else std::filesystem::remove(t.partial, ec);
        if (ec) t.response.error = "cannot move the download into place: " + ec.message();
    }
    // Must come before the Transfer is erased, since its destructor cleans up the easy handle,
    // which may not still belong to the multi.
    curl_multi_remove_handle(multi, t.easy);
    post({t.id, true, std::move(t.response)});
}

void HttpClient::Impl::run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        std::deque<std::unique_ptr<Transfer>> fresh;
        {
            std::scoped_lock lock(mutex);
            // Swapping the queue out keeps the lock short and leaves the mutex free for start(),
            // which takes it.
            fresh.swap(incoming);
        }
        for (auto& t : fresh) start(std::move(t));
        int active = 0;
        curl_multi_perform(multi, &active);
        while (CURLMsg* message = curl_multi_info_read(multi, &active)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t) continue;
            // The result is passed by value because the message is no longer valid once finish()
            // removes the handle.
            finish(*t, message->data.result);
            const HttpRequestId id = t->id;
            // Erasing under the lock keeps cancel() from setting a flag in a Transfer that is
            // being destroyed.
            std::scoped_lock lock(mutex);
            running.erase(id);
        }
        // Progress of the downloads that asked for it, at most one report per change per round.
        {
            std::scoped_lock lock(mutex);
            for (auto& [id, t] : running) {
                if (!t->wantsProgress) continue;
                curl_off_t now = 0, total = 0;
                curl_easy_getinfo(t->easy, CURLINFO_SIZE_DOWNLOAD_T, &now);
                curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
                if (std::uint64_t(now) == t->lastReported) continue;
                t->lastReported = std::uint64_t(now);
                // libcurl gives -1 for an unknown length, which becomes the 0 that Progress
                // documents. The event is pushed directly because post() would lock the mutex
                // again.
                events.push_back({id, false, {}, std::uint64_t(now), total > 0 ? std::uint64_t(total) : 0});
            }
        }
        // Sleeps until a socket is ready, a wakeup comes from send(), cancel() or the destructor,
        // or 50 ms pass.
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    // On shutdown, unfinished downloads lose their .part files and no events are posted.
    std::scoped_lock lock(mutex);
    for (auto& [id, t] : running) {
        curl_multi_remove_handle(multi, t->easy);
        if (!t->partial.empty()) {
            t->closeFile();
            std::error_code ec;
            std::filesystem::remove(t->partial, ec);
        }
    }
    running.clear();
}

HttpClient::HttpClient() : impl(std::make_unique<Impl>()) {
    initCurlOnce();
    impl->multi = curl_multi_init();
    // The worker starts last, since run() uses the multi handle at once.
    impl->worker = std::jthread([self = impl.get()](std::stop_token stop) { self->run(stop); });
}

// The wakeup cuts the worker's wait short. The join comes before the multi cleanup because run()
// still removes handles from it on its way out.
HttpClient::~HttpClient() {
    impl->worker.request_stop();
    curl_multi_wakeup(impl->multi);
    if (impl->worker.joinable()) impl->worker.join();
    curl_multi_cleanup(impl->multi);
}

namespace {

// The world's client, polled by a frame hook of the same world: the two are made together and end
// together, so the hook cannot be lost while the client lives.
struct SharedClient {
    HttpClient client;
    SharedClient() {
        Engine::addFrameStartHook([this] { client.poll(); });
    }
};

} // namespace

HttpClient& HttpClient::shared() { return World::current().service<SharedClient>().client; }

HttpRequestId HttpClient::send(HttpRequest request, Done done, Progress progress) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->wantsProgress = bool(progress);
    HttpRequestId id = 0;
    {
        std::scoped_lock lock(impl->mutex);
        id = t->id = impl->nextId++;
        impl->incoming.push_back(std::move(t));
    }
    // Adding the callbacks after the worker can see the request is fine: events wait in the queue
    // until poll(), which runs on this same thread.
    impl->callbacks[id] = {std::move(done), std::move(progress)};
    curl_multi_wakeup(impl->multi);
    return id;
}

void HttpClient::cancel(HttpRequestId id) {
    std::scoped_lock lock(impl->mutex);
    for (auto& t : impl->incoming)
        if (t->id == id) t->cancelled = true;
    const auto found = impl->running.find(id);
    if (found != impl->running.end()) found->second->cancelled = true;
    curl_multi_wakeup(impl->multi);
}

std::size_t HttpClient::poll() {
    std::deque<Impl::Event> ready;
    {
        std::scoped_lock lock(impl->mutex);
        // Callbacks run after the lock is released, so they may call send() or cancel(), which
        // take it.
        ready.swap(impl->events);
    }
    std::size_t completed = 0;
    for (Impl::Event& e : ready) {
        const auto found = impl->callbacks.find(e.id);
        if (found == impl->callbacks.end()) continue;
        if (!e.finished) {
            if (found->second.progress) found->second.progress(e.received, e.total);
            continue;
        }
        // Moved out and erased before the call, so inside its own completion the request no longer
        // counts in pending(), and the entry's removal cannot destroy the running function.
        Done done = std::move(found->second.done);
        impl->callbacks.erase(found);
        ++completed;
        if (done) done(e.response);
    }
    return completed;
}

std::size_t HttpClient::pending() const { return impl->callbacks.size(); }

} // namespace platform::net
