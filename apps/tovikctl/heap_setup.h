// Heap settings for a command that reads and rewrites a whole site in one short run.
#pragma once

namespace tovikctl {

// Lets the heap grow in large steps and keep what is released (large file buffers are
// then reused instead of mapped afresh for every file), and asks for large pages on the
// heap, so that a large site costs a few hundred page faults instead of thousands; the
// worker threads that read and write the files take their blocks from a range of their
// own (see worker_blocks.h). Only hints: where the system declines, the heap works as
// before.
void PrepareHeapForLargeRun();

}  // namespace tovikctl
