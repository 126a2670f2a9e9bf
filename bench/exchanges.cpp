/*
 * Parses a timings file into ExchangeTime rows and reduces them to spans and turnaround
 * percentiles, leaving out the first exchange.
 */
#include "exchanges.h"

#include <algorithm>
#include <cstdio>

namespace {

// The value below which `fraction` of the sorted values lie (nearest rank).
int64_t Percentile(const std::vector<int64_t>& sorted, double fraction) {
    if (sorted.empty()) {
        return 0;
    }
    // Nearest rank is ceil(fraction * n), taken by adding just under one before truncating. With n
    // = 10, 0.5 gives rank 5 (sorted[4]), and 0.99 gives 9.9 + 0.999999, which is rank 10. The
    // clamp turns rank 0 into 1.
    size_t rank = static_cast<size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

bool ReadExchangeTimes(const std::string& path, std::vector<ExchangeTime>& times) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        long long start = 0;
        long long turnaround = 0;
        long long end = 0;
        // Comment lines and lines without three integers are skipped.
        if (line[0] != '#' && std::sscanf(line, "%lld %lld %lld", &start, &turnaround, &end) == 3) {
            times.push_back({start, turnaround, end});
        }
    }
    std::fclose(file);
    return times.size() >= 2;
}

ExchangeFigures FiguresOf(const std::vector<ExchangeTime>& times) {
    ExchangeFigures figures;
    if (times.size() < 2) {
        return figures;
    }
    figures.exchanges = times.size() - 1;
    // The span covers the intervals between ends, so 5 rows give 4 exchanges.
    figures.spanNs = times.back().end - times.front().end;
    if (times.size() >= 3) {
        figures.dataExchanges = times.size() - 2;
        figures.dataSpanNs = times.back().start - times[1].start;
    }
    std::vector<int64_t> turnarounds;
    // Index 0 is left out, matching the exchange count above.
    for (size_t i = 1; i < times.size(); ++i) {
        turnarounds.push_back(times[i].turnaround);
    }
    std::sort(turnarounds.begin(), turnarounds.end());
    figures.turnaroundMedianNs = Percentile(turnarounds, 0.5);
    figures.turnaroundP99Ns = Percentile(turnarounds, 0.99);
    return figures;
}
