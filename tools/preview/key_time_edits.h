#pragma once
// Moving keys in time from the preview: each move rewrites one line's time in script.txt (only
// that number; see script/line_time_text.h), saved atomically, and can be undone and redone
// while the preview runs, each step restoring the file byte for byte.
//
//   KeyTimeEdits edits("script.txt");
//   if (!edits.move(tick.line, 12.5, tick.baseTime, why)) show(why);
//   edits.undo(why);  edits.redo(why);

#include <cstddef>
#include <string>
#include <vector>

// Writes `bytes` as the file at `path`: into a new file beside it, flushed to the disk, then
// renamed over it, so that a reader sees the old file or the new one, never a part. The new
// file keeps the old one's permissions. False with why on any failure, the old file intact.
bool saveAtomically(const std::string& path, const std::string& bytes, std::string& why);

class KeyTimeEdits {
  public:
    explicit KeyTimeEdits(std::string scriptPath = "script.txt");

    // Line `line` (from 1) gets the timeline time `seconds`, written as seconds - baseTime in
    // the form its number had. False with why, the file untouched, when it cannot be, or when
    // `expectedText` is given and the line reads otherwise now (lines added or taken away
    // outside since the caller read it).
    bool move(int line, double seconds, double baseTime, std::string& why,
              const std::string& expectedText = {});
    // The last move undone, or the last undone one made again; false with why when there is
    // none or the line's time was changed outside since (the edit is then forgotten).
    bool undo(std::string& why);
    bool redo(std::string& why);
    bool canUndo() const { return !done.empty(); }
    bool canRedo() const { return !undone.empty(); }
    // The line the last move, undo or redo changed, from 1.
    int lastLine() const { return changedLine; }
    // The whole file as the last move, undo or redo saved it.
    const std::string& lastSaved() const { return saved; }

    // Moves remembered at most; older ones can no longer be undone.
    static constexpr std::size_t kMaxEdits = 1000;

  private:
    struct Edit {
        int line = 0;
        std::string before;  // the number as it was written before the move
        std::string after;
        std::string lineBefore;  // the whole line before and after the move
        std::string lineAfter;
    };
    bool apply(const Edit& edit, bool forward, std::string& why);
    bool readScript(std::string& text, std::string& why) const;

    std::string path;
    std::vector<Edit> done;
    std::vector<Edit> undone;
    int changedLine = 0;
    std::string saved;
};
