#pragma once
// The author's preview: the production in a window, its time under the keyboard's control, the
// music following every move, and the production built again whenever its files change.
//
//   Preview preview;
//   if (!preview.start(options)) return 1;
//   ... for each key: preview.takeKey(key);   when no message waits: preview.step();

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "live_production.h"
#include "platform/os/folder_watch.h"
#include "platform/os/window.h"
#include "preview_options.h"
#include "timeline_view.h"
#include "transport.h"

// Where End goes: the script's "@end", or without one the end of its last layer (the start of
// a layer that never ends).
double lastMoment(const ProductionDescription& production);

class Preview {
  public:
    // Builds the production in its window and watches its folders; false when no window could
    // be made.
    bool start(const PreviewOptions& options);
    // One key (os key codes): time control, speed, F1, the timeline's keys. Others are left to
    // the window.
    void takeKey(unsigned key);
    // The pointer on the window, in mode pixels: on the timeline strip a press seeks or picks
    // a tick, moving drags it or shows the line under it, releasing writes the dragged time.
    void pointerDown(int x, int y);
    void pointerMove(int x, int y);
    void pointerUp(int x, int y);
    // A message of the window: keys and the pointer go to the calls above.
    void takeMessage(const os::Message& message);
    // One frame: the clock moves the time, changed files are built again, the picture of the
    // time is drawn with the status line and any messages.
    void step();

    // The status line as drawn: time, frames per second, speed, the layers visible now.
    const std::string& statusLine();
    // The messages of the last build, each followed by the script line it names: what is drawn
    // over the picture.
    std::vector<std::string> messageLines() const;
    // The script's warnings of the last reading, each followed by its line, drawn below the
    // messages in a colour of their own.
    std::vector<std::string> warningLines() const;

    LiveProduction live;
    std::unique_ptr<Transport> transport;
    TimelineView timeline;
    std::unique_ptr<os::FolderWatch> watch;
    bool showStatus = true;

    // Changes are built after the files have been quiet this long (a save is several events).
    static constexpr double kQuietSeconds = 0.1;

  private:
    void followMusic();
    void takeChanges(double now);
    // After a build was tried: the timeline, messages, music and a line on standard output.
    void afterReload();
    void rebuildTimeline();
    void takeTimelineKey();
    void draw();
    void takeMessageLines();
    void copyTime();

    double lastClock = 0.0;
    std::vector<std::string> pendingChanges;
    double lastChangeAt = 0.0;
    bool musicPaused = false;
    // Frames per second, counted over the last second of real time.
    double rateSince = 0.0;
    int rateFrames = 0;
    double rate = 0.0;
    std::string status;
    std::vector<std::string> messages;  // drawn every frame, made after each build
    std::vector<std::string> warnings;  // the script's, drawn below the messages
    std::optional<double> pendingAt;    // --at, until a build has given the timeline
    std::string notice;                 // what the timeline did last, drawn with the warnings
};
