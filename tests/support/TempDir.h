// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends; `dir / "name"` is the path of a file in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

struct TTempDir {
  std::filesystem::path path;
  TTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "koldran-test-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TTempDir() { std::filesystem::remove_all(path); }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};
