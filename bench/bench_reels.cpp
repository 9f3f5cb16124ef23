// Speed of the draw evaluation, and the exact pay figures of the reels:
// every one of the 22^5 stop combinations evaluated once at 25 lines and
// 1 coin per line in paid play.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "reels/evaluate.h"

using namespace reels;

namespace {

std::vector<std::array<int16_t, 5>> randomStops(std::size_t count)
{
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> stop(1, kMaxStop);
    std::vector<std::array<int16_t, 5>> out(count);
    for (auto& s : out)
        for (auto& v : s)
            v = static_cast<int16_t>(stop(gen));
    return out;
}

// Draws evaluated per second (items/s), at the given lines played.
void BM_EvaluateDraw(benchmark::State& state)
{
    const auto stops = randomStops(4096);
    const auto lines = static_cast<int16_t>(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        const Evaluation ev = evaluate(stops[i], lines, 1, static_cast<int16_t>(1 + (i & 1)), false);
        benchmark::DoNotOptimize(ev.lastwin);
        benchmark::DoNotOptimize(ev.linetally[0][1]);
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateDraw)->Arg(1)->Arg(25);

// Exact figures over all stop combinations; the coin flip only decides
// whether the logo counts as a bell, so each combination is evaluated once
// and both flips are read from it.
void enumerateAllDraws()
{
    constexpr int16_t lines = 25, coins = 1;
    constexpr int32_t bet = lines * coins;
    const auto started = std::chrono::steady_clock::now();

    int64_t draws = 0, hits = 0, threePlusScatters = 0, wheelFlip1 = 0, wheelFlip2 = 0;
    int64_t linePaySum = 0, scatterPaySum = 0;
    int64_t bigDraws = 0, bigWinSum = 0;   // draws that won more than twice the bet
    int32_t maxWin = 0;
    std::array<int16_t, 5> stops{};
    for (int a = 1; a <= kMaxStop; ++a) {
        stops[0] = int16_t(a);
        for (int b = 1; b <= kMaxStop; ++b) {
            stops[1] = int16_t(b);
            for (int c = 1; c <= kMaxStop; ++c) {
                stops[2] = int16_t(c);
                for (int d = 1; d <= kMaxStop; ++d) {
                    stops[3] = int16_t(d);
                    for (int e = 1; e <= kMaxStop; ++e) {
                        stops[4] = int16_t(e);
                        const Evaluation ev = evaluate(stops, lines, coins, 1, false);
                        const int32_t scatterPay = int32_t{coins} * scatterpaytable[ev.scattercount] * lines;
                        ++draws;
                        scatterPaySum += scatterPay;
                        linePaySum += ev.lastwin - scatterPay;
                        hits += ev.lastwin > 0;
                        threePlusScatters += ev.scattercount >= 3;
                        // With flip 2 the logo, when in view, does not count.
                        wheelFlip1 += ev.jackpotcount >= 3;
                        wheelFlip2 += ev.jackpotcount - (ev.jackpotcell[3] != 0 ? 1 : 0) >= 3;
                        if (ev.lastwin > 2 * bet) {
                            ++bigDraws;
                            bigWinSum += ev.lastwin;
                        }
                        if (ev.lastwin > maxWin)
                            maxWin = ev.lastwin;
                    }
                }
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double n = double(draws);
    const double lineEv = double(linePaySum) / n, scatterEv = double(scatterPaySum) / n;

    std::printf("Exact enumeration of %lld draws (25 lines, 1 coin per line, paid play) in %.2f s\n",
                static_cast<long long>(draws), seconds);
    std::printf("  expected line pay per draw     %12.6f coins\n", lineEv);
    std::printf("  expected scatter pay per draw  %12.6f coins\n", scatterEv);
    std::printf("  expected win per draw          %12.6f coins (%.4f%% of the 25-coin bet)\n",
                lineEv + scatterEv, 100.0 * (lineEv + scatterEv) / bet);
    std::printf("  hit frequency                  %12.6f (1 in %.3f)\n", double(hits) / n,
                n / double(hits));
    std::printf("  P(3 or more scatters)          %12.8f (1 in %.2f)\n", double(threePlusScatters) / n,
                n / double(threePlusScatters));
    const double wheel = (double(wheelFlip1) + double(wheelFlip2)) / (2 * n);
    std::printf("  P(3 bells counted), flips avg  %12.8f (1 in %.1f)\n", wheel, 1.0 / wheel);
    std::printf("  P(win above twice the bet)     %12.8f; largest win %d coins\n", double(bigDraws) / n,
                maxWin);
    // The payout control lets a win above twice the bet stand one time in N
    // and draws again otherwise: the accepted draw's expected win.
    const double smallSum = double(linePaySum + scatterPaySum - bigWinSum);
    const double smallDraws = n - double(bigDraws);
    for (int level : {4, 3, 2}) {
        const double accepted = (smallSum + double(bigWinSum) / level) / (smallDraws + double(bigDraws) / level);
        std::printf("  with payout level %d: expected win of an accepted draw %.6f coins (%.4f%%)\n",
                    level, accepted, 100.0 * accepted / bet);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    enumerateAllDraws();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
