#include "DecoderSandbox.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <linux/landlock.h>
#include <seccomp.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef __has_feature
#define __has_feature(x) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
#define CARTELIO_UNDER_ASAN 1
#endif

namespace cartelio {
namespace {

void LimitResources(std::int64_t memoryLimitBytes, int cpuSeconds)
{
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    const rlimit cpu{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds)};
    ::setrlimit(RLIMIT_CPU, &cpu);
#ifndef CARTELIO_UNDER_ASAN
    const rlimit memory{static_cast<rlim_t>(memoryLimitBytes), static_cast<rlim_t>(memoryLimitBytes)};
    ::setrlimit(RLIMIT_AS, &memory);
#else
    (void)memoryLimitBytes;
#endif
}

// Landlock: a ruleset that handles every file access right (and TCP where the kernel knows
// it) with no rule granting any. Kernels without Landlock leave this to the seccomp filter.
void DenyFilesAndPorts()
{
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return;
    landlock_ruleset_attr attr{};
    attr.handled_access_fs = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                             LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR |
                             LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                             LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR |
                             LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK |
                             LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
                             LANDLOCK_ACCESS_FS_MAKE_SYM;
    std::size_t size = sizeof attr;
#ifdef LANDLOCK_ACCESS_FS_REFER
    if (abi >= 2)
        attr.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
#endif
#ifdef LANDLOCK_ACCESS_FS_TRUNCATE
    if (abi >= 3)
        attr.handled_access_fs |= LANDLOCK_ACCESS_FS_TRUNCATE;
#endif
    const long ruleset = ::syscall(SYS_landlock_create_ruleset, &attr, size, 0);
    if (ruleset < 0)
        return;
    ::syscall(SYS_landlock_restrict_self, ruleset, 0);
    ::close(static_cast<int>(ruleset));
}

bool Allow(scmp_filter_ctx filter, int call)
{
    return seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
}

// A condition on argument `index` of a call (libseccomp's SCMP_A* macros are C99 literals).
scmp_arg_cmp Argument(unsigned index, scmp_compare op, scmp_datum_t a, scmp_datum_t b = 0)
{
    scmp_arg_cmp condition{};
    condition.arg = index;
    condition.op = op;
    condition.datum_a = a;
    condition.datum_b = b;
    return condition;
}

bool SetFilter()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EACCES));
    if (!filter)
        return false;
    bool ok = true;
    for (const int call : {
             // memory
             SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise), SCMP_SYS(membarrier),
             // threads of this process and their synchronisation
             SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(get_robust_list), SCMP_SYS(rseq),
             SCMP_SYS(sched_yield), SCMP_SYS(sched_getaffinity), SCMP_SYS(gettid), SCMP_SYS(getpid),
             SCMP_SYS(exit), SCMP_SYS(exit_group), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigaction),
             SCMP_SYS(rt_sigreturn), SCMP_SYS(sigaltstack), SCMP_SYS(restart_syscall),
             // time
             SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(clock_nanosleep), SCMP_SYS(nanosleep),
             SCMP_SYS(gettimeofday), SCMP_SYS(getrusage),
             // the descriptors it has: the socket, the memfds, standard error
             SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(recvmsg), SCMP_SYS(sendmsg),
             SCMP_SYS(close), SCMP_SYS(fstat), SCMP_SYS(newfstatat), SCMP_SYS(lseek), SCMP_SYS(poll),
             SCMP_SYS(ppoll), SCMP_SYS(memfd_create), SCMP_SYS(getrandom),
             SCMP_SYS(prlimit64), SCMP_SYS(getuid), SCMP_SYS(geteuid), SCMP_SYS(getgid), SCMP_SYS(getegid),
         })
        ok = ok && Allow(filter, call);
    // Writes only to standard error and the socket (fd 3): a decoder has no file to write.
    for (const scmp_datum_t fd : {2u, 3u}) {
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(write), 1, Argument(0, SCMP_CMP_EQ, fd)) == 0;
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(writev), 1, Argument(0, SCMP_CMP_EQ, fd)) == 0;
    }
    // Sizing and writing at an offset only past the standard descriptors and the socket: into
    // the memfds it makes (those it is handed are sealed), never a file the program's
    // standard output or error may be.
    for (const int call : {SCMP_SYS(ftruncate), SCMP_SYS(pwrite64)})
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, Argument(0, SCMP_CMP_GT, 3)) == 0;
    // No memory becomes executable after the libraries are loaded.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 1,
                                Argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1,
                                Argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) == 0;
    // clone only for threads of this process (glibc falls back to clone when clone3 is
    // refused with ENOSYS: clone3's flags lie in memory a filter cannot read).
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
                                Argument(0, SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    // Seals on its memfds, and the flags of its descriptors.
    for (const int command : {F_ADD_SEALS, F_GET_SEALS, F_GETFD, F_GETFL})
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(fcntl), 1,
                                    Argument(1, SCMP_CMP_EQ, static_cast<scmp_datum_t>(command))) == 0;
    // A signal to itself only (abort, a thread's cancellation).
    const auto self = static_cast<scmp_datum_t>(::getpid());
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, Argument(0, SCMP_CMP_EQ, self)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(kill), 1, Argument(0, SCMP_CMP_EQ, self)) == 0;
    // Naming its own threads is refused quietly through the file it would open.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1,
                                Argument(0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(PR_SET_NAME))) == 0;
#ifdef CARTELIO_UNDER_ASAN
    // The sanitizers' runtime tells readable memory by writing it into a pipe of its own
    // (UndefinedBehaviorSanitizer's check of a virtual call's object): only in their builds.
    ok = ok && Allow(filter, SCMP_SYS(pipe)) && Allow(filter, SCMP_SYS(pipe2)) && Allow(filter, SCMP_SYS(write));
#endif
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

} // namespace

bool EnterDecoderSandbox(std::int64_t memoryLimitBytes, int cpuSeconds)
{
    LimitResources(memoryLimitBytes, cpuSeconds);
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    // It may no longer be traced or read by processes of the same user but its parent.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    DenyFilesAndPorts();
    return SetFilter();
}

} // namespace cartelio
