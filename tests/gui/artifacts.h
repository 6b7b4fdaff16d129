#pragma once
// Where the window tests keep their pictures: artifacts/ beside the test binary
// (build/tests/gui/artifacts), made when first asked for.
#include <filesystem>

namespace kes::guitest {

inline std::filesystem::path ArtifactFolder() {
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "artifacts";
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace kes::guitest
