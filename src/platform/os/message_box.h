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

// A toolkit that owns the display shows the boxes instead of SDL once it has started: SDL's own
// box forks the process, which is unsafe once the toolkit runs threads of its own. The provider
// returns false when it could not show the box.
using MessageBoxProvider = bool (*)(std::string_view text, std::string_view caption,
                                    Buttons buttons, Icon icon, Answer& answer);
void setMessageBoxProvider(MessageBoxProvider provider);

// Every box shown, for tests: called with caption and text before the box is shown. An empty
// function removes the observer.
using MessageBoxObserver = std::function<void(std::string_view caption, std::string_view text)>;
void setMessageBoxObserver(MessageBoxObserver observer);

}  // namespace os
