#pragma once

#include <cstdint>

namespace cartelio {

// Shuts the calling process in, for a decoder process that has loaded every library and
// plugin it will use and now only decodes bytes it is handed:
// - no core files, at most `memoryLimitBytes` of address space (not under AddressSanitizer,
//   whose shadow memory needs terabytes of it), and a limit of CPU time;
// - no new privileges; where the kernel has Landlock, no access to any file or network port;
// - a seccomp filter that allows only the calls a decoder needs: memory, threads of this
//   process, time, the existing descriptors' reads and writes and messages, memfds and their
//   seals. Every other call (open, socket, connect, exec, ptrace, ...) fails with EACCES.
// Returns false, having changed what it could, when the filter could not be set: the caller
// must then not decode.
bool EnterDecoderSandbox(std::int64_t memoryLimitBytes, int cpuSeconds);

} // namespace cartelio
