// A dry run's record of writes: while a plan is active, the writing functions of this
// folder (atomic replace, marker files, directory creation, removal, new files) record
// what they would do here instead of touching the disk, and the reading functions see
// the planned state. Nothing at all reaches the disk while planning, not even a
// temporary file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct PlannedEntry {
  enum class Kind { kFile, kRemoved, kDirectory };
  Kind kind = Kind::kFile;
  std::string bytes;  // the file's planned content
};

// Starts recording (an earlier record is dropped) and stops it. Not nested.
void BeginWritePlan();
// Stops recording and returns what was planned, by normalised path.
std::map<std::string, PlannedEntry> EndWritePlan();
bool WritePlanActive();

// The hooks the writing functions call while a plan is active.
void PlanFile(const std::string& path, std::string_view bytes);
// False, as creating an existing directory is, when the path exists (planned or on disk).
bool PlanDirectory(const std::string& path);
// False when there is no such file (planned or on disk).
bool PlanRemoval(const std::string& path);
// What the plan holds for `path`, if anything.
std::optional<PlannedEntry> PlannedState(const std::string& path);

// The path as the plan keys it: repeated and trailing separators and "." dropped.
std::string PlanKey(std::string_view path);

}  // namespace platform
