#pragma once

#include <cstdint>
#include <functional>

namespace cartelio {

// A job for one index; false when it failed.
using OrderedJob = std::function<bool(int index)>;

// Runs the jobs 0 .. count - 1 on the cores this process may use and hands them on in order.
// Each worker thread makes its own job from `worker` once (so that it owns its buffers) and
// runs it for the next index nobody has taken. `take(i)` runs on the calling thread, in index
// order, once job i is done. After a failed job (or an exception in one) no job starts and no
// take runs any more, and false is returned.
bool RunInOrder(int count, const std::function<OrderedJob()>& worker, const std::function<void(int index)>& take);
// The same, where a take that returns false ends the run as a failed job does: no job starts
// after it and no take runs any more.
bool RunInOrderWhileTaken(int count, const std::function<OrderedJob()>& worker,
                          const std::function<bool(int index)>& take);

// Threads the machine lets this process run at once (the CPUs it may use), at least 1.
int UsableCores();

// Runs work(begin, end) over the rows [0, rows) in bands of whole rows, one band per core this
// process may use (at most 8) when `pixels`, what the work reads or writes, is large enough
// to pay for the threads (a million pixels a band); otherwise work(0, rows) on the calling
// thread. The calling thread works the first band; all are done on return, and an exception
// thrown in any band is thrown on from the call then.
void InRowBands(int rows, std::int64_t pixels, const std::function<void(int begin, int end)>& work);

} // namespace cartelio
