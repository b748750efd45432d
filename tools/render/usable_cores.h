#pragma once
// The cores this process may run on (fewer than the machine's under taskset or a container):
// usable_cores.cpp on Linux, web_usable_cores.cpp on the web.

int usableCores();
