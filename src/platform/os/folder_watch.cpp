/*
 * Reports which paths in a set of folders changed, from inotify events or by comparing directory
 * scans. The constructor settles on one method for all the folders, and a notifier of -1 means
 * polling from then on. takeChanges() then either drains the event queue or, once the poll
 * interval has passed, scans again and replaces the old listings. Subfolders are listed as entries
 * but not entered.
 */
#include "platform/os/folder_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>

namespace os {

namespace {

// What a scan compares: a file that was rewritten or replaced differs in one of these.
struct FileStamp {
    std::int64_t modifiedNs = 0;
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

using Listing = std::map<std::string, FileStamp>;

Listing scan(const std::string& folder) {
    Listing listing;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty listing instead of an
    // exception, so the files seen there before count as removed.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        struct stat info {};
        const std::string path = entry.path().string();
        if (::stat(path.c_str(), &info) != 0) {
            continue;  // gone between the listing and the look
        }
        // Widened to 64 bits before multiplying: 2 s and 5 ns become 2000000005.
        listing[entry.path().filename().string()] = {
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            static_cast<std::int64_t>(info.st_size), static_cast<std::uint64_t>(info.st_ino)};
    }
    return listing;
}

// One save can raise several events for the same name; the path is kept once, in the order first
// seen.
void addOnce(std::vector<std::string>& paths, std::string path) {
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) {
        paths.push_back(std::move(path));
    }
}

}  // namespace

struct FolderWatch::State {
    std::vector<std::string> folders;
    int notifier = -1;
    std::map<int, std::string> watchedFolders;  // watch descriptor -> folder
    // Entry i belongs to folders[i], so both must keep the same order and length.
    std::vector<Listing> listings;              // polling: the last scan of each folder
    std::chrono::steady_clock::time_point lastScan;
};

FolderWatch::FolderWatch(const std::vector<std::string>& folders, Method method)
    : state(std::make_unique<State>()) {
    state->folders = folders;
    if (method == Method::Automatic) {
        // Non-blocking, so that the read loop in takeChanges() ends when the queue is empty. A
        // failure gives -1 and so leads to polling.
        state->notifier = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (state->notifier >= 0) {
        // Renames in and out and removals as well as writes: a save by rename shows as IN_MOVED_TO.
        const std::uint32_t events = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE |
                                     IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;
        for (const std::string& folder : folders) {
            const int watch = inotify_add_watch(state->notifier, folder.c_str(), events);
            if (watch < 0) {
                // A folder that cannot be watched (too many watches, no such folder): scan all.
                ::close(state->notifier);
                state->notifier = -1;
                state->watchedFolders.clear();
                break;
            }
            state->watchedFolders[watch] = folder;
        }
    }
    if (state->notifier < 0) {
        for (const std::string& folder : folders) {
            // This first scan is the baseline: files already present are not reported as new.
            state->listings.push_back(scan(folder));
        }
        state->lastScan = std::chrono::steady_clock::now();
    }
}

FolderWatch::~FolderWatch() {
    if (state->notifier >= 0) {
        ::close(state->notifier);
    }
}

bool FolderWatch::notified() const {
    return state->notifier >= 0;
}

bool FolderWatch::takeChanges(std::vector<std::string>& changed) {
    changed.clear();
    if (state->notifier >= 0) {
        // Aligned because the events are read in place through a cast pointer.
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(state->notifier, buffer, sizeof buffer);
            if (got <= 0) {
                break;  // EAGAIN: nothing more waiting
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Records vary in length, as len counts the name with its padding. The step comes
                // before the checks below so that a skipped event still moves on.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const auto folder = state->watchedFolders.find(event->wd);
                if (event->len == 0 || folder == state->watchedFolders.end()) {
                    continue;  // about the folder itself, or the queue overflowed
                }
                addOnce(changed, folder->second + "/" + event->name);
            }
        }
        return !changed.empty();
    }
    const auto now = std::chrono::steady_clock::now();
    // Nothing is lost by returning early: the listings stay as they were, and the next scan finds
    // the difference.
    if (now - state->lastScan < std::chrono::milliseconds(kPollIntervalMs)) {
        return false;
    }
    state->lastScan = now;
    for (size_t i = 0; i < state->folders.size(); ++i) {
        Listing listing = scan(state->folders[i]);
        const Listing& before = state->listings[i];
        for (const auto& [name, stamp] : listing) {
            const auto old = before.find(name);
            if (old == before.end() || !(old->second == stamp)) {
                addOnce(changed, state->folders[i] + "/" + name);
            }
        }
        // Removed files are missing from the new listing, so the loop above cannot see them.
        for (const auto& [name, stamp] : before) {
            if (!listing.count(name)) {
                addOnce(changed, state->folders[i] + "/" + name);
            }
        }
        // Must come last, since `before` refers to the listing replaced here.
        state->listings[i] = std::move(listing);
    }
    return !changed.empty();
}

}  // namespace os
