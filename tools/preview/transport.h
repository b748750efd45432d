#pragma once
// The preview's time control: where the timeline stands, whether it runs, and how fast. The
// time stays between the script's start and end; reaching the end pauses there. A loop region
// (in and out points) makes playing wrap from its out point back to its in point.
//
//   Transport transport(start, end, at);
//   ... every frame: transport.advance(realSeconds); demo time = transport.time;
//   transport.jumpBy(10);  transport.togglePause();  transport.setSpeed(transport.speed * 2);
//   transport.setLoopIn();  transport.setLoopOut();  transport.looping = true;

class Transport {
  public:
    Transport(double startTime, double endTime, double at);

    // The real seconds that passed since the last call move the time, at the speed.
    void advance(double realSeconds);
    void jumpTo(double seconds);
    void jumpBy(double seconds) { jumpTo(time + seconds); }
    void togglePause();
    // Pauses and moves `count` frames of kFrameSeconds (back when negative).
    void stepFrames(int count);
    // The loop region's ends at the time now; an end that would leave the region empty moves to
    // the timeline's start or end.
    void setLoopIn();
    void setLoopOut();
    // Between 1/64 and 64 times real time.
    void setSpeed(double newSpeed);
    // A new timeline (after a reload): the time stays where it is, within the new limits.
    void setLimits(double startTime, double endTime);

    double start;
    double end;
    double time;
    double speed = 1.0;
    bool paused = false;
    double loopIn;   // seconds; the timeline's start until set
    double loopOut;  // seconds; the timeline's end until set
    bool looping = false;

    // A frame step: the renderer's default rate.
    static constexpr double kFrameSeconds = 1.0 / 30;
};
