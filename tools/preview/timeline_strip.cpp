/*
 * Turns a timeline model into a strip of pixels and turns pixels back into times, rows and ticks.
 * `layout` fixes the geometry and the time range that the other methods work from, so it has to
 * run first, and again when the model changes: `rowAt` divides by the row height it sets, and
 * `draw` and `tickAt` index the model's rows by the row count it keeps. `timeAt` and `xOf` are the
 * two directions of one linear map between the left and right limits. Drawing uses no geometry,
 * just viewport clears laid one over another, with text on top at the end.
 */
#include "timeline_strip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::uint32_t kBackground = 0xFF101018;
constexpr std::uint32_t kRuler = 0xFF202030;
constexpr std::uint32_t kImageSpan = 0xFF304878;
constexpr std::uint32_t kSceneSpan = 0xFF307850;
constexpr std::uint32_t kTick = 0xFFFFD040;
constexpr std::uint32_t kSelected = 0xFFFFFFFF;
constexpr std::uint32_t kNow = 0xFFFF5050;
constexpr std::uint32_t kLoop = 0xFF605020;
constexpr std::uint32_t kRowLine = 0xFF282838;
constexpr std::uint32_t kBeatLine = 0xFF383850;
constexpr std::uint32_t kStrongLine = 0xFF6060A0;
constexpr std::uint32_t kLimit = 0xFFA0A0A0;
constexpr std::uint32_t kText = 0xFFE0E0E0;
constexpr int kMinRowHeight = 6;
constexpr int kMaxRowHeight = 24;

// Mode pixels to the back buffer's, as statusBandTop maps them.
struct Mapping {
    double sx = 1.0, sy = 1.0;
};

// A filled rectangle: clearing touches only the viewport.
void fill(gfx::Device& device, const Mapping& map, int x, int y, int width, int height,
          std::uint32_t color) {
    // Viewport places are unsigned, so a negative x or y would wrap to a huge number. Such a
    // rectangle is dropped whole, not clipped to its visible part.
    if (width <= 0 || height <= 0 || x < 0 || y < 0) {
        return;
    }
    gfx::Viewport rect;
    rect.x = static_cast<std::uint32_t>(std::lround(x * map.sx));
    rect.y = static_cast<std::uint32_t>(std::lround(y * map.sy));
    rect.width = static_cast<std::uint32_t>(std::max(1l, std::lround(width * map.sx)));
    rect.height = static_cast<std::uint32_t>(std::max(1l, std::lround(height * map.sy)));
    device.setViewport(rect);
    device.clear(gfx::kClearTarget, color, 1.0f, 0);
}

}  // namespace

void TimelineStrip::layout(int width, int stripTop, const TimelineModel& model) {
    stripWidth = width;
    top = stripTop;
    left = kLabelWidth;
    // One pixel or more stays between the limits even in a very narrow window, since `timeAt`
    // divides by their distance. A width of 640 gives 32 to 632, so 600 pixels of timeline.
    right = std::max(left + 1, width - 8);
    rowsTop = top + kTimelineRulerHeight;
    const int count = static_cast<int>(model.rows.size());
    // No rows would mean a division by zero, hence the separate case. Were the area for rows 96
    // pixels high, 3 rows would get 32 each, cut to 24, and 40 rows would get 2, raised to 6, of
    // which the next line then shows 16.
    rowHeight = count == 0 ? kMaxRowHeight
                           : std::clamp(kTimelineRowsHeight / count, kMinRowHeight, kMaxRowHeight);
    rowCount = std::min(count, kTimelineRowsHeight / rowHeight);
    start = model.start;
    // An empty or reversed timeline is taken as one second long, so that `xOf` does not divide by
    // zero.
    end = model.end > model.start ? model.end : model.start + 1.0;
}

// With limits at 32 and 632 and a timeline of 0 to 60 s, x = 332 is a share of 0.5 and gives 30 s.
// Left of the rows, over the labels, the clamp gives the start.
double TimelineStrip::timeAt(int x) const {
    const double share = static_cast<double>(x - left) / (right - left);
    return std::clamp(start + share * (end - start), start, end);
}

// Not clamped, unlike `timeAt`: a time outside the timeline gets an x outside the limits.
int TimelineStrip::xOf(double seconds) const {
    const double share = (seconds - start) / (end - start);
    return left + static_cast<int>(std::lround(share * (right - left)));
}

int TimelineStrip::rowAt(int y) const {
    // Tested before dividing, because integer division rounds toward zero: one pixel above the
    // rows would otherwise count as row 0.
    if (y < rowsTop) {
        return -1;
    }
    const int row = (y - rowsTop) / rowHeight;
    return row < rowCount ? row : -1;
}

bool TimelineStrip::contains(int x, int y) const {
    return x >= 0 && x < stripWidth && y >= top && y < top + kTimelineHeight;
}

const TimelineTick* TimelineStrip::tickAt(const TimelineModel& model, int x, int y) const {
    const int row = rowAt(y);
    if (row < 0) {
        return nullptr;
    }
    const TimelineTick* nearest = nullptr;
    // One more than the reach, so that the strict comparison below accepts distances up to and
    // including `kTickReach`. Of two ticks equally near, the earlier in the row wins. The pointer
    // returned leads into the model and lasts only as long as its ticks do.
    int best = kTickReach + 1;
    for (const TimelineTick& tick : model.rows[static_cast<std::size_t>(row)].ticks) {
        const int distance = std::abs(xOf(tick.time) - x);
        if (distance < best) {
            best = distance;
            nearest = &tick;
        }
    }
    return nearest;
}

void TimelineStrip::draw(Display& display, const TimelineModel& model, const BeatGrid& grid,
                         const StripTimes& times, int selectedLine, const std::string& text,
                         int dragLine, double dragTime) const {
    gfx::Device& device = *display.device();
    Mapping map;
    // A display without a size keeps the scale of 1 instead of dividing by zero.
    if (display.width > 0 && display.height > 0) {
        map.sx = static_cast<double>(display.backBuffer.width) / display.width;
        map.sy = static_cast<double>(display.backBuffer.height) / display.height;
    }
    // Each clear covers what lies under it, so the order here is the stacking order: background,
    // ruler, loop, grid, spans, ticks, limits, current time.
    fill(device, map, 0, top, stripWidth, kTimelineHeight, kBackground);
    fill(device, map, left, top, right - left, kTimelineRulerHeight, kRuler);
    if (times.looping && times.loopOut > times.loopIn) {
        fill(device, map, xOf(times.loopIn), top + kTimelineRulerHeight - 6,
             xOf(times.loopOut) - xOf(times.loopIn), 6, kLoop);
    }
    // The grid behind the rows: every row where rows are far enough apart, else only beats or
    // only pattern starts.
    const int bottom = rowsTop + rowCount * rowHeight;
    // Far enough to the left that the first line has room whatever its kind.
    int lastX = -1000;
    grid.forEachLine(start, end, [&](const GridLine& line) {
        const int x = xOf(line.time);
        const bool room = x - lastX >= 3;
        // Strong lines are drawn however close they are, beats from 3 pixels on, other rows from
        // 6. The distance counts from the last line drawn, not from the last one visited, so
        // skipped lines do not use up room.
        if (line.strong || (line.beat && room) || x - lastX >= 6) {
            const std::uint32_t color = line.strong ? kStrongLine
                                        : line.beat ? kBeatLine
                                                    : kRowLine;
            fill(device, map, x, rowsTop, 1, bottom - rowsTop, color);
            lastX = x;
        }
    });
    for (int i = 0; i < rowCount; ++i) {
        const TimelineRow& row = model.rows[static_cast<std::size_t>(i)];
        const int y = rowsTop + i * rowHeight;
        // However many spans and ticks a row has, each pixel column is drawn once: the work
        // of a frame stays in proportion to the strip, not to the script.
        int spanEnd = -1;
        for (const TimelineSpan& span : row.spans) {
            const int x0 = xOf(span.start);
            // A span too short for a pixel still shows as one column, and a span running past the
            // timeline is cut at the right limit.
            const int x1 = std::max(x0 + 1, std::min(xOf(span.end), right));
            // A span that reaches no further right than the last one drawn is skipped, whatever
            // its kind. This counts on spans coming in order of their start.
            if (x1 <= spanEnd) {
                continue;
            }
            const bool image = span.kind == LayerDescription::Kind::Image;
            fill(device, map, x0, y + 1, x1 - x0, rowHeight - 2, image ? kImageSpan : kSceneSpan);
            spanEnd = x1;
        }
        int lastTick = -1;
        for (const TimelineTick& tick : row.ticks) {
            // A dragged tick is drawn where it would go, marked as the selected one.
            const bool selected = tick.line == selectedLine || tick.line == dragLine;
            const int x = xOf(tick.line == dragLine ? dragTime : tick.time);
            // The selected or dragged tick is exempt, or an ordinary tick at the same x could hide
            // it.
            if (x == lastTick && !selected) {
                continue;
            }
            // An ordinary tick covers x - 1 and x; a marked one covers x - 2 to x + 1, so it
            // stands out by width as well as by colour.
            fill(device, map, x - (selected ? 2 : 1), y, selected ? 4 : 2, rowHeight,
                 selected ? kSelected : kTick);
            lastTick = selected ? lastTick : x;
        }
    }
    fill(device, map, left, top, 1, kTimelineHeight, kLimit);
    fill(device, map, right, top, 1, kTimelineHeight, kLimit);
    fill(device, map, xOf(times.now), top, 2, kTimelineHeight, kNow);

    if (!display.font) {
        return;
    }
    // The fills left the viewport on the last small rectangle. Text is placed in back buffer
    // pixels, so the viewport has to span the whole buffer again before the font begins.
    gfx::Viewport whole;
    whole.width = display.backBuffer.width;
    whole.height = display.backBuffer.height;
    device.setViewport(whole);
    display.font->begin();
    // Room for any 32-bit number: at most 11 characters with the sign, and the terminator.
    char label[16];
    for (int i = 0; i < rowCount; ++i) {
        std::snprintf(label, sizeof label, "%d", model.rows[static_cast<std::size_t>(i)].number);
        const int y = static_cast<int>((rowsTop + i * rowHeight) * map.sy);
        display.font->drawText(label,
                               {4, y, static_cast<int>(left * map.sx),
                                static_cast<int>((rowsTop + (i + 1) * rowHeight) * map.sy)},
                               0, kText);
    }
    display.font->drawText(
        text,
        {static_cast<int>((left + 4) * map.sx), static_cast<int>(top * map.sy),
         static_cast<int>(right * map.sx), static_cast<int>((top + kTimelineRulerHeight) * map.sy)},
        0, kText);
    display.font->end();
}
