// DOMAIN.DAT: read, and the bytes written for what was read.
#include <cstdint>
#include <string_view>

#include "admin/routing/domain_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DomainLists lists = ParseDomainFile(bytes);
  if (!lists.status.cut_short) (void)ParseDomainFile(DomainFileBytes(lists.hosted, lists.remote));
  return 0;
}
