// Memory for the worker threads of a short run: blocks handed out in order from one large
// reserved range, never given back one by one (they go with the process). A worker that
// reads a file makes tens of thousands of small blocks that live as long as the run;
// taken in order they cost a few instructions each and lie densely in few pages.
#pragma once

namespace tovikctl {

// Reserves the range; until then, and for threads that did not ask, blocks come from
// the heap as usual.
void ReserveWorkerBlocks();
// From now on this thread's blocks come from the range (while it lasts).
void UseWorkerBlocksOnThisThread();

}  // namespace tovikctl
