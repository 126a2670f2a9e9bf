/*
 * Writes a session's exchange timings as a text table, with start and end shifted so the first
 * request starts at zero and turnaround left as measured.
 */
#include <cstdio>

#include "session.h"

bool WriteTimings(const std::string& path, const std::vector<ExchangeTime>& timings) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "# start_ns turnaround_ns end_ns\n");
    // Starts of 1000 and 1500 ns become 0 and 500; an empty list writes only the header.
    int64_t origin = timings.empty() ? 0 : timings.front().start;
    for (const ExchangeTime& time : timings) {
        std::fprintf(file, "%lld %lld %lld\n", static_cast<long long>(time.start - origin),
                     static_cast<long long>(time.turnaround),
                     static_cast<long long>(time.end - origin));
    }
    // Buffered writes that fail only surface at fclose, so its result decides the return.
    return std::fclose(file) == 0;
}
