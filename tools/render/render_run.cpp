#include "render_run.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/demo.h"
#include "app/startup.h"
#include "memory_report.h"
#include "outputs.h"
#include "platform/audio/offline.h"
#include "platform/os/clock.h"
#include "platform/os/window.h"
#include "progress.h"
#include "render_options.h"
#include "stop_request.h"
#include "script/script.h"

namespace {

// Mixing up to a first frame far after the music's start costs time in proportion; past
// this the run is refused rather than left mixing for hours.
constexpr double kLongestSkipSeconds = 6 * 3600.0;

// Frames are numbered with an int.
constexpr double kMostFrames = INT_MAX;

// Past this many seconds from 0 a time's sound frame and clock reading lose their meaning.
constexpr double kFarthestTime = 1e9;

// Timer::start ran at clock 0 with the origin lowered by the start second, so the clock reads
// (T - start) seconds when the timeline is at T.
void setTimelineTime(const Demo& demo, double t) {
    os::setClock((t - demo.startTime) * 1000.0);
}

// The soundtrack's frame that goes with timeline time t: the music started at the start second.
std::int64_t soundFrame(const Demo& demo, double t) {
    return std::llround((t - demo.startTime) * audio::kMixRate);
}

// Dispatches what the frame posted; true once the quit request was among it.
bool takeMessages() {
    bool quit = false;
    os::Message message;
    while (os::peekMessage(message)) {
        os::dispatchMessage(message);
        quit = quit || message.id == os::kMessageQuit;
    }
    return quit;
}

void fail(const std::string& message) {
    std::fprintf(stderr, "nuppeliko-render: %s\n", message.c_str());
}

int renderTimes(Demo& demo, Outputs& outputs, const std::vector<double>& times) {
    int index = 0;
    for (double t : times) {
        if (stopSignal() != 0) {
            outputs.finish(false);
            return 1;
        }
        setTimelineTime(demo, t);
        demo.frame();
        takeMessages();
        if (!outputs.takeFrame(index++)) {
            return 1;
        }
    }
    return outputs.finish(true) ? 0 : 1;
}

// The frames of a range: the first one's time and how many.
struct Range {
    double from = 0.0;
    long total = 0;
};

// The range the options ask for; false after the message when it cannot be rendered.
bool findRange(const Demo& demo, const RenderOptions& options, Range& range) {
    const double from = options.hasFrom ? options.from : demo.startTime;
    const double to = options.hasTo ? options.to : demo.endTime;
    if (!options.hasTo && demo.endTime == 9999999) {
        fail("the script has no end: give --to");
        return false;
    }
    const bool withSound = !options.audioPath.empty() || !options.videoPath.empty();
    if (withSound && from - demo.startTime > kLongestSkipSeconds) {
        fail(
            "--from lies more than 6 hours after the script's start: the soundtrack would be "
            "mixed all the way there");
        return false;
    }
    for (const auto& [name, t] : {std::pair{"--from", from}, std::pair{"--to", to}}) {
        if (std::fabs(t) > kFarthestTime) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "%s %g lies outside the timeline (-1e9 to 1e9 seconds)", name, t);
            fail(text);
            return false;
        }
    }
    if (from > to) {
        char text[160];
        std::snprintf(text, sizeof text, "--from %g lies after %s %g: nothing to render", from,
                      options.hasTo ? "--to" : "the script's end,", to);
        fail(text);
        return false;
    }
    // Counted in double: a far --from or --to must not overflow the count.
    const double wanted = std::floor((to - from) * options.fps + 1e-9) + 1;
    if (wanted > kMostFrames) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "the range from %g to %g s holds more than %d frames: give a shorter one",
                      from, to, INT_MAX);
        fail(text);
        return false;
    }
    // The frame at or just past the script's end posts the quit and is the last one drawn.
    const double untilEnd =
        demo.endTime >= from ? std::ceil((demo.endTime - from) * options.fps - 1e-9) + 1 : 1;
    range.from = from;
    range.total = static_cast<long>(std::min(wanted, untilEnd));
    return true;
}

int renderRange(Demo& demo, Outputs& outputs, const RenderOptions& options, const Range& range) {
    const double from = range.from;
    const long total = range.total;
    auto timeOf = [&](long i) { return from + static_cast<double>(i) / options.fps; };
    const bool withSound = outputs.wantsSound();
    if (withSound) {
        outputs.beginSound(soundFrame(demo, from), soundFrame(demo, timeOf(total)));
    }
    Progress progress(total, !options.quiet && outputs.writesFiles());
    int nextMinute = 1;
    bool ok = true;
    // Times are counted, not summed, so the last frame lands on --to when it is on the grid.
    for (long i = 0; i < total && ok; ++i) {
        if (stopSignal() != 0) {
            ok = false;
            break;
        }
        const double t = timeOf(i);
        setTimelineTime(demo, t);
        demo.frame();
        const bool quit = takeMessages();
        // The soundtrack follows each picture up to the next one.
        ok = outputs.takeFrame(static_cast<int>(i)) &&
             outputs.captureUntil(soundFrame(demo, timeOf(i + 1)));
        progress.update(i + 1);
        if (options.memory && t - from >= nextMinute * 60.0 - 1e-9) {
            progress.finish();
            reportResidentMemory(t - from);
            ++nextMinute;
        }
        if (quit) {
            break;
        }
    }
    progress.finish();
    return outputs.finish(ok) && ok ? 0 : 1;
}

// The script's warnings, for the author; --quiet keeps them back.
void printWarnings(const std::vector<ScriptWarning>& warnings, bool quiet) {
    if (quiet) {
        return;
    }
    for (const ScriptWarning& warning : warnings) {
        std::fprintf(stderr, "%s\n    %s\n", warningLine(warning).c_str(), warning.text.c_str());
    }
}

}  // namespace

int render(const RenderOptions& options) {
    Demo demo;
    demo.width = options.modeWidth;
    demo.height = options.modeHeight;
    demo.bpp = options.bpp;
    demo.windowed = !options.fullscreen;
    demo.noSound = options.noSound;
    os::setClock(0.0);
    std::vector<ScriptWarning> warnings;
    const bool started = startProduction(demo, &warnings);
    printWarnings(warnings, options.quiet);
    if (!started || stopSignal() != 0) {
        return 1;
    }
    if (!options.at.empty() && (!options.audioPath.empty() || !options.videoPath.empty())) {
        fail(std::string(options.audioPath.empty() ? "a video" : "--audio") +
             " needs a range (--from, --to), not --at");
        return 2;
    }
    Range range;
    if (options.at.empty() && !findRange(demo, options, range)) {
        return 2;
    }
    Outputs outputs(demo, options);
    if (!outputs.open()) {
        return 1;
    }
    return options.at.empty() ? renderRange(demo, outputs, options, range)
                              : renderTimes(demo, outputs, options.at);
}
