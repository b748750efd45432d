#pragma once
// For the other platform services only: whether a window is the web page's canvas, the one
// window the page has.

namespace os {
struct Window;
bool onCanvas(Window* window);
}  // namespace os
