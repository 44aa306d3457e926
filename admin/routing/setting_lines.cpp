/*
 * Sizes lists and moves whole files between the configuration directory and its readers and
 * writers. Both file functions resolve the directory, then look the name up inside it, so a file
 * spelled in another case is still found. Reading hands back bytes, while writing streams pieces
 * into a replacement that takes effect at Commit.
 */
#include "admin/routing/setting_lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/atomic_file.h"
#include "platform/files.h"

namespace tovik {

size_t LineCountBound(std::string_view bytes) {
  // Starts at one for a last line without LF: "a\nb" gives 2, and so does "a\n", which makes this
  // an upper bound.
  size_t lines = 1;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
#if defined(__SSE2__)
  // Each LF adds one to its byte of a running sum; the sums are added up before a byte
  // can overflow.
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    __m128i sums = _mm_setzero_si128();
    for (int i = 0; i < 255 && end - p >= 16; ++i, p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // A matching byte compares as 0xFF, which is -1, so subtracting it adds one; after 255
      // rounds a byte may be full.
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(v, lf));
    }
    __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
    lines += static_cast<size_t>(_mm_cvtsi128_si32(total)) +
             static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(total, 8)));
  }
#endif
  for (; p < end; ++p) lines += *p == '\n';
  return lines;
}

bool ReadConfigDirFile(const std::string& config_dir, std::string_view name,
                       platform::FileBytes& bytes, platform::FileSystem& fs) {
  std::string dir = platform::WithTrailingSeparator(fs.ResolveCaseInsensitive(config_dir));
  auto content = fs.ReadFileBytes(fs.FindInDirectory(dir, name));
  bytes = content ? std::move(*content) : platform::FileBytes();
  return content.has_value();
}

bool WriteConfigDirFile(const std::string& config_dir, std::string_view name,
                        const std::function<void(ConfigWriter& out)>& write, std::string* error,
                        platform::FileSystem& fs) {
  std::string dir = platform::WithTrailingSeparator(fs.ResolveCaseInsensitive(config_dir));
  std::string reason;
  auto file = fs.OpenForReplace(fs.FindInDirectory(dir, name), /*keep_if_unchanged=*/true, &reason);
  bool ok = file != nullptr;
  if (ok) {
    ConfigWriter out([&file](std::string_view piece) { file->Write(piece); });
    write(out);
    out.Finish();
    // The results of single writes are not looked at: Commit decides.
    ok = file->Commit();
    if (!ok) reason = file->error();
  }
  if (!ok && error) *error = reason;
  return ok;
}

}  // namespace tovik
