#pragma once
// nuppeliko-check's work: a production's script read and interpreted to the end and its data
// files read as the player reads them, with every error and warning found, in line order.
//
//   CheckOptions options;
//   if (!parseCheckOptions(argc, argv, options, error)) ...
//   CheckReport report = checkProduction();     // in the production's folder
//   std::fputs(formatReport(report).c_str(), stdout);

#include <string>
#include <vector>

struct CheckOptions {
    std::string productionDir = ".";
    bool strict = false;  // --strict: warnings fail the check too
    bool help = false;
};

struct CheckFinding {
    enum class Kind { Error, Warning };
    Kind kind = Kind::Warning;
    int line = 0;         // from 1; 0 for the file as a whole
    std::string text;     // the line as written
    std::string message;  // the engine's message, or the warning
};

struct CheckReport {
    std::vector<CheckFinding> findings;  // in line order, each line's errors first
    int errors = 0;
    int warnings = 0;
};

extern const char* const kCheckUsage;

// False with the reason in `error` on bad usage.
bool parseCheckOptions(int argc, char** argv, CheckOptions& options, std::string& error);

// Checks script.txt and tavara/ of the working directory. No window is opened, no box shown.
CheckReport checkProduction();

// "script.txt:N: warning: ..." lines, each followed by the line's text indented.
std::string formatReport(const CheckReport& report);

// 1 when there is an error, or with `strict` a warning; 0 otherwise.
int checkStatus(const CheckReport& report, bool strict);
