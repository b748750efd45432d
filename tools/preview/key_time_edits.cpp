/*
 * Changes one line's time in the script file and keeps the history that lets the change be taken
 * back. Each move, undo or redo reads the file anew, checks that the line still reads as expected,
 * alters the text in memory and only then saves it through a temporary file. The done and undone
 * stacks change after a successful save, except that undo and redo take their edit off beforehand.
 * A refused edit therefore leaves the file as it was.
 */
#include "key_time_edits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/os/files.h"
#include "script/line_time_text.h"
#include "script/script.h"

namespace {

// The folder part of a path, "." when it has none.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A slash at position 0 is kept, so "/script.txt" gives "/" and not an empty folder.
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from what has been written; a
        // call interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool saveAtomically(const std::string& path, const std::string& bytes, std::string& why) {
    // The temporary file shares the target's folder because rename cannot cross file systems.
    std::string temporary = folderOf(path) + "/.script-edit-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        why = "cannot make a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat old = {};
    bool ok = writeAll(fd, bytes);
    // errno is copied after each step, since the close and unlink below may overwrite it before
    // the message is made.
    int error = errno;
    if (ok && ::stat(path.c_str(), &old) == 0) {
        // mkstemp creates the file readable and writable by its owner alone, so the old mode is
        // copied over. With no old file, that narrow mode stays.
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        error = errno;
    }
    if (ok) {
        // The bytes must reach the disk before the rename, or a crash could leave the new name on
        // incomplete contents.
        ok = ::fsync(fd) == 0;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        why = "cannot save " + path + ": " + std::strerror(error);
    }
    return ok;
}

KeyTimeEdits::KeyTimeEdits(std::string scriptPath) : path(std::move(scriptPath)) {}

bool KeyTimeEdits::readScript(std::string& text, std::string& why) const {
    if (!os::readFile(path, text, static_cast<std::size_t>(Script::kMaxFileBytes))) {
        why = "cannot read " + path + ": " + os::lastFileError();
        return false;
    }
    return true;
}

bool KeyTimeEdits::move(int line, double seconds, double baseTime, std::string& why,
                        const std::string& expectedText) {
    std::string text;
    if (!readScript(text, why)) {
        return false;
    }
    std::string lineBefore;
    if (!lineTextAt(text, line, lineBefore)) {
        why = "the script has no line " + std::to_string(line);
        return false;
    }
    // Checked before the rewrite, so that a line shifted by an outside edit is not changed in
    // place of the intended one.
    if (!expectedText.empty() && lineBefore != expectedText) {
        why = "line " + std::to_string(line) + " is another line now: the script was changed";
        return false;
    }
    LineTimeChange change;
    if (!rewriteLineTime(text, line, seconds - baseTime, change, why)) {
        return false;
    }
    if (change.after == change.before) {
        changedLine = line;
        return true;  // the same number: nothing to save, nothing to undo
    }
    if (!saveAtomically(path, text, why)) {
        return false;
    }
    saved = std::move(text);
    if (done.size() == kMaxEdits) {
        done.erase(done.begin());
    }
    std::string lineAfter;
    lineTextAt(saved, line, lineAfter);
    done.push_back({line, std::move(change.before), std::move(change.after), std::move(lineBefore),
                    std::move(lineAfter)});
    // A new move ends the redo chain, which also keeps both stacks together within kMaxEdits, so
    // redo needs no size check.
    undone.clear();
    changedLine = line;
    return true;
}

bool KeyTimeEdits::apply(const Edit& edit, bool forward, std::string& why) {
    std::string text;
    if (!readScript(text, why)) {
        return false;
    }
    const std::string& expected = forward ? edit.before : edit.after;
    const std::string& wanted = forward ? edit.after : edit.before;
    // The number is compared first, for its message; then the rest of the line.
    std::string now;
    // Taken before replaceLineTime alters the text, because the comparison below needs the line as
    // it stands in the file.
    lineTextAt(text, edit.line, now);
    if (!replaceLineTime(text, edit.line, expected, wanted, why)) {
        return false;
    }
    if (now != (forward ? edit.lineBefore : edit.lineAfter)) {
        why = "line " + std::to_string(edit.line) + " is another line now: the script was changed";
        return false;
    }
    if (!saveAtomically(path, text, why)) {
        return false;
    }
    saved = std::move(text);
    changedLine = edit.line;
    return true;
}

bool KeyTimeEdits::undo(std::string& why) {
    if (done.empty()) {
        why = "nothing to undo";
        return false;
    }
    const Edit edit = done.back();
    // Popped before apply, so an edit that fails is dropped and the next undo reaches the one
    // before it.
    done.pop_back();
    if (!apply(edit, false, why)) {
        return false;
    }
    undone.push_back(edit);
    return true;
}

bool KeyTimeEdits::redo(std::string& why) {
    if (undone.empty()) {
        why = "nothing to redo";
        return false;
    }
    const Edit edit = undone.back();
    undone.pop_back();
    if (!apply(edit, true, why)) {
        return false;
    }
    done.push_back(edit);
    return true;
}
