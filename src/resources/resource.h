#pragma once
// A named asset, loaded at most once and shared; owners destroy it through this base.

#include <string>

class Resource {
  public:
    virtual ~Resource() = default;

    std::string name;  // the file name it was requested under, without the folder prefix
};
