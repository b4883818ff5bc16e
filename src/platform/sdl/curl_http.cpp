#include "platform/sdl/curl_http.hpp"

#include <curl/curl.h>

#include <algorithm>

namespace loamridge {

struct CurlHttpClient::Request {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::string reply;
  Callback done;
  ~Request() {
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }
};

namespace {

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* out = static_cast<std::string*>(user);
  // Replies are ignored by the game; keep a bounded amount for diagnostics.
  const std::size_t n = size * count;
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

CurlHttpClient::CurlHttpClient() {
  static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  if (initialised) _multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
  for (auto& [easy, r] : _requests) curl_multi_remove_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(easy));
  _requests.clear();
  if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

bool CurlHttpClient::post_json(const std::string& url, const std::string& body, double timeout_seconds,
                               Callback done) {
  if (!_multi || !http_address(url)) return false;
  auto r = std::make_unique<Request>();
  r->easy = curl_easy_init();
  if (!r->easy) return false;
  r->body = body;
  r->done = std::move(done);
  r->headers = curl_slist_append(nullptr, "Content-Type: application/json");
  CURL* e = r->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_POST, 1L);
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, r->body.c_str());
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body.size()));
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, r->headers);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1.0, timeout_seconds * 1000.0)));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &r->reply);
  if (curl_multi_add_handle(static_cast<CURLM*>(_multi), e) != CURLM_OK) return false;
  _requests.emplace(e, std::move(r));
  int running = 0;
  curl_multi_perform(static_cast<CURLM*>(_multi), &running);  // start connecting now
  return true;
}

void CurlHttpClient::poll() {
  if (!_multi || _requests.empty()) return;
  auto* multi = static_cast<CURLM*>(_multi);
  int running = 0;
  curl_multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* e = msg->easy_handle;
    const CURLcode result = msg->data.result;
    curl_multi_remove_handle(multi, e);
    auto it = _requests.find(e);
    if (it == _requests.end()) continue;
    std::unique_ptr<Request> r = std::move(it->second);
    _requests.erase(it);
    HttpResponse response;
    if (result == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
      response.completed = true;
      response.status = static_cast<int>(status);
      response.body = std::move(r->reply);
    } else {
      response.error = curl_easy_strerror(result);
    }
    if (r->done) r->done(response);
  }
}

}  // namespace loamridge
