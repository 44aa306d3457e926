// The administrators' file on disk. It holds password hashes and second-factor secrets,
// so it is its owner's alone: mode 0600, refused (with a message saying so) when others
// may read or write it, never reached through a link, and always replaced whole and
// atomically. Changes are made under an advisory lock on its directory, so that a
// command and the server recording a used code do not lose each other's change.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "web/auth/admin_file.h"

namespace tovik::web {

enum class AdminFileRead { kRead, kMissing, kRefused };

// Reads and parses the file. kMissing when there is none; kRefused, with the reason in
// `error` ("FILE: ..."), when it cannot be read, is a link or not a plain file, may be
// read or written by others, or has a damaged line (its number given).
AdminFileRead ReadAdminFile(const std::string& path, std::vector<AdminRecord>& admins,
                            std::string& error);

// Replaces the file with `admins`; a new file is made with mode 0600. False, with the
// reason in `error`, when it cannot be written (the old file then stays as it was).
bool WriteAdminFile(const std::string& path, const std::vector<AdminRecord>& admins,
                    std::string& error);

// What a change made of the administrators.
enum class AdminChange { kWrite, kKeep, kRefuse };

// Under the lock: reads the file (a missing one is an empty list when `create`, else
// refused), lets `change` alter the list, and writes it when `change` says kWrite. False,
// with the reason in `error` (what `change` put there when it says kRefuse), when
// nothing was written that should have been.
bool UpdateAdminFile(const std::string& path, bool create,
                     const std::function<AdminChange(std::vector<AdminRecord>&, std::string&)>& change,
                     std::string& error);

}  // namespace tovik::web
