/*
 * Sends JSON POST requests through a libcurl that is loaded on demand. post_json checks the
 * address, gets the function table from curl_api, builds a Request and adds its easy handle to the
 * shared multi handle. poll then advances the transfers, finds the Request of each finished handle
 * in _requests and reports the outcome to its callback. A Request must outlive its handle's time
 * in the multi handle.
 */
#include "platform/sdl/curl_http.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>

#include "platform/log.hpp"

namespace loamridge {

namespace {

// libcurl brings two dozen libraries (TLS, Kerberos, LDAP, ...) whose loading took longer
// than the rest of start-up, so it is loaded at the first request, which most runs never make.
struct CurlApi {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// Null when libcurl cannot be loaded or started: requests then fail to start.
const CurlApi* curl_api() {
  // The initialiser runs once, so a failed load is remembered as null and not tried again at the
  // next request.
  static const CurlApi* const api = []() -> const CurlApi* {
    void* lib = dlopen(LOAMRIDGE_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      Log::message(std::string("http: ") + (why ? why : "libcurl could not be loaded") + "; nothing is sent");
      return nullptr;
    }
    static CurlApi a;
    bool all = true;
    // One missing symbol clears `all`, which rejects the library before any of its functions is
    // called.
    const auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      all = all && fn != nullptr;
    };
    bind(a.global_init, "curl_global_init");
    bind(a.multi_init, "curl_multi_init");
    bind(a.multi_cleanup, "curl_multi_cleanup");
    bind(a.multi_add_handle, "curl_multi_add_handle");
    bind(a.multi_remove_handle, "curl_multi_remove_handle");
    bind(a.multi_perform, "curl_multi_perform");
    bind(a.multi_info_read, "curl_multi_info_read");
    bind(a.easy_init, "curl_easy_init");
    bind(a.easy_cleanup, "curl_easy_cleanup");
    bind(a.easy_setopt, "curl_easy_setopt");
    bind(a.easy_getinfo, "curl_easy_getinfo");
    bind(a.easy_strerror, "curl_easy_strerror");
    bind(a.slist_append, "curl_slist_append");
    bind(a.slist_free_all, "curl_slist_free_all");
    if (!all || a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      Log::message("http: libcurl did not start; nothing is sent");
      return nullptr;
    }
    return &a;  // never unloaded: its global state lives to the end of the process
  }();
  return api;
}

}  // namespace

// Kept on the heap because libcurl holds pointers to the body, the headers and the reply, which
// must not move while the transfer runs.
struct CurlHttpClient::Request {
  const CurlApi* api = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::string reply;
  Callback done;
  ~Request() {
    if (headers) api->slist_free_all(headers);
    if (easy) api->easy_cleanup(easy);
  }
};

namespace {

// Returns the full n even when part of it is dropped, because libcurl takes a smaller count as a
// write error and ends the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* out = static_cast<std::string*>(user);
  // Replies are ignored by the game; keep a bounded amount for diagnostics.
  const std::size_t n = size * count;
  // With 65,000 bytes kept and 1,000 arriving, 536 are appended and the reply stops at 65,536.
  if (out->size() < 64 * 1024) out->append(data, std::min(n, 64 * 1024 - out->size()));
  return n;
}

bool http_address(const std::string& url) {
  auto starts = [&](const char* p) {
    const std::size_t n = std::char_traits<char>::length(p);
    if (url.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

CurlHttpClient::CurlHttpClient() = default;

// Requests still under way are dropped without their callbacks. Their handles leave the multi
// handle first, then the Requests free them, and the multi handle goes last.
CurlHttpClient::~CurlHttpClient() {
  if (!_multi) return;
  const CurlApi* api = curl_api();
  for (auto& [easy, r] : _requests) api->multi_remove_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(easy));
  _requests.clear();
  api->multi_cleanup(static_cast<CURLM*>(_multi));
}

bool CurlHttpClient::post_json(const std::string& url, const std::string& body, double timeout_seconds,
                               Callback done) {
  if (!http_address(url)) return false;
  const CurlApi* api = curl_api();
  if (!api) return false;
  if (!_multi) _multi = api->multi_init();
  if (!_multi) return false;
  auto r = std::make_unique<Request>();
  r->api = api;
  r->easy = api->easy_init();
  if (!r->easy) return false;
  r->body = body;
  r->done = std::move(done);
  r->headers = api->slist_append(nullptr, "Content-Type: application/json");
  CURL* e = r->easy;
  // The option call is variadic, so argument types must be exact: hence the long literals and the
  // casts. libcurl does not copy the POST body, so it points into r->body. The timeout is at least
  // 1 ms because libcurl takes 0 as no limit: 0.0002 s gives 0.2 and becomes 1, while 2.5 s gives
  // 2500.
  const auto set = api->easy_setopt;
  set(e, CURLOPT_URL, url.c_str());
  set(e, CURLOPT_PROTOCOLS_STR, "http,https");
  set(e, CURLOPT_FOLLOWLOCATION, 0L);
  set(e, CURLOPT_NOSIGNAL, 1L);
  set(e, CURLOPT_POST, 1L);
  set(e, CURLOPT_POSTFIELDS, r->body.c_str());
  set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body.size()));
  set(e, CURLOPT_HTTPHEADER, r->headers);
  set(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1.0, timeout_seconds * 1000.0)));
  set(e, CURLOPT_WRITEFUNCTION, collect);
  set(e, CURLOPT_WRITEDATA, &r->reply);
  if (api->multi_add_handle(static_cast<CURLM*>(_multi), e) != CURLM_OK) return false;
  _requests.emplace(e, std::move(r));
  int running = 0;
  // A transfer that fails at once is still reported by a later poll(), since results are read only
  // there.
  api->multi_perform(static_cast<CURLM*>(_multi), &running);  // start connecting now
  return true;
}

void CurlHttpClient::poll() {
  if (!_multi || _requests.empty()) return;
  const CurlApi* api = curl_api();
  auto* multi = static_cast<CURLM*>(_multi);
  int running = 0;
  api->multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = api->multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // The message belongs to libcurl and may not survive the removal of the handle, so the handle
    // and result are copied out first.
    CURL* e = msg->easy_handle;
    const CURLcode result = msg->data.result;
    api->multi_remove_handle(multi, e);
    auto it = _requests.find(e);
    if (it == _requests.end()) continue;
    // Taken out of the map before the callback runs, so the callback may post again and
    // in_flight() no longer counts this request.
    std::unique_ptr<Request> r = std::move(it->second);
    _requests.erase(it);
    HttpResponse response;
    if (result == CURLE_OK) {
      long status = 0;
      api->easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
      // Completed means that a reply arrived, whatever its status: a 404 lands here too.
      response.completed = true;
      response.status = static_cast<int>(status);
      response.body = std::move(r->reply);
    } else {
      response.error = api->easy_strerror(result);
    }
    if (r->done) r->done(response);
  }
}

}  // namespace loamridge
