// Parse throughput over a corpus of realistic addresses (run.sh puts Node's figure beside it),
// the cost of one access check's matching (an origin rule and a label glob), and of compiling
// each, which the access tables do 336 and 1,344 times at start-up.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include <tovel/url/glob.h>
#include <tovel/url/url.h>
#include <tovel/url/url_pattern.h>

namespace {

const std::vector<std::string>& corpus() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    std::ifstream file(URL_CORPUS);
    for (std::string line; std::getline(file, line);) {
      if (!line.empty()) out.push_back(line);
    }
    return out;
  }();
  return lines;
}

void ParseCorpus(benchmark::State& state) {
  const auto& lines = corpus();
  std::size_t bytes = 0;
  for (const auto& line : lines) bytes += line.size();
  for (auto _ : state) {
    for (const auto& line : lines) {
      auto url = tovel::url::parse_url(line);
      benchmark::DoNotOptimize(url);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(ParseCorpus);

void OriginRuleTest(benchmark::State& state) {
  const auto rule = tovel::url::parse_origin_pattern("https://*.tovel.example");
  const auto url =
      tovel::url::parse_url("https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12#section");
  for (auto _ : state) {
    bool matched = rule->pattern.test(*url);
    benchmark::DoNotOptimize(matched);
  }
}
BENCHMARK(OriginRuleTest);

void LabelGlobMatch(benchmark::State& state) {
  const auto glob = tovel::url::compile_glob("tovel-battle-*");
  const std::string label = "tovel-battle-20250101-arena";
  for (auto _ : state) {
    bool matched = glob->matches(label);
    benchmark::DoNotOptimize(matched);
  }
}
BENCHMARK(LabelGlobMatch);

void OriginRuleCompile(benchmark::State& state) {
  for (auto _ : state) {
    auto rule = tovel::url::parse_origin_pattern("https://*.tovel.example");
    benchmark::DoNotOptimize(rule);
  }
}
BENCHMARK(OriginRuleCompile);

void LabelGlobCompile(benchmark::State& state) {
  for (auto _ : state) {
    auto glob = tovel::url::parse_window_pattern("tovel-battle-*");
    benchmark::DoNotOptimize(glob);
  }
}
BENCHMARK(LabelGlobCompile);

}  // namespace

BENCHMARK_MAIN();
