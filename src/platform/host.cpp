/*
 * Builds one FakeHost on first use; later callers share its state.
 */
#include "platform/host.hpp"

namespace loamridge {

Host& null_host() {
  static FakeHost host;
  return host;
}

}  // namespace loamridge
