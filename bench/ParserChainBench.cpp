/*
 * Times UniversalResultParser::parsedResultForString over a fixed mix of sixteen texts and reports
 * throughput per parsed text.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "mendaro/results/parsers/UniversalResultParser.h"

namespace {

// A mix of what scans and the creation forms produce, plain text included, so that
// most texts travel far down the chain.
const std::vector<std::string>& texts() {
  // A function-local static, built once on first call, so no timed iteration pays for constructing
  // the strings.
  static const std::vector<std::string> mix{
      "http://example.com/some/path?q=1",
      "Visit https://www.example.org/news today",
      "tel:+1 555 0100",
      "SMSTO:+4915112345678:See you at eight",
      "sms:+123?body=Hi%20there&x=1",
      "MATMSG:TO:someone@example.com;SUB:Hello;BODY:How are you?;;",
      "mailto:someone@example.com?subject=hi",
      "someone@example.com",
      "MEBKM:TITLE:Example;URL:http\\://example.com/;;",
      "geo:35.000000,139.000000",
      "URL:example.com/path",
      "URLTO:Home:host/x",
      "@korvix\r\nhttp://twitter.com/korvix",
      "Just some plain words, nothing to see here.",
      "4006381333931",
      "Grüße aus Köln – ein ganz gewöhnlicher Text ohne Adresse",
  };
  return mix;
}

void BM_ParserChainMix(benchmark::State& state) {
  const auto& mix = texts();
  for (auto _ : state) {
    for (const auto& text : mix) {
      // DoNotOptimize keeps each parse result from being discarded as unused.
      benchmark::DoNotOptimize(mendaro::UniversalResultParser::parsedResultForString(text));
    }
  }
  // Items count texts, not iterations: 1,000 iterations report 16,000 items, so the rate shown is
  // per parsed text.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mix.size()));
}
BENCHMARK(BM_ParserChainMix);

}  // namespace

BENCHMARK_MAIN();
