#pragma once
// Files for tests: a whole file as text, and a folder of the running test's own.
//
//   const fs::path folder = testing_support::testFolder("nuppeliko-edits");   // empty, made
//   testing_support::ProductionCopy copy("nuppeliko-preview");  // the bundled one, the cwd

#include <filesystem>
#include <string>

namespace testing_support {

// The whole file, byte for byte; empty when it cannot be read.
std::string readText(const std::filesystem::path& path);

// TMPDIR/PREFIX-PID-TEST, where TEST is the running test's name: made empty.
std::filesystem::path testFolder(const std::string& prefix);

// The bundled production copied into testFolder(prefix), which is the working folder while the
// copy lives; the folder goes with it.
class ProductionCopy {
  public:
    explicit ProductionCopy(const std::string& prefix);
    ~ProductionCopy();
    ProductionCopy(const ProductionCopy&) = delete;
    ProductionCopy& operator=(const ProductionCopy&) = delete;

    const std::filesystem::path folder;

  private:
    const std::filesystem::path previous;
};

}  // namespace testing_support
