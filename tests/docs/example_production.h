#pragma once
// A production folder around a script excerpt of the documentation: script.txt holds the
// excerpt, and tavara/ every file it names, made with the project's own writers: a lit cube
// seen through each camera a scene layer names, a picture for each image and alpha map, a
// module for the music. The files' kinds are told by their contents, as the engine tells them,
// so a picture named logo.jpg is a PNG file.
//
//   ExampleProduction example(folder, scriptText);   // the folder is removed with it
//   if (!example.ok()) ... example.error ...
//   nuppeliko-render --at <example.times> -o frames <example.folder>

#include <filesystem>
#include <string>
#include <vector>

class ExampleProduction {
  public:
    ExampleProduction(const std::filesystem::path& folder, const std::string& script);
    ~ExampleProduction();

    bool ok() const { return error.empty(); }
    // Timeline seconds worth a frame: the start, and the start of every layer within the
    // timeline.
    std::vector<double> times;
    // What went wrong writing the folder or reading its script.
    std::string error;
    std::filesystem::path folder;
};
