#pragma once

// What /proc says about processes, for tests of programs that start others.

namespace testsupport {

// Live (not zombie) processes whose process group is `group`.
int live_processes_in_group(int group);

// The parent's process id, or 0 when the process is gone.
int parent_of(int pid);

}
