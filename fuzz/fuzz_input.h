// Helpers shared by the fuzz targets: cutting one input into several texts, and a
// scratch directory for the readers that take their files from disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

// The line that separates the parts of an input holding several texts (a file and
// the files merged into it, an address and a rule ...). Seeds stay readable this way.
inline constexpr std::string_view kPartSeparator = "\n--8<--\n";

// The input cut at every separator into at most `max_parts` parts (the last part
// keeps any further separators).
std::vector<std::string_view> SplitParts(const uint8_t* data, size_t size, size_t max_parts);

// A directory of this process, created once and emptied on every call; ends with '/'.
const std::string& FreshScratchDirectory();

// Writes `bytes` to `path`; aborts when it cannot (the target would test nothing).
void WriteScratchFile(const std::string& path, std::string_view bytes);

}  // namespace fuzzing
