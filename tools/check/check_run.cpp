/*
 * Finds a production's errors by running the script and checking its files while message boxes are
 * intercepted: each box becomes an error finding, and the script's own warnings join afterwards.
 * The command line is parsed first, then the check builds one report, from which both the printed
 * text and the exit status are made. The check reads the working directory, so the caller must be
 * in the production's folder by then.
 */
#include "check_run.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "app/production_check.h"
#include "platform/os/message_box.h"
#include "script/production_description.h"
#include "script/script.h"

const char* const kCheckUsage =
    "usage: nuppeliko-check [--strict] [PRODUCTION_DIR]\n"
    "Prints every error and warning of the production in PRODUCTION_DIR (default: the current\n"
    "directory) without opening a window. It reads script.txt to its end and every file it\n"
    "names in tavara/, and writes each finding as 'script.txt:LINE: error: ...' or\n"
    "'script.txt:LINE: warning: ...' followed by the line itself.\n"
    "  --strict   warnings fail the check too\n"
    "Errors are the messages the player would show; warnings are what plays but is rarely\n"
    "meant (a decimal comma, an unknown key, a colour outside 0 to 255, ...).\n"
    "Exit status: 0 no error (warnings allowed), 1 errors (or warnings with --strict),\n"
    "2 bad usage or no such folder.\n";

namespace {

constexpr const char* kScriptName = "script.txt";

// While a check runs, every box is answered OK and kept with the line it belongs to.

bool answerOk(std::string_view, std::string_view, os::Buttons buttons, os::Icon,
              os::Answer& answer) {
    // A box with OK alone gets OK; one with other buttons gets Yes.
    answer = buttons == os::Buttons::Ok ? os::Answer::Ok : os::Answer::Yes;
    return true;
}

// The lines are in file order, so their numbers ascend.
std::string lineText(const Script& script, int number) {
    const auto found = std::lower_bound(
        script.lines.begin(), script.lines.end(), number,
        [](const ScriptLine& line, int wanted) { return line.number + 1 < wanted; });
    if (found == script.lines.end() || found->number + 1 != number) {
        return {};
    }
    return found->text.substr(0, Script::kMaxWarningText);
}

}  // namespace

// Options are stored as they are read, so on failure those before the bad argument are already
// set. --help does not end the parsing: an unknown option after it still fails.
bool parseCheckOptions(int argc, char** argv, CheckOptions& options, std::string& error) {
    bool dirGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--strict") {
            // A lone "-" counts as an unknown option too, and a folder whose name begins with a
            // dash has to be given as "./-name".
            options.strict = true;
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (dirGiven) {
            error = "only one production folder can be given";
            return false;
        } else {
            options.productionDir = arg;
            dirGiven = true;
        }
    }
    return true;
}

CheckReport checkProduction() {
    CheckReport report;
    Script script;
    // Shared with the box observer, which takes it as the line of an error when no script line is
    // running. It stays 0, the file as a whole, until the file check changes it.
    int fileLine = 0;
    std::vector<CheckFinding>& findings = report.findings;
    os::setMessageBoxProvider(answerOk);
    os::setMessageBoxObserver([&](std::string_view, std::string_view text) {
        CheckFinding finding;
        finding.kind = CheckFinding::Kind::Error;
        finding.line = script.running ? script.running->number + 1 : fileLine;
        finding.message.assign(text.begin(), text.end());
        // A finding is printed on one line: "a\r\nb" becomes "a b".
        std::erase(finding.message, '\r');
        std::replace(finding.message.begin(), finding.message.end(), '\n', ' ');
        findings.push_back(std::move(finding));
    });
    if (script.read(kScriptName)) {
        ProductionDescription production;
        script.keepGoing = true;
        script.run(production);
        // Comes after the run, since it works on the description that the run filled in.
        checkProductionFiles(production, script, fileLine);
    }
    // The observer refers to this function's locals, so it must be gone before they are.
    os::setMessageBoxProvider(nullptr);
    os::setMessageBoxObserver({});
    for (const ScriptWarning& warning : script.warnings) {
        findings.push_back(
            {CheckFinding::Kind::Warning, warning.line, warning.text, warning.message});
    }
    for (CheckFinding& finding : findings) {
        // Errors were recorded without their line's text, so it is looked up here. A finding for
        // the whole file has no line to show.
        if (finding.text.empty() && finding.line > 0) {
            finding.text = lineText(script, finding.line);
        }
        ++(finding.kind == CheckFinding::Kind::Error ? report.errors : report.warnings);
    }
    // A line's second error comes of its first: a block without ")" leaves the name empty.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.line < b.line; });
    for (std::size_t i = 1; i < findings.size(); ++i) {
        const CheckFinding& before = findings[i - 1];
        CheckFinding& finding = findings[i];
        if (finding.kind == CheckFinding::Kind::Error && before.kind == CheckFinding::Kind::Error &&
            finding.line == before.line && finding.line > 0) {
            finding.message += " (follows from the error before)";
        }
    }
    std::stable_sort(
        findings.begin(), findings.end(), [](const CheckFinding& a, const CheckFinding& b) {
            if (a.line != b.line) {
                return a.line < b.line;
            }
            // Two findings of the same kind compare as equal, which leaves them in the order they
            // were found.
            return a.kind == CheckFinding::Kind::Error && b.kind != CheckFinding::Kind::Error;
        });
    return report;
}

std::string formatReport(const CheckReport& report) {
    std::string out;
    for (const CheckFinding& finding : report.findings) {
        out += kScriptName;
        if (finding.line > 0) {
            out += ":" + std::to_string(finding.line);
        }
        out += finding.kind == CheckFinding::Kind::Error ? ": error: " : ": warning: ";
        out += finding.message + "\n";
        if (!finding.text.empty()) {
            out += "    " + finding.text + "\n";
        }
    }
    return out;
}

int checkStatus(const CheckReport& report, bool strict) {
    // With no errors and three warnings this gives 0, or 1 when strict.
    return report.errors > 0 || (strict && report.warnings > 0) ? 1 : 0;
}
