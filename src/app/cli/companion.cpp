// SPDX-License-Identifier: MIT
#include "app/cli/companion.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tilewise::cli {

namespace {

namespace fs = std::filesystem;

bool IsExecutableFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> FindCompanion(const Companion& companion) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  const fs::path folder = self.parent_path();
  for (const fs::path& candidate :
       {folder / companion.Name, folder / ".." / "libexec" / "tilewise" / companion.Name}) {
    if (IsExecutableFile(candidate)) return candidate.lexically_normal().string();
  }
  return std::nullopt;
}

std::string RunCompanion(char** argv, const Companion& companion) {
  const auto path = FindCompanion(companion);
  if (!path) {
    return std::string("cannot find ") + companion.What + " " + companion.Name +
           " beside this program or in ../libexec/tilewise";
  }
  std::vector<char*> args;
  args.push_back(const_cast<char*>(path->c_str()));
  for (char** a = argv + 1; *a; ++a) args.push_back(*a);
  args.push_back(nullptr);
  ::execv(path->c_str(), args.data());
  return std::string("cannot start ") + companion.What + " " + *path + ": " + std::strerror(errno);
}

}  // namespace tilewise::cli
