/*
 * Turns the runs of a benchmark program into Markdown table rows. ReportRuns only gathers them;
 * Finalize pairs them by the parts of their names once all are in, since a peer need not come
 * directly after ours. The helpers recognise what a run measured by which counters it carries,
 * testing them in a fixed order, so figure and speed have to keep the same order for sizes, bytes
 * per second and items per second.
 */
#include "support/table.h"

#include <cstdio>
#include <string>

namespace bench {

namespace {

struct Name {
    std::string measure;
    std::string subject;
    std::string who = "ours";
};

// "track forward play/vector/10 keys" gives that measure, the subject "vector" and who "10 keys".
// With a single slash the rest is the subject and `who` stays "ours"; with none the subject is
// empty too.
Name split(const std::string& full) {
    Name name;
    const size_t first = full.find('/');
    name.measure = full.substr(0, first);
    if (first == std::string::npos) {
        return name;
    }
    // The case may hold slashes of its own (a corpus path); the one who measured never does.
    const size_t last = full.rfind('/');
    // With a single slash the length wraps round to the largest size_t, which substr takes as the
    // rest of the string; the branch below sets the same text again.
    name.subject = full.substr(first + 1, last - first - 1);
    if (last != first) {
        name.who = full.substr(last + 1);
    } else {
        name.subject = full.substr(first + 1);
    }
    return name;
}

double counter(const benchmark::BenchmarkReporter::Run& run, const char* key, double otherwise) {
    const auto found = run.counters.find(key);
    return found == run.counters.end() ? otherwise : found->second.value;
}

// The time per iteration comes in the run's own unit and the multiplier is that unit's count in a
// second: 2.5 ms is 2.5 / 1000 = 0.0025 s.
double seconds(const benchmark::BenchmarkReporter::Run& run) {
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

// A run's speed, more is better, and its figure as the table shows it.
double speed(const benchmark::BenchmarkReporter::Run& run) {
    // Inverted so that smaller is better: 2 MB against a peer's 4 MB gives a ratio of 2.
    if (const double size = counter(run, "bytes", 0); size > 0) {
        return 1.0 / size;
    }
    if (const double bytes = counter(run, "bytes_per_second", 0); bytes > 0) {
        return bytes;
    }
    if (const double items = counter(run, "items_per_second", 0); items > 0) {
        return items;
    }
    return 1.0 / seconds(run);
}

// The pattern must take exactly one double; text beyond 63 bytes is cut off.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string duration(double s) {
    if (s >= 1.0) {
        return format("%.2f s", s);
    }
    if (s >= 1e-3) {
        return format("%.2f ms", s * 1e3);
    }
    if (s >= 1e-6) {
        return format("%.2f µs", s * 1e6);
    }
    return format("%.1f ns", s * 1e9);
}

std::string figure(const benchmark::BenchmarkReporter::Run& run) {
    // Comes first, as a failed run's counters and time say nothing.
    if (run.error_occurred) {
        return "skipped: " + run.error_message;
    }
    if (const double peak = counter(run, "peak_bytes", 0); peak > 0) {
        std::string text = format("peak %.0f MB", peak / 1e6);
        if (const double own = counter(run, "texture_bytes", 0); own > 0) {
            text += format(" (texture %.0f MB)", own / 1e6);
        }
        return text;
    }
    if (const double size = counter(run, "bytes", 0); size > 0) {
        return format("%.2f MB", size / 1e6);
    }
    if (const double bytes = counter(run, "bytes_per_second", 0); bytes > 0) {
        // From 100 MB/s up the decimal is dropped: 45.6 MB/s, but 123 MB/s.
        return format(bytes >= 100e6 ? "%.0f MB/s" : "%.1f MB/s", bytes / 1e6);
    }
    if (const double items = counter(run, "items_per_second", 0); items > 0) {
        // The rate is turned into time per item: 20 million items a second show as 50.0 ns.
        return duration(1.0 / items);
    }
    return duration(seconds(run));
}

// Ours' own bound ("within"): its size or its time at most that.
std::string bound(const benchmark::BenchmarkReporter::Run& ours) {
    const double within = counter(ours, "within", 0);
    // An empty result tells Finalize that there is no bound of our own, so that it falls back on
    // the peer's target.
    if (within <= 0) {
        return {};
    }
    const double size = counter(ours, "bytes", 0);
    // The presence of "bytes" decides whether `within` is read as bytes or as seconds.
    std::string text = size > 0 ? format("≤ %g MB", within / 1e6) : format("≤ %g s", within);
    if (!ours.error_occurred) {
        text += (size > 0 ? size : seconds(ours)) <= within ? " met" : " **MISSED**";
    }
    return text;
}

// `ratio` is our speed over the peer's, and counts only when `measured` is true; otherwise the
// target is shown without a verdict. When both counters are set, "at_least" wins.
std::string target(const benchmark::BenchmarkReporter::Run& peer, double ratio, bool measured) {
    const double atLeast = counter(peer, "at_least", 0);
    const double atMost = counter(peer, "at_most", 0);
    if (atLeast <= 0 && atMost <= 0) {
        return "–";
    }
    std::string text = atLeast > 0 ? format("≥ %g×", atLeast) : format("≤ %g×", atMost);
    if (measured) {
        // With "at_most" 1.25, 50 ns for ours against 60 ns for the other run is a ratio of 1.2,
        // which is met.
        const bool met = atLeast > 0 ? ratio >= atLeast : ratio <= atMost;
        text += met ? " met" : " **MISSED**";
    }
    return text;
}

// Ours against the peer's count of faces, nodes or triangles: what the peer read must all be there.
std::string check(const benchmark::BenchmarkReporter::Run& ours,
                  const benchmark::BenchmarkReporter::Run& peer) {
    // The first key that both runs carry decides. The default of -1 keeps an absent counter apart
    // from a count of 0, which is compared like any other.
    for (const char* key : {"faces", "nodes", "triangles"}) {
        const double mine = counter(ours, key, -1);
        const double theirs = counter(peer, key, -1);
        if (mine >= 0 && theirs >= 0) {
            std::string text = std::string(key) + format(" %.0f", mine) + format(" / %.0f", theirs);
            return mine < theirs ? text + " **MISSING**" : text;
        }
    }
    return "–";
}

void row(const std::string& measure, const std::string& subject, const std::string& ours,
         const std::string& against, const std::string& theirs, const std::string& ratio,
         const std::string& goal, const std::string& checked) {
    std::printf("| %s | %s | %s | %s | %s | %s | %s | %s |\n", measure.c_str(), subject.c_str(),
                ours.c_str(), against.c_str(), theirs.c_str(), ratio.c_str(), goal.c_str(),
                checked.c_str());
}

}  // namespace

void printTableHeader() {
    row("measure", "case", "ours", "against", "theirs", "ours ÷ theirs (speed)", "target",
        "check (ours / theirs)");
    row("---", "---", "---:", "---", "---:", "---:", "---", "---");
}

void TableReporter::ReportRuns(const std::vector<Run>& reports) {
    // With repetitions the median stands for the benchmark (a failed one has none: its first
    // repetition says why).
    for (const Run& run : reports) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool single =
            run.run_type == Run::RT_Iteration &&
            (run.repetitions <= 1 || (run.error_occurred && run.repetition_index == 0));
        if (median || single) {
            runs.push_back(run);
        }
    }
}

void TableReporter::Finalize() {
    // Marks the runs already shown as somebody's peer, so that they do not start a row of their
    // own.
    std::vector<bool> done(runs.size(), false);
    for (size_t i = 0; i < runs.size(); ++i) {
        if (done[i]) {
            continue;
        }
        const Run& ours = runs[i];
        const Name name = split(ours.run_name.function_name);
        std::string mine = figure(ours);
        // When the first run of a group has another name, the name goes beside the figure, as in
        // "50.0 ns (10 keys)".
        if (name.who != "ours" && !ours.error_occurred) {
            mine += " (" + name.who + ")";
        }
        bool compared = false;
        // Looking ahead is enough: an earlier run of the same measure and subject would already
        // have claimed this one. The order of the runs thus decides which one counts as ours.
        for (size_t j = i + 1; j < runs.size(); ++j) {
            const Run& peer = runs[j];
            const Name other = split(peer.run_name.function_name);
            if (done[j] || other.measure != name.measure || other.subject != name.subject) {
                continue;
            }
            done[j] = true;
            compared = true;
            const bool measured = !ours.error_occurred && !peer.error_occurred;
            const double ratio = measured ? speed(ours) / speed(peer) : 0.0;
            const std::string own = bound(ours);
            row(name.measure, name.subject, mine, other.who, figure(peer),
                measured ? format("%.2f×", ratio) : "–",
                own.empty() ? target(peer, ratio, measured) : own, check(ours, peer));
        }
        if (!compared) {
            // Here too -1 means absent, so that a run with 0 allocations still shows its count.
            const double allocations = counter(ours, "allocations", -1);
            const std::string own = bound(ours);
            row(name.measure, name.subject, mine, "–", "–", "–", own.empty() ? "–" : own,
                allocations >= 0 ? format("allocations %.0f", allocations) : "–");
        }
    }
    std::fflush(stdout);
}

}  // namespace bench
