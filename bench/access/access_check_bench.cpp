// The access check over all 112 allowed keys of the application's tables, for the callers that
// exercise its paths: a page that one or two grants admit, one that only the last grant admits,
// a built-in page, and two refusals; and what building the tables costs. Every check must pass
// through without touching the heap, so the program counts allocations with its own operator new
// and fails a run that makes any.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <tovel/build_settings.h>
#include <tovel/config/access_tables.h>
#include <tovel/framework/access_check.h>
#include <tovel/url/url.h>

#include "allocation_counter.h"

namespace {

using namespace tovel;

const framework::AccessTables& tables() {
  static const framework::AccessTables built = [] {
    auto result = config::build_access_tables();
    if (!result) {
      std::fprintf(stderr, "build_access_tables: %s\n", result.error().c_str());
      std::exit(1);
    }
    return std::move(*result);
  }();
  return built;
}

const std::vector<std::string>& all_keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (const auto& [key, grants] : tables().resolved.allowed_commands()) k.push_back(key);
    return k;
  }();
  return keys;
}

void check_all_keys(benchmark::State& state, std::string_view window,
                    std::optional<std::string> address, bool expect_pass) {
  std::optional<url::Url> page;
  if (address) {
    auto parsed = url::parse_url(*address);
    if (!parsed) {
      state.SkipWithError("address does not parse");
      return;
    }
    page = std::move(*parsed);
  }
  const framework::Caller caller{
      window, window, page ? framework::CallOrigin::remote(*page) : framework::CallOrigin::local()};
  const std::vector<std::string>& keys = all_keys();
  std::size_t wrong = 0;

  const std::size_t before = allocations_so_far();
  for (auto _ : state) {
    for (const std::string& key : keys) {
      auto result = framework::check_access(tables(), key, caller);
      benchmark::DoNotOptimize(result);
      wrong += result.has_value() != expect_pass;
    }
  }
  const std::size_t made = allocations_so_far() - before;

  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["allocations"] = static_cast<double>(made);
  // Inverted rate: the time one check takes, printed with its unit ("412.3ns").
  state.counters["per_check"] = benchmark::Counter(
      static_cast<double>(keys.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (made != 0) state.SkipWithError("the access check allocated");
  if (wrong != 0) state.SkipWithError("a check gave the wrong answer");
}

void BM_PanelPageInMainWindow(benchmark::State& state) {
  check_all_keys(state, "main", std::string(build::panel_url), true);
}
void BM_SubDomainInBattleWindow(benchmark::State& state) {
  check_all_keys(state, "tovel-battle-7",
                 "https://a.b." + std::string(build::maker_domain) + "/x?y=1#z", true);
}
void BM_BuiltInPageInMainWindow(benchmark::State& state) {
  check_all_keys(state, "main", std::nullopt, true);
}
void BM_ForeignHostInMainWindow(benchmark::State& state) {
  check_all_keys(state, "main", "https://other.example/", false);
}
void BM_PanelPageInUngrantedWindow(benchmark::State& state) {
  check_all_keys(state, "tovel-game", std::string(build::panel_url), false);
}

// Building the tables, as start-up does once before the first window: every grant compiles its
// own patterns.
void BM_BuildTables(benchmark::State& state) {
  for (auto _ : state) {
    auto built = config::build_access_tables();
    if (!built) state.SkipWithError("the tables did not build");
    benchmark::DoNotOptimize(built);
  }
}

BENCHMARK(BM_BuildTables);
BENCHMARK(BM_PanelPageInMainWindow);
BENCHMARK(BM_SubDomainInBattleWindow);
BENCHMARK(BM_BuiltInPageInMainWindow);
BENCHMARK(BM_ForeignHostInMainWindow);
BENCHMARK(BM_PanelPageInUngrantedWindow);

}  // namespace

BENCHMARK_MAIN();
