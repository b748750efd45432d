#pragma once
// The start-up shared by the player and the offline renderer: after the setup choices are in the
// Demo, read script.txt from the working directory and run it. True when the demo is ready and
// the clock runs; false after the failure's message.

class Demo;

bool startProduction(Demo& demo);
