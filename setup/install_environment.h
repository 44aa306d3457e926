// What the installer finds on this machine before its window opens: the directory that
// holds the installation files, the candidates for the server's SYSTEM directory, and
// the per-user store that the administration utility reads.
#pragma once

#include <string>
#include <vector>

namespace tovik {

struct InstallEnvironment {
  // All sources are opened here; ends with the separator.
  std::string source_directory;
  // Tried in order; the first present one is proposed as the SYSTEM directory.
  std::vector<std::string> system_candidates;
  // Root of the per-user store (empty: the standard place).
  std::string store_root;
};

// The directory that holds the running program, with a trailing separator; empty when
// it cannot be found.
std::string RunningProgramDirectory();

// The mapped NetWare drives, Z down to C (24 drives), as their mount points:
// "/mnt/z/SYSTEM", "/mnt/y/SYSTEM", ... "/mnt/c/SYSTEM".
std::vector<std::string> SystemDirectoryCandidates();

// The environment of a real run: sources beside the running program, the drive list above.
InstallEnvironment DefaultInstallEnvironment();

}  // namespace tovik
