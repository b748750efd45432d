#include "preview.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <regex>

#include "app/music_player.h"
#include "layers/layer.h"
#include "picture_area.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "platform/os/window.h"

namespace {

// Warnings in yellow, beside the errors' red.
constexpr std::uint32_t kWarningColor = 0xFFFFD040;

double clockSeconds() {
    return os::milliseconds() * 0.001;
}

// Line `number` (counted from 1) of script.txt as it is now; empty when there is none.
std::string scriptLine(int number) {
    std::ifstream file("script.txt");
    std::string line;
    for (int i = 1; std::getline(file, line); ++i) {
        if (i == number) {
            // getline cuts at the line feed only, so a file with CR LF line ends leaves the CR on
            // the text.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line;
        }
    }
    return {};
}

}  // namespace

double lastMoment(const ProductionDescription& production) {
    // A description as built by default shows what endTime holds when no script has set it.
    const ProductionDescription unset;
    if (production.endTime != unset.endTime) {
        return production.endTime;
    }
    // Without "@end" the player goes on for ever: the preview ends where its last layer does.
    const float openEnd = LayerDescription{}.end;
    double last = production.startTime;
    for (const LayerDescription& layer : production.layers) {
        // A layer whose end is the default or later counts by its start: one from 0 to 20 and an
        // open one from 30 give 30. With no layers the result is the start time.
        last = std::max(last, static_cast<double>(layer.end < openEnd ? layer.end : layer.start));
    }
    return last;
}

bool Preview::start(const PreviewOptions& options) {
    // Watched before the first read, so that a file saved while the first build runs is not
    // missed.
    watch = std::make_unique<os::FolderWatch>(std::vector<std::string>{".", "tavara"});
    if (!live.start(options.noSound)) {
        return false;
    }
    timeline.setTempo(options.bpm, options.offset);
    const Demo& demo = live.demo();
    transport = std::make_unique<Transport>(demo.startTime, lastMoment(live.description()),
                                            options.hasAt ? options.at : demo.startTime);
    // Without a first build there is no timeline to place --at on: it waits for the first one.
    if (options.hasAt && live.builds() == 0) {
        pendingAt = options.at;
    }
    os::setResizable(demo.display->window, true);
    status.reserve(256);
    rebuildTimeline();
    takeTimelineKey();
    takeMessageLines();
    lastClock = clockSeconds();
    rateSince = lastClock;
    followMusic();
    return true;
}

void Preview::rebuildTimeline() {
    Demo& demo = live.demo();
    timeline.rebuild(live.description(), lastMoment(live.description()), demo.width,
                     pictureHeight(demo) + kStatusLineHeight);
}

// A key the timeline took: a move is built at once, and what it did is said.
void Preview::takeTimelineKey() {
    if (timeline.changed) {
        timeline.changed = false;
        if (live.reload({"./script.txt"})) {
            afterReload();
        }
    }
    if (!timeline.notice.empty()) {
        std::printf("preview: %s\n", timeline.notice.c_str());
        std::fflush(stdout);
        // A refusal stays on the picture until the next thing the timeline does.
        const bool refused = timeline.notice.rfind("cannot ", 0) == 0;
        notice = refused ? timeline.notice : std::string();
        timeline.notice.clear();
    }
}

void Preview::pointerDown(int x, int y) {
    timeline.press(x, y, *transport);
    followMusic();
}

void Preview::pointerMove(int x, int y) {
    timeline.move(x, y);
}

void Preview::pointerUp(int x, int y) {
    timeline.release(x, y);
    takeTimelineKey();
}

void Preview::takeMessage(const os::Message& message) {
    const int x = os::pointerX(message.lParam), y = os::pointerY(message.lParam);
    switch (message.id) {
        case os::kMessageKeyDown:
            takeKey(static_cast<unsigned>(message.wParam));
            break;
        case os::kMessagePointerDown:
            pointerDown(x, y);
            break;
        case os::kMessagePointerMove:
            pointerMove(x, y);
            break;
        case os::kMessagePointerUp:
            pointerUp(x, y);
            break;
        default:
            break;
    }
}

void Preview::takeKey(unsigned key) {
    Transport& t = *transport;
    if (timeline.takeKey(key, t)) {
        takeTimelineKey();
    } else if (key >= '1' && key <= '9') {
        // The next start of a layer with that number after the time, else the first one.
        const int number = static_cast<int>(key - '0');
        double first = -1.0, next = -1.0;
        for (const LayerDescription& layer : live.description().layers) {
            if (layer.number != number) {
                continue;
            }
            if (first < 0 || layer.start < first) {
                first = layer.start;
            }
            if (layer.start > t.time + 1e-3 && (next < 0 || layer.start < next)) {
                next = layer.start;
            }
        }
        if (first >= 0) {
            t.jumpTo(next >= 0 ? next : first);
        }
    } else {
        switch (key) {
            case os::kKeySpace:
                t.togglePause();
                break;
            case os::kKeyLeft:
                t.jumpBy(-1);
                break;
            case os::kKeyRight:
                t.jumpBy(1);
                break;
            case os::kKeyPageUp:
                t.jumpBy(-10);
                break;
            case os::kKeyPageDown:
                t.jumpBy(10);
                break;
            case os::kKeyHome:
                t.jumpTo(t.start);
                break;
            case os::kKeyEnd:
                t.jumpTo(t.end);
                break;
            case os::kKeyBracketLeft:
                t.setSpeed(t.speed / 2);
                break;
            case os::kKeyBracketRight:
                t.setSpeed(t.speed * 2);
                break;
            case os::kKeyComma:
                t.stepFrames(-1);
                break;
            case os::kKeyPeriod:
                t.stepFrames(1);
                break;
            case 'I':
                t.setLoopIn();
                break;
            case 'O':
                t.setLoopOut();
                break;
            case 'L':
                t.looping = !t.looping;
                break;
            case 'C':
                copyTime();
                return;
            case os::kKeyF1:
                showStatus = !showStatus;
                return;
            default:
                return;
        }
    }
    followMusic();
    std::printf("preview: %.3f s, speed %g, %s", t.time, t.speed, t.paused ? "paused" : "playing");
    if (t.looping) {
        std::printf(", looping %.3f to %.3f s", t.loopIn, t.loopOut);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// The time as a script writes it, on the clipboard and on standard output, for pasting into
// a key line.
void Preview::copyTime() {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", transport->time);
    const bool copied = os::setClipboardText(text);
    std::printf("preview: time %s%s\n", text, copied ? " (copied)" : "");
    std::fflush(stdout);
}

// The music plays at speed 1 only, from the file's second that is the timeline's time (both
// began together at the start second); otherwise it waits at that second.
void Preview::followMusic() {
    Demo& demo = live.demo();
    const bool heard = !transport->paused && transport->speed == 1.0;
    musicPaused = !heard;
    if (!demo.music) {
        return;
    }
    // The move is made even when the music is to be silent, so that it already waits at the right
    // second.
    const bool placed = demo.music->moveTo(transport->time);
    if (heard && placed) {
        demo.music->play();
    } else {
        demo.music->pause();  // also past the music's end
    }
}

void Preview::takeChanges(double now) {
    std::vector<std::string> changed;
    if (watch->takeChanges(changed)) {
        // The timeline's own save has been built already; any other change of the script wins
        // over a drag under way.
        std::erase_if(changed, [&](const std::string& path) {
            if (path != "./script.txt") {
                return false;
            }
            std::string bytes;
            if (os::readFile("script.txt", bytes, Script::kMaxFileBytes) &&
                timeline.isOwnSave(bytes)) {
                return true;
            }
            timeline.scriptChangedOutside();
            return false;
        });
        for (std::string& path : changed) {
            if (std::find(pendingChanges.begin(), pendingChanges.end(), path) ==
                pendingChanges.end()) {
                pendingChanges.push_back(std::move(path));
            }
        }
        lastChangeAt = now;
    }
    if (!timeline.notice.empty()) {
        takeTimelineKey();  // a drag dropped
    }
    if (pendingChanges.empty() || now - lastChangeAt < kQuietSeconds) {
        return;
    }
    std::vector<std::string> paths;
    paths.swap(pendingChanges);
    const std::string music = "tavara/" + live.description().musicName;
    for (const std::string& path : paths) {
        if (!live.description().musicName.empty() && strcasecmp(path.c_str(), music.c_str()) == 0) {
            timeline.musicChanged();
        }
    }
    if (live.reload(paths)) {
        afterReload();
    }
}

void Preview::afterReload() {
    transport->setLimits(live.demo().startTime, lastMoment(live.description()));
    if (pendingAt && live.builds() > 0) {
        const double speed = transport->speed;
        transport = std::make_unique<Transport>(transport->start, transport->end, *pendingAt);
        transport->speed = speed;
        pendingAt.reset();
    }
    rebuildTimeline();
    takeMessageLines();
    followMusic();
    std::printf(
        "preview: %s at %.3f s\n",
        live.failing() ? "the change failed, the last good production plays" : "built again",
        transport->time);
    std::fflush(stdout);
}

void Preview::step() {
    const double now = clockSeconds();
    const bool wasPaused = transport->paused;
    transport->advance(now - lastClock);
    lastClock = now;
    // advance can change the pause by itself, and the music is told only then, not on every frame.
    if (transport->paused != wasPaused) {
        followMusic();  // the end was reached
    }
    takeChanges(now);
    ++rateFrames;
    if (now - rateSince >= 1.0) {
        // Divided by the time that really passed, not by one second: 61 frames in 1.02 s give
        // 59.8.
        rate = rateFrames / (now - rateSince);
        rateFrames = 0;
        rateSince = now;
    }
    draw();
}

const std::string& Preview::statusLine() {
    const Transport& t = *transport;
    char text[64];
    std::snprintf(text, sizeof text, "%8.2f s  %5.1f fps  x%g%s", t.time, rate, t.speed,
                  t.paused ? "  paused" : "");
    status = text;
    timeline.describe(t.time, status);
    status += "  layers";
    // Layers are in number order: each number once.
    bool any = false;
    int last = 0;
    for (const auto& layer : live.demo().layers) {
        if (layer->visibleAt(static_cast<float>(t.time)) && (!any || layer->number != last)) {
            std::snprintf(text, sizeof text, " %d", layer->number);
            status += text;
            any = true;
            last = layer->number;
        }
    }
    if (!any) {
        status += " -";
    }
    return status;
}

void Preview::takeMessageLines() {
    messages = messageLines();
    warnings = warningLines();
}

std::vector<std::string> Preview::warningLines() const {
    std::vector<std::string> lines;
    for (const ScriptWarning& warning : live.warnings()) {
        lines.push_back(warningLine(warning));
        lines.push_back("  " + std::to_string(warning.line) + ": " + warning.text);
    }
    return lines;
}

std::vector<std::string> Preview::messageLines() const {
    std::vector<std::string> lines;
    // The engine's messages name a line as "line 12" or "12th line".
    static const std::regex named(R"((?:line (\d+))|(?:(\d+)th line))");
    for (const std::string& message : live.errors()) {
        lines.push_back(message);
        std::smatch match;
        if (std::regex_search(message, match, named)) {
            const int number = std::stoi(match[1].matched ? match[1].str() : match[2].str());
            lines.push_back("  " + std::to_string(number) + ": " + scriptLine(number));
        }
    }
    if (live.failing()) {
        lines.push_back(live.builds() > 0 ? "(the last good production plays on)"
                                          : "(nothing built yet: save a fix)");
    }
    return lines;
}

void Preview::draw() {
    Demo& demo = live.demo();
    Display& display = *demo.display;
    gfx::Device& device = *display.device();
    // The text uses the whole window, also the bands that the production's viewport leaves and
    // the status line's band below the picture, which are cleared for it.
    const gfx::Viewport productionViewport = device.viewport();
    gfx::Viewport whole = productionViewport;
    whole.x = 0;
    whole.y = 0;
    whole.width = display.backBuffer.width;
    whole.height = display.backBuffer.height;
    // The layers read the Demo's clock; it holds the preview's time for the whole frame, so
    // that a paused picture is the same every frame.
    demo.timer.origin = static_cast<float>(clockSeconds() - transport->time);
    demo.timer.held = true;
    demo.timer.heldTime = transport->time;
    display.beginFrame();
    device.setViewport(whole);
    device.clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
    device.setViewport(productionViewport);
    display.clear();
    for (const auto& layer : demo.layers) {
        const float t = static_cast<float>(demo.timer.now());
        if (layer->visibleAt(t)) {
            layer->render(display, demo.timer);
        }
    }
    if (display.font) {
        const int width = static_cast<int>(whole.width);
        const int height = static_cast<int>(whole.height);
        device.setViewport(whole);
        display.font->begin();
        int top = 10;
        for (const std::string& line : messages) {
            top += display.font->drawText(line, {10, top, width - 10, height}, 0, 0xFFFF6060);
        }
        for (const std::string& line : warnings) {
            top += display.font->drawText(line, {10, top, width - 10, height}, 0, kWarningColor);
        }
        if (!notice.empty()) {
            display.font->drawText(notice, {10, top, width - 10, height}, 0, kWarningColor);
        }
        if (showStatus) {
            display.font->drawText(
                statusLine(), {10, statusBandTop(display) + 2, width - 10, height}, 0, 0xFFFFFFFF);
        }
        display.font->end();
    }
    timeline.draw(display, *transport);
    device.setViewport(productionViewport);
    display.endFrame(demo.timer);
}
