#pragma once
// The preview's time control: where the timeline stands, whether it runs, and how fast. The
// time stays between the script's start and end; reaching the end pauses there.
//
//   Transport transport(start, end, at);
//   ... every frame: transport.advance(realSeconds); demo time = transport.time;
//   transport.jumpBy(10);  transport.togglePause();  transport.setSpeed(transport.speed * 2);

class Transport {
  public:
    Transport(double startTime, double endTime, double at);

    // The real seconds that passed since the last call move the time, at the speed.
    void advance(double realSeconds);
    void jumpTo(double seconds);
    void jumpBy(double seconds) { jumpTo(time + seconds); }
    void togglePause();
    // Between 1/64 and 64 times real time.
    void setSpeed(double newSpeed);
    // A new timeline (after a reload): the time stays where it is, within the new limits.
    void setLimits(double startTime, double endTime);

    double start;
    double end;
    double time;
    double speed = 1.0;
    bool paused = false;
};
