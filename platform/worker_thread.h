// A hook that every worker thread runs before its task: a program can tune what belongs
// to each thread (its heap, say). Nothing is run unless a program sets one.
#pragma once

namespace platform {

void SetWorkerThreadStart(void (*start)());
// Called first by every task run on a thread of its own.
void RunWorkerThreadStart();

}  // namespace platform
