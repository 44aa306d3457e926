// What the reading of the accounts reports while it runs; the "Reading Users" dialog
// implements it. Reading asks CancelRequested() at every report and stops when it is
// true; the result then says it was cancelled.
#pragma once

#include <string_view>

namespace tovik {

inline constexpr char kPhaseScanning[] = "Scanning user list";
inline constexpr char kPhaseLoading[] = "Loading user data";
inline constexpr char kPhaseChecking[] = "Checking user update files";

class ReadProgress {
 public:
  virtual ~ReadProgress() = default;
  virtual void BeginPhase(std::string_view text, int range_max) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void SetCount(int count) = 0;
  virtual bool CancelRequested() { return false; }
};

}  // namespace tovik
