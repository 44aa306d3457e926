// CONNECT.DAT: read, and the bytes written for what was read (stored passwords kept).
#include <cstdint>
#include <string_view>

#include "admin/routing/connect_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ConnectFile file = ParseConnectFile(bytes);
  for (const auto& connector : file.connectors) FUZZ_CHECK(connector.PasswordEncoded);
  if (!file.status.cut_short)
    (void)ParseConnectFile(ConnectFileBytes(file.settings, file.connectors));
  return 0;
}
