// The error reporter's costs on the thread that logs: scrubbing a worst-case report and
// capturing an error that is already throttled.
#include <benchmark/benchmark.h>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/storage.hpp"
#include "telemetry/scrub.hpp"
#include "telemetry/telemetry.hpp"

namespace loamridge {
namespace {

// Near misses of every rule, so every scanner runs its longest path without replacing.
std::string near_misses(std::size_t length) {
  const std::string piece =
      "eyJab.c https://h/ /p/a token: ; bearer x /home/ 1.2.3 ab::cd @a a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-p "
      "x@y v1.2.3.4 ";
  std::string out;
  while (out.size() < length) out += piece;
  out.resize(length);
  return out;
}

void BM_ScrubWorstCase(benchmark::State& state) {
  const std::string message = near_misses(2048);
  std::string stack;
  while (stack.size() < 4096) stack += "at " + near_misses(60) + " (src/x.cpp:12)\n";
  const ScrubIdentity who{"/home/pippo/.local/share/loamridge", "pippo"};
  for (auto _ : state) {
    benchmark::DoNotOptimize(scrub_text(message, who));
    benchmark::DoNotOptimize(scrub_text(stack, who));
  }
}
BENCHMARK(BM_ScrubWorstCase)->Unit(benchmark::kMicrosecond);

void BM_CaptureThrottledKnownError(benchmark::State& state) {
  Log::set_quiet(true);
  FakeHost host;
  host.headless = false;
  host.settings["loamridge/telemetry/endpoint"] = "https://reports.example.test/in";
  NodeTree tree(host);
  auto* telemetry = tree.root().add_child(std::make_unique<Telemetry>(std::make_unique<MemoryStorage>()));
  telemetry->sender_override = [](const std::string&) {};
  Log::error("the same error every frame");
  tree.process_frame(1.0 / 60.0);
  for (auto _ : state) Log::error("the same error every frame");
  Log::set_quiet(false);
}
BENCHMARK(BM_CaptureThrottledKnownError);

}  // namespace
}  // namespace loamridge
