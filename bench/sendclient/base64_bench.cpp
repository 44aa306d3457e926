// Throughput of an attachment's encoding (read, base64 in 72-character lines, pieces
// handed to a sink that drops them), to compare with `base64 -w 72` on the same file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "sendclient/attachment_stream.h"
#include "sendclient/build_profile.h"

namespace {

// Fills a new temporary file with `size` bytes and returns its path; the caller removes it. The
// fixed seed gives every run the same bytes, so timings compare like with like.
std::string MakeFile(size_t size) {
  char name[] = "/tmp/tovik-b64-bench-XXXXXX";
  int fd = ::mkstemp(name);
  std::mt19937_64 random(1);
  std::string block(1 << 20, '\0');
  for (size_t done = 0; done < size; done += block.size()) {
    for (size_t i = 0; i < block.size(); i += 8) {
      auto v = random();
      block.replace(i, 8, reinterpret_cast<const char*>(&v), 8);
    }
    // The smaller of the two lengths trims the last block when `size` is no multiple of 1 MiB.
    if (::write(fd, block.data(), std::min(block.size(), size - done)) < 0) break;
  }
  ::close(fd);
  return name;
}

void BM_StreamAttachment(benchmark::State& state) {
  const tovik::BuildProfile& profile =
      state.range(1) ? tovik::Flink16Profile() : tovik::Flink32Profile();
  // The first argument counts MiB: 64 << 20 is 67,108,864 bytes.
  size_t size = static_cast<size_t>(state.range(0)) << 20;
  std::string path = MakeFile(size);
  tovik::ComposeBuffer buffer;
  buffer.Take(profile.compose_buffer_size);
  size_t sent = 0;
  for (auto _ : state) {
    tovik::StreamAttachment(path, "1.1", buffer, profile.flush_threshold,
                            [&](std::string_view piece) {
                              sent += piece.size();
                              return true;
                            });
  }
  benchmark::DoNotOptimize(sent);
  // Throughput counts the file's raw bytes, not the longer base64 text added up in `sent`.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  std::remove(path.c_str());
}
BENCHMARK(BM_StreamAttachment)->Args({64, 0})->Args({64, 1})->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies `main`, so no other file linked into this program may define one.
BENCHMARK_MAIN();
