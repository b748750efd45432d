#pragma once
// Watching folders for files that change: written, created, renamed in or out, removed. Folders
// are watched, not files, because editors save by writing a new file and renaming it over the
// old one, which a watch on the old file would never see.
//
//   os::FolderWatch watch({".", "tavara"});
//   std::vector<std::string> changed;
//   ... every frame: if (watch.takeChanges(changed)) reload(changed);  // "tavara/logo.png"
//
// The kernel's notifications are used where there are any; elsewhere (or when asked) the folders
// are scanned at most every kPollInterval and compared with the last scan.

#include <memory>
#include <string>
#include <vector>

namespace os {

class FolderWatch {
  public:
    enum class Method { Automatic, Polling };
    static constexpr int kPollIntervalMs = 100;

    explicit FolderWatch(const std::vector<std::string>& folders,
                         Method method = Method::Automatic);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Replaces `changed` with the paths ("<folder>/<name>", each once) that changed since the
    // last call, without waiting; false when there are none.
    bool takeChanges(std::vector<std::string>& changed);
    // True when the kernel notifies, false when the folders are scanned.
    bool notified() const;

    struct State;

  private:
    std::unique_ptr<State> state;
};

}  // namespace os
