#pragma once
// A file written under a temporary name in its own folder and renamed to its real name once
// complete, so that a failed run leaves nothing under the requested name.

#include <string>

class OutputFile {
  public:
    explicit OutputFile(std::string path);
    ~OutputFile();  // removes the temporary file unless commit() succeeded
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where to write: ".NAME.partial-PID.EXT" beside the real name, keeping the extension that
    // tells the writers the format.
    const std::string& temporaryPath() const { return temporary; }
    const std::string& path() const { return target; }
    // Renames the temporary file to the real name; false, with the reason, when that fails.
    bool commit(std::string& error);

  private:
    std::string target;
    std::string temporary;
    bool committed = false;
};
