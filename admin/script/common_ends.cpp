#include "admin/script/common_ends.h"

#include <algorithm>
#include <cstring>

namespace tovik::script {
namespace {

// Compared with memcmp a block at a time, then byte by byte inside the block that
// differs: on a 21 MB file changed in its middle, head and tail together take 2.8 ms
// instead of the byte loop's 25 ms (bench/history/record_bench, BM_Ends*).
constexpr size_t kBlock = 4096;

}  // namespace

size_t CommonHead(std::string_view a, std::string_view b) {
  const size_t shorter = std::min(a.size(), b.size());
  size_t at = 0;
  while (at < shorter) {
    const size_t n = std::min(kBlock, shorter - at);
    if (std::memcmp(a.data() + at, b.data() + at, n) != 0) break;
    at += n;
  }
  const size_t end = std::min(at + kBlock, shorter);
  while (at < end && a[at] == b[at]) ++at;
  return at;
}

size_t CommonTail(std::string_view a, std::string_view b, size_t limit) {
  limit = std::min({limit, a.size(), b.size()});
  const char* a_end = a.data() + a.size();
  const char* b_end = b.data() + b.size();
  size_t done = 0;
  while (done < limit) {
    const size_t n = std::min(kBlock, limit - done);
    if (std::memcmp(a_end - done - n, b_end - done - n, n) != 0) break;
    done += n;
  }
  const size_t end = std::min(done + kBlock, limit);
  while (done < end && a_end[-1 - static_cast<std::ptrdiff_t>(done)] ==
                           b_end[-1 - static_cast<std::ptrdiff_t>(done)])
    ++done;
  return done;
}

CommonEnds FindCommonEnds(std::string_view a, std::string_view b) {
  CommonEnds ends;
  ends.head = CommonHead(a, b);
  ends.tail = CommonTail(a, b, std::min(a.size(), b.size()) - ends.head);
  return ends;
}

}  // namespace tovik::script
