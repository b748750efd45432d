#pragma once
// Modal message boxes. On a desktop a real box; headless (or with no display) one line
// "<caption>: <text>" on standard error, line breaks written as spaces, and a preset answer.

#include <functional>
#include <string_view>

namespace os {

enum class Buttons { Ok, YesNo };
enum class Icon { None, Warning };
enum class Answer { Ok, Yes, No };

Answer messageBox(std::string_view text, std::string_view caption, Buttons buttons, Icon icon);

// Every box shown, for tests: called with caption and text before the box is shown. An empty
// function removes the observer.
using MessageBoxObserver = std::function<void(std::string_view caption, std::string_view text)>;
void setMessageBoxObserver(MessageBoxObserver observer);

}  // namespace os
