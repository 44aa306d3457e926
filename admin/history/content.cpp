#include "admin/history/content.h"

#include <fcntl.h>
#include <sched.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

namespace tovik::history {

namespace {

// The shorter rest from which the two are hashed side by side: below it the thread's
// start counts for more than what it saves.
constexpr size_t kSideBySide = size_t{1} << 20;

// Whether this process may run on two CPUs at once: on one, the two halves only take
// turns (BM_IdsSharedHead/1 pinned to one core: 79 ms against 73 ms for one thread).
bool TwoCpus() {
  cpu_set_t set;
  return ::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) >= 2;
}

ContentId Finished(crypto_generichash_state& state, size_t size) {
  unsigned char digest[32];
  crypto_generichash_final(&state, digest, sizeof digest);
  static const char kHex[] = "0123456789abcdef";
  ContentId id;
  id.present = true;
  id.size = size;
  for (unsigned char c : digest) {
    id.hash += kHex[c >> 4];
    id.hash += kHex[c & 15];
  }
  return id;
}

void Update(crypto_generichash_state& state, std::string_view bytes) {
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size());
}

}  // namespace

ContentId IdOf(std::string_view bytes) {
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 32);
  Update(state, bytes);
  return Finished(state, bytes.size());
}

// The state after the head is a plain struct: a copy of it goes on with the other text.
// On a 21 MB file changed near its end both ids take 29 ms instead of 54 ms, changed in
// its middle 42 ms instead of 57 ms (bench/history/record_bench, BM_Ids*, one core).
void IdsOf(std::string_view a, std::string_view b, size_t common_head, ContentId& id_a,
           ContentId& id_b) {
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 32);
  Update(state, a.substr(0, common_head));
  crypto_generichash_state other = state;
  const std::string_view a_rest = a.substr(common_head), b_rest = b.substr(common_head);
  // Two long rests are hashed side by side, b's on a thread of its own: a change near the
  // start of a 21 MB file takes 43 ms instead of 58 ms (BM_IdsSharedHead/1 pinned to two
  // cores against one).
  std::thread side;
  if (std::min(a_rest.size(), b_rest.size()) >= kSideBySide && TwoCpus()) {
    try {
      side = std::thread([&other, b_rest] { Update(other, b_rest); });
    } catch (const std::system_error&) {
      // No thread to be had: b's rest follows a's below.
    }
  }
  Update(state, a_rest);
  if (side.joinable()) side.join();
  else Update(other, b_rest);
  id_a = Finished(state, a.size());
  id_b = Finished(other, b.size());
}

ContentId IdOfFile(const std::optional<std::string>& bytes) { return bytes ? IdOf(*bytes) : Absent(); }

std::string Compress(std::string_view bytes) {
  std::string out(ZSTD_compressBound(bytes.size()), '\0');
  // With the frame's checksum, content damaged in place is found when it is read.
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  if (!cctx) return {};
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, 3);
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
  size_t n = ZSTD_compress2(cctx, out.data(), out.size(), bytes.data(), bytes.size());
  ZSTD_freeCCtx(cctx);
  if (ZSTD_isError(n)) return {};
  out.resize(n);
  return out;
}

std::optional<std::string> Decompress(std::string_view compressed, std::uint64_t limit) {
  ZSTD_DCtx* dctx = ZSTD_createDCtx();
  if (!dctx) return std::nullopt;
  std::string out;
  ZSTD_inBuffer in{compressed.data(), compressed.size(), 0};
  std::string chunk(ZSTD_DStreamOutSize(), '\0');
  size_t last = 1;  // 0 once a frame ended
  bool ok = true;
  auto step = [&] {
    ZSTD_outBuffer o{chunk.data(), chunk.size(), 0};
    last = ZSTD_decompressStream(dctx, &o, &in);
    if (ZSTD_isError(last) || out.size() + o.pos > limit) return ok = false;
    out.append(chunk.data(), o.pos);
    return o.pos > 0;
  };
  while (ok && in.pos < in.size) step();
  while (ok && last != 0 && step()) {}  // what the decoder still holds
  ok = ok && last == 0;
  ZSTD_freeDCtx(dctx);
  if (!ok) return std::nullopt;
  return out;
}

namespace {

int WindowLogFor(size_t bytes) {
  int log = 10;  // the smallest window zstd takes
  while (log < 30 && (size_t{1} << log) < bytes) ++log;
  return log;
}

}  // namespace

std::string CompressAgainst(std::string_view bytes, std::string_view reference) {
  std::string out(ZSTD_compressBound(bytes.size()), '\0');
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  if (!cctx) return {};
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, 1);
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, WindowLogFor(bytes.size() + reference.size()));
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_enableLongDistanceMatching, 1);
  size_t n = ZSTD_CCtx_refPrefix(cctx, reference.data(), reference.size());
  if (!ZSTD_isError(n)) n = ZSTD_compress2(cctx, out.data(), out.size(), bytes.data(), bytes.size());
  ZSTD_freeCCtx(cctx);
  if (ZSTD_isError(n)) return {};
  out.resize(n);
  return out;
}

std::optional<std::string> DecompressAgainst(std::string_view compressed,
                                             std::string_view reference, std::uint64_t limit) {
  unsigned long long size = ZSTD_getFrameContentSize(compressed.data(), compressed.size());
  if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > limit)
    return std::nullopt;
  ZSTD_DCtx* dctx = ZSTD_createDCtx();
  if (!dctx) return std::nullopt;
  std::string out(static_cast<size_t>(size), '\0');
  ZSTD_DCtx_setParameter(dctx, ZSTD_d_windowLogMax, 31);
  size_t n = ZSTD_DCtx_refPrefix(dctx, reference.data(), reference.size());
  if (!ZSTD_isError(n))
    n = ZSTD_decompressDCtx(dctx, out.data(), out.size(), compressed.data(), compressed.size());
  ZSTD_freeDCtx(dctx);
  if (ZSTD_isError(n) || n != out.size()) return std::nullopt;
  return out;
}

std::optional<std::string> ReadPlainFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // Sized once from the file's length.
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  // A file that grew meanwhile: the rest, in pieces.
  for (char more[65536]; ok && done == bytes.size();) {
    ssize_t got = ::read(fd, more, sizeof more);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    bytes.append(more, static_cast<size_t>(got));
    done = bytes.size();
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return bytes;
}

bool IsText(std::string_view bytes) { return bytes.find('\0') == std::string_view::npos; }

}  // namespace tovik::history
