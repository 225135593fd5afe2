// The process's allocator, set up once at the start of main: its options,
// and what happens when it cannot give memory.
#pragma once

namespace zarvo::allocator {

// Whether the process runs under a data limit (ulimit -d).
bool data_limited();

// A build's heap grows to hundreds of megabytes, first touched page by
// page, and on 4 KB pages those faults cost a large part of a build; the
// allocator puts its segments on 2 MB pages when asked (falling back to
// small pages where the system has none). It then commits each 32 MB
// segment whole, which a process under a data limit may not be allowed:
// there it commits memory only as the heap uses it. These are defaults: an
// option that the user gave the allocator in its own variables
// (MIMALLOC_LARGE_OS_PAGES, MIMALLOC_EAGER_COMMIT), which it reads when the
// process starts, is left as the user set it. Set here, an option reaches
// the segments made from now on, not the first one, which the allocator
// made for the libraries' own start-up. Nothing where the allocator is a
// sanitizer's.
void configure_allocator(bool data_limited);

// From now on an allocation that cannot be made, in any thread and by any
// library, ends the process at once with the one line "Error: out of
// memory" on standard error and exit status 1, where it would otherwise
// abort without a word. Nothing more is written to the output: a full
// build's staging folder is removed by the last step (last_step.h), and a
// quick build's unfinished file is never in place of its target.
void end_process_when_out_of_memory();

} // namespace zarvo::allocator
