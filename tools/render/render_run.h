#pragma once
// One run of nuppeliko-render after the platform has started in the production's folder:
// start the production, step its clock frame by frame, hand each frame and the soundtrack to
// the outputs the options ask for. The exit status: 0 rendered, 1 start-up or writing failed
// (or a stop was requested, see stop_request.h), 2 bad usage.

struct RenderOptions;

int render(const RenderOptions& options);
