// HTTP over libcurl's multi interface: requests advance inside poll(), never blocking.
#pragma once

#include <map>
#include <memory>

#include "platform/http.hpp"

namespace loamridge {

class CurlHttpClient : public HttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  // Only http and https addresses are taken; redirects are not followed.
  bool post_json(const std::string& url, const std::string& body, double timeout_seconds, Callback done) override;
  void poll() override;
  std::size_t in_flight() const override { return _requests.size(); }

 private:
  struct Request;
  void* _multi = nullptr;
  std::map<void*, std::unique_ptr<Request>> _requests;
};

}  // namespace loamridge
