#include "tests/sendclient/without_permission_override.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace sendclient_testing {
namespace {

// Drops the file permission overrides from this thread alone (the raw system calls act
// on the calling thread): from the bounding set, so that a program it starts cannot get
// them back, and from the effective, permitted and inheritable sets.
bool DropOverridesFromThisThread() {
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
    if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  data[0].effective &= ~mask;
  data[0].permitted &= ~mask;
  data[0].inheritable &= ~mask;
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

bool RunWithoutPermissionOverride(const std::function<void()>& body) {
  bool ran = false;
  std::thread worker([&] {
    if (::geteuid() == 0 && !DropOverridesFromThisThread()) return;
    body();
    ran = true;
  });
  worker.join();
  return ran;
}

}  // namespace sendclient_testing
