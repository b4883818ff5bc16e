/*
 * Records posts in memory and answers them on demand, oldest first; a refused post leaves no
 * trace.
 */
#include "platform/http.hpp"

namespace loamridge {

bool FakeHttpClient::post_json(const std::string& url, const std::string& body, double timeout_seconds,
                               Callback done) {
  if (refuse) return false;
  sent.push_back({url, body, timeout_seconds, nullptr});
  pending.push_back({url, body, timeout_seconds, std::move(done)});
  return true;
}

bool FakeHttpClient::complete_next(const HttpResponse& response) {
  if (pending.empty()) return false;
  // Dequeued before its callback runs, so the callback can post again.
  Request r = std::move(pending.front());
  pending.pop_front();
  if (r.done) r.done(response);
  return true;
}

}  // namespace loamridge
