#include "DecoderProcess.h"

#include "PictureLimits.h"
#include "platform/FileBytes.h"
#include "platform/OrderedWork.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace cartelio {
namespace {

// A decoder gets this long to load its libraries and answer a read.
constexpr int kDecodeTimeLimitMs = 30'000;

static_assert(PixelParts(static_cast<std::size_t>(kMaxPicturePixels) * 4) <= kMaxPixelParts);

// Pixels from this size on are mapped in ahead by a thread of their own.
constexpr std::size_t kMappedAheadBytes = std::size_t(8) << 20;

constexpr unsigned kRequiredSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

struct Child {
    pid_t pid = -1;
    int socket = -1;
};

void Reap(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Kills `child`; true when it is gone, false when it is still ending (its memory being given
// back), to be reaped later.
bool End(Child& child, bool wait)
{
    if (child.socket >= 0)
        ::close(child.socket);
    const pid_t pid = child.pid;
    child = {};
    if (pid <= 0)
        return true;
    ::kill(pid, SIGKILL);
    if (wait) {
        Reap(pid);
        return true;
    }
    return ::waitpid(pid, nullptr, WNOHANG) == pid;
}

// What a decoder is started with: its executable and the program's environment, with glibc's
// allocator asked to back the decoder's large blocks with huge pages (unless the program's
// environment sets its tunables itself): a decoder starts with no memory of its own, and
// faulting in a photo's coefficients or rows 4 KiB at a time costs it a tenth more time; and
// with the stacks of its threads kept for the next ones (a read starts some fifty threads,
// whose stacks glibc would otherwise map and unmap beyond 40 MiB of them).
// Copied where the program runs, so that the start may be made on another thread.
struct DecoderLaunch {
    QByteArray path;
    std::vector<std::string> environment;
};

DecoderLaunch LaunchNow()
{
    DecoderLaunch launch{QFile::encodeName(DecoderExecutable()), {}};
    bool tunables = false;
    for (char** entry = environ; *entry; ++entry) {
        tunables = tunables || std::strncmp(*entry, "GLIBC_TUNABLES=", 15) == 0;
        launch.environment.emplace_back(*entry);
    }
    if (!tunables)
        launch.environment.emplace_back(
            "GLIBC_TUNABLES=glibc.malloc.hugetlb=1:glibc.pthread.stack_cache_size=268435456");
    return launch;
}

std::optional<Child> Spawn(DecoderLaunch launch)
{
    if (launch.path.isEmpty())
        return std::nullopt;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy: the decoder's socket is its fd 3 and nothing
    // else of the program's is open in it (every other descriptor is close-on-exec, and the
    // decoder closes whatever is left above fd 3 before it reads anything).
    posix_spawn_file_actions_adddup2(&actions, pair[1], kDecoderSocketFd);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char* argv[] = {launch.path.data(), nullptr};
    std::vector<char*> environment;
    for (std::string& entry : launch.environment)
        environment.push_back(entry.data());
    environment.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, launch.path.constData(), &actions, nullptr, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (spawned != 0) {
        ::close(pair[0]);
        return std::nullopt;
    }
    return Child{pid, pair[0]};
}

using Clock = std::chrono::steady_clock;

// Waits for one packet until `deadline`; false on time-out, end of stream or error. `fds`
// gets the descriptors that came with it (at most kMaxPixelParts; none when it is false).
bool Receive(int socket, void* message, std::size_t size, std::vector<int>* fds, Clock::time_point deadline)
{
    if (fds)
        fds->clear();
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd watch{socket, POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        break;
    }
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxPixelParts)];
    iovec io{message, size};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
    std::vector<int> received;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len >= CMSG_LEN(0)) {
            const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int one = -1;
                std::memcpy(&one, CMSG_DATA(c) + i * sizeof(int), sizeof one);
                received.push_back(one);
            }
        }
    }
    const bool whole = got == static_cast<ssize_t>(size) && !(header.msg_flags & (MSG_TRUNC | MSG_CTRUNC));
    if (!whole || !fds) {
        for (const int one : received)
            ::close(one);
        return whole;
    }
    *fds = std::move(received);
    return true;
}

void CloseAll(std::vector<int>& fds)
{
    for (const int fd : fds)
        ::close(fd);
    fds.clear();
}

// The one descriptor of `fds` (closed, and -1, unless there is exactly one).
int OnlyOne(std::vector<int>& fds)
{
    if (fds.size() == 1)
        return fds.front();
    CloseAll(fds);
    return -1;
}

bool SendRequest(int socket, const DecodeRequest& request, const std::vector<int>& fds)
{
    if (fds.empty() || fds.size() > kMaxPixelParts)
        return false;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxPixelParts)] = {};
    iovec io{const_cast<DecodeRequest*>(&request), sizeof request};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
    cmsghdr* c = CMSG_FIRSTHDR(&header);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
    std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
    return ::sendmsg(socket, &header, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof request);
}

bool WriteAll(int fd, const char* at, qsizetype left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

int NewInputFile()
{
    return ::memfd_create("cartelio-file", MFD_CLOEXEC | MFD_ALLOW_SEALING);
}

bool Seal(int fd)
{
    return ::fcntl(fd, F_ADD_SEALS, kRequiredSeals) == 0;
}

// Bytes [from, to) of the regular file `handle` into the memfd `fd`, copied by the kernel from
// the file's cached pages straight into the memfd's.
bool SendFileRange(int fd, int handle, off_t from, off_t to)
{
    while (from < to) {
        const ssize_t sent = ::sendfile(fd, handle, &from, static_cast<std::size_t>(to - from));
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;   // the file shrank since it was opened
    }
    return true;
}

// The rest of `file` in sealed memfds (DecoderProtocol.h: InputPartBytes long but the last,
// which `after` follows), filled on several cores at once: a memfd's pages are made one at a
// time. A RegularFile is read as far as it went when opened. Empty on failure.
std::vector<int> SealedInput(QIODevice& file, std::uint64_t& size, QByteArrayView after = {})
{
    size = 0;
    std::vector<int> fds;
    const char* bytes = nullptr;
    int handle = -1;
    off_t start = 0;
    if (auto* buffer = qobject_cast<QBuffer*>(&file)) {
        bytes = buffer->data().constData() + buffer->pos();
        size = static_cast<std::uint64_t>(buffer->data().size() - buffer->pos());
    } else if (auto* regular = dynamic_cast<RegularFile*>(&file); regular && regular->handle() >= 0) {
        handle = regular->handle();
        start = static_cast<off_t>(regular->pos());
        size = static_cast<std::uint64_t>(regular->size() - regular->pos());
    } else {
        // Any other device is read in turn into one memfd.
        const int fd = NewInputFile();
        if (fd < 0)
            return {};
        fds.push_back(fd);
        QByteArray chunk;
        bool ok = true;
        while (ok && !(chunk = file.read(16 << 20)).isEmpty()) {
            ok = WriteAll(fd, chunk.constData(), chunk.size());
            size += static_cast<std::uint64_t>(chunk.size());
        }
        if (!ok || !WriteAll(fd, after.data(), after.size()) || !Seal(fd)) {
            CloseAll(fds);
            return {};
        }
        return fds;
    }
    const std::size_t part = InputPartBytes(size);
    const auto count = static_cast<int>(size == 0 ? 1 : (size + part - 1) / part);
    fds.assign(static_cast<std::size_t>(count), -1);
    const bool made = RunInOrder(
        count,
        [&]() -> OrderedJob {
            return [&](int index) {
                const int fd = NewInputFile();
                fds[static_cast<std::size_t>(index)] = fd;
                const std::uint64_t from = static_cast<std::uint64_t>(index) * part;
                const std::uint64_t to = std::min<std::uint64_t>(size, from + part);
                const bool copied = handle >= 0 ? SendFileRange(fd, handle, start + static_cast<off_t>(from),
                                                                start + static_cast<off_t>(to))
                                                : WriteAll(fd, bytes + from, static_cast<qsizetype>(to - from));
                const bool last = index + 1 == count;
                return fd >= 0 && copied && (!last || WriteAll(fd, after.data(), after.size())) && Seal(fd);
            };
        },
        [](int) {});
    if (!made) {
        std::erase(fds, -1);
        CloseAll(fds);
    }
    return fds;
}

// The `size` bytes of the sealed memfds `fds`, one after another (each but the last
// `partBytes` long), copied on several cores: the very bytes a decoder was handed.
QByteArray BytesOf(const std::vector<int>& fds, std::uint64_t size, std::size_t partBytes)
{
    if (partBytes == 0 || fds.size() != std::max<std::uint64_t>(1, (size + partBytes - 1) / partBytes))
        return {};
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    char* const into = bytes.data();
    const bool copied = RunInOrder(
        static_cast<int>(fds.size()),
        [&]() -> OrderedJob {
            return [&](int part) {
                const std::uint64_t from = static_cast<std::uint64_t>(part) * partBytes;
                const std::uint64_t to = std::min<std::uint64_t>(size, from + partBytes);
                for (std::uint64_t at = from; at < to;) {
                    const ssize_t got = ::pread(fds[static_cast<std::size_t>(part)], into + at,
                                                static_cast<std::size_t>(to - at), static_cast<off_t>(at - from));
                    if (got < 0 && errno == EINTR)
                        continue;
                    if (got <= 0)
                        return false;
                    at += static_cast<std::uint64_t>(got);
                }
                return true;
            };
        },
        [](int) {});
    return copied ? bytes : QByteArray();
}

// True when the memfd `fd` is sealed as a decoder's answer must be and holds `size` bytes.
bool SealedAndSized(int fd, std::int64_t size)
{
    const int seals = ::fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (static_cast<unsigned>(seals) & kRequiredSeals) != kRequiredSeals)
        return false;
    struct stat info{};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == size;
}

// A part of the turned JPEG in the decoder's memfd `fd`, handed to `sink` once its seals and
// its size are what `reply` says, at most `room`, and the first part starts as a JPEG does;
// false otherwise.
bool HandOnTurnedPart(int fd, const DecodeReply& reply, std::int64_t room, bool first, const ByteSink& sink)
{
    if (reply.fileBytes < (first ? 4 : 0) || reply.fileBytes > room || !SealedAndSized(fd, reply.fileBytes))
        return false;
    if (reply.fileBytes == 0)
        return true;
    const auto size = static_cast<std::size_t>(reply.fileBytes);
    // Mapped in one go: the sink reads it all at once.
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (address == MAP_FAILED)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(address);
    const bool handed = (!first || (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)) && sink(address, size);
    ::munmap(address, size);
    return handed;
}

// The pixels' mapping, whose pages a thread maps in ahead of their first reading (the first
// showing of the page reads them all), so that the showing does not wait for their faults.
struct Mapping {
    uchar* address;
    std::size_t size;
    std::atomic<bool> stop{false};
    std::thread mapping;
};

void MapPages(Mapping* mapping)
{
    constexpr std::size_t kStep = std::size_t(2) << 20;
    for (std::size_t at = 0; at < mapping->size && !mapping->stop.load(std::memory_order_relaxed); at += kStep)
        if (::madvise(mapping->address + at, std::min(kStep, mapping->size - at), MADV_POPULATE_READ) != 0)
            return;   // a kernel before 5.14: the first reading faults them in
}

void Release(Mapping* mapping)
{
    ::munmap(mapping->address, mapping->size);
    delete mapping;
}

// A large picture's pages are given back on a thread of their own: ending the mapping frees
// the memfds' pages one by one (about 40 ms for a photo of 24 MP), which the next "Leer
// Imagen", whose page takes the old one's place, need not wait for.
void Unmap(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    mapping->stop = true;
    if (mapping->mapping.joinable())
        mapping->mapping.join();
    if (mapping->size >= kMappedAheadBytes) {
        try {
            std::thread(Release, mapping).detach();
            return;
        } catch (const std::system_error&) {
        }
    }
    Release(mapping);
}

// The size of the pixels `reply` announces, once it is a picture this takes; 0 otherwise.
std::size_t PixelBytes(const DecodeReply& reply)
{
    const std::int64_t pixels = static_cast<std::int64_t>(reply.width) * reply.height;
    if (reply.width <= 0 || reply.height <= 0 || pixels > kMaxPicturePixels ||
        reply.bytesPerLine != static_cast<std::int64_t>(reply.width) * 4)
        return 0;
    return static_cast<std::size_t>(reply.bytesPerLine * reply.height);
}

// The memfd's identity: the same memory whatever descriptor it came in.
std::optional<std::pair<dev_t, ino_t>> FileOf(int fd)
{
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return std::pair(info.st_dev, info.st_ino);
}

// Threads that map in the pages of ranges as they are added, so that the first showing of the
// picture finds them mapped: a part's 8 MiB take 2-3 ms, and at the end of a decoding parts
// come faster than one thread maps them.
class PageMapping {
public:
    PageMapping() = default;
    PageMapping(const PageMapping&) = delete;
    PageMapping& operator=(const PageMapping&) = delete;
    ~PageMapping() { Finish(); }

    void Add(uchar* at, std::size_t size)
    {
        constexpr std::size_t kThreads = 3;
        {
            std::lock_guard lock(m_mutex);
            m_waiting.emplace_back(at, size);
        }
        if (m_threads.size() < kThreads) {
            try {
                m_threads.emplace_back([this] { Run(); });
            } catch (const std::system_error&) {
            }
        }
        m_ready.notify_one();
    }

    // Waits until the ranges added are mapped in (those no thread took are left).
    void Finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_ready.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

private:
    void Run()
    {
        for (;;) {
            std::pair<uchar*, std::size_t> range;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return m_closing || !m_waiting.empty(); });
                if (m_waiting.empty())
                    return;
                range = m_waiting.front();
                m_waiting.pop_front();
            }
            ::madvise(range.first, range.second, MADV_POPULATE_READ);   // else faulted in when read
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::pair<uchar*, std::size_t>> m_waiting;
    bool m_closing = false;
    std::vector<std::thread> m_threads;
};

// The parts a decoder handed on ahead of its reply (PixelPart), each mapped at its place and
// its pages mapped in as it came, while the rest was decoded.
class PartsAhead {
public:
    PartsAhead() = default;
    PartsAhead(const PartsAhead&) = delete;
    PartsAhead& operator=(const PartsAhead&) = delete;
    ~PartsAhead()
    {
        m_pages.Finish();
        Drop();
    }

    // Takes the part in `fds` (closed here) that `reply` announces, and has its pages mapped
    // in on other threads. One that is not what the first announced, or not sealed and of its
    // size, ends the taking: the Decoded reply maps every part anyway.
    void Take(const DecodeReply& reply, std::vector<int>& fds)
    {
        const int fd = OnlyOne(fds);
        const std::size_t size = PixelBytes(reply);
        if (!m_spoiled && !m_address && size > 0) {
            void* address = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (address != MAP_FAILED) {
                m_address = static_cast<uchar*>(address);
                m_size = size;
                m_width = reply.width;
                m_height = reply.height;
                m_files.assign(PixelParts(size), std::nullopt);
            }
        }
        const std::size_t part = reply.part;
        const bool fits = m_address && !m_spoiled && fd >= 0 && reply.width == m_width && reply.height == m_height &&
                          size == m_size && part < m_files.size() && !m_files[part] &&
                          SealedAndSized(fd, static_cast<std::int64_t>(PixelPartBytes(size, part)));
        const auto file = fits ? FileOf(fd) : std::nullopt;
        if (file) {
            uchar* at = m_address + part * kPixelPartBytes;
            if (::mmap(at, PixelPartBytes(size, part), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0) ==
                MAP_FAILED)
                m_holed = true;   // the reservation may have lost that place: it is not used
            else
                m_files[part] = file;
            if (!m_holed)
                m_pages.Add(at, PixelPartBytes(size, part));
        }
        m_spoiled = m_spoiled || !file || m_holed;
        if (fd >= 0)
            ::close(fd);
    }

    // The mapping of the parts taken, for the picture `reply` announces in `fds`: each part
    // not taken, or taken but not the memory its descriptor is, mapped in its place. Null when
    // none fits; the mapping is the caller's then.
    uchar* MapFor(const DecodeReply& reply, const std::vector<int>& fds)
    {
        if (!m_address || m_holed || reply.width != m_width || reply.height != m_height || fds.size() != m_files.size())
            return nullptr;
        for (std::size_t part = 0; part < fds.size(); ++part) {
            if (m_files[part] && FileOf(fds[part]) == m_files[part])
                continue;
            if (::mmap(m_address + part * kPixelPartBytes, PixelPartBytes(m_size, part), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_FIXED, fds[part], 0) == MAP_FAILED)
                return nullptr;
        }
        uchar* address = m_address;
        m_address = nullptr;
        return address;
    }

private:
    void Drop()
    {
        if (m_address)
            ::munmap(m_address, m_size);
        m_address = nullptr;
    }

    uchar* m_address = nullptr;
    std::size_t m_size = 0;
    std::int32_t m_width = 0, m_height = 0;
    std::vector<std::optional<std::pair<dev_t, ino_t>>> m_files;
    bool m_spoiled = false;
    bool m_holed = false;
    PageMapping m_pages;
};

// The picture in the decoder's memfds `fds` (its parts, DecoderProtocol.h), once there are
// as many as its size needs and each one's seals and size are what `reply` says; a null image
// otherwise. They are mapped privately one after another (where `ahead` has not mapped them
// already): the image may be drawn on, each page copied only when it is.
QImage MapPixels(const std::vector<int>& fds, const DecodeReply& reply, PartsAhead& ahead)
{
    const std::size_t size = PixelBytes(reply);
    if (size == 0 || fds.size() != PixelParts(size))
        return {};
    for (std::size_t part = 0; part < fds.size(); ++part)
        if (!SealedAndSized(fds[part], static_cast<std::int64_t>(PixelPartBytes(size, part))))
            return {};
    void* address = ahead.MapFor(reply, fds);
    if (!address) {
        address = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (address == MAP_FAILED)
            return {};
        for (std::size_t part = 0; part < fds.size(); ++part) {
            if (::mmap(static_cast<uchar*>(address) + part * kPixelPartBytes, PixelPartBytes(size, part),
                       PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fds[part], 0) == MAP_FAILED) {
                ::munmap(address, size);
                return {};
            }
        }
    }
    auto* mapping = new Mapping;
    mapping->address = static_cast<uchar*>(address);
    mapping->size = size;
    if (mapping->size >= kMappedAheadBytes) {
        try {
            mapping->mapping = std::thread(MapPages, mapping);
        } catch (const std::system_error&) {
        }
    }
    QImage image(mapping->address, reply.width, reply.height, reply.bytesPerLine, QImage::Format_RGB32, Unmap, mapping);
    if (image.isNull()) {
        Unmap(mapping);
        return {};
    }
    if (reply.dotsPerMeterX > 0 && reply.dotsPerMeterY > 0) {
        image.setDotsPerMeterX(reply.dotsPerMeterX);
        image.setDotsPerMeterY(reply.dotsPerMeterY);
    }
    return image;
}

class DecoderProcesses {
public:
    ~DecoderProcesses() { Stop(); }

    void Prepare()
    {
        std::lock_guard lock(m_mutex);
        PrepareLocked();
    }

    bool WaitUntilReady(int timeoutMs)
    {
        std::lock_guard lock(m_mutex);
        PrepareLocked();
        if (!m_spare)
            return false;
        pollfd watch{m_spare->socket, POLLIN, 0};
        return ::poll(&watch, 1, timeoutMs) == 1 && (watch.revents & POLLIN);
    }

    void Stop()
    {
        std::lock_guard lock(m_mutex);
        TakeComing();
        if (m_spare)
            End(*m_spare, true);
        m_spare.reset();
        for (const pid_t pid : m_ending)
            Reap(pid);
        m_ending.clear();
    }

    SandboxedPicture Decode(QIODevice& file, DecoderHook hook, int timeLimitMs, int* probeErrno,
                            bool asStored = false, QByteArray* kept = nullptr)
    {
        std::lock_guard lock(m_mutex);
        TakeHook(hook, timeLimitMs);
        if (probeErrno)
            *probeErrno = -1;
        PrepareLocked();
        if (!m_spare)
            return {};
        Child child = *m_spare;
        m_spare.reset();
        const pid_t pid = child.pid;
        SandboxedPicture picture = Serve(child, file, hook, timeLimitMs, probeErrno, asStored, kept);
        // The read does not wait for the decoder to give its memory back, nor for the next
        // one's start.
        if (!End(child, false))
            m_ending.push_back(pid);
        PrepareAhead();
        return picture;
    }

    SandboxedDecode Turn(QIODevice& jpeg, JpegTurn turn, const QByteArray& segments, const ByteSink& sink,
                         int timeLimitMs)
    {
        std::lock_guard lock(m_mutex);
        DecoderHook hook = DecoderHook::None;
        TakeHook(hook, timeLimitMs);
        PrepareLocked();
        if (!m_spare)
            return SandboxedDecode::Failed;
        Child child = *m_spare;
        m_spare.reset();
        const pid_t pid = child.pid;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeLimitMs);
        DecodeRequest request;
        request.task = DecoderTask::TurnJpeg;
        request.hook = hook;
        request.jpegTurn = static_cast<std::uint32_t>(turn);
        request.segmentBytes = static_cast<std::uint64_t>(segments.size());
        std::vector<int> input = SealedInput(jpeg, request.size, segments);
        DecodeReply reply;
        int answer = -1;
        SandboxedDecode result = SandboxedDecode::Failed;
        // The parts are handed on as they come, each written while the decoder makes the next.
        const std::int64_t bound = 4 * static_cast<std::int64_t>(request.size + request.segmentBytes) + (16 << 20);
        std::int64_t handed = 0;
        for (bool more = Ask(child, request, std::move(input), deadline, reply, answer); more;
             more = Await(child, deadline, reply, answer)) {
            if (reply.status == DecodeStatus::Undecodable)
                result = SandboxedDecode::Undecodable;
            const bool part = reply.status == DecodeStatus::Turned || reply.status == DecodeStatus::TurnedPart;
            const bool taken = part && answer >= 0 && HandOnTurnedPart(answer, reply, bound - handed, handed == 0, sink);
            if (answer >= 0)
                ::close(answer);
            answer = -1;
            if (!taken)
                break;
            handed += reply.fileBytes;
            if (reply.status == DecodeStatus::Turned) {
                result = SandboxedDecode::Decoded;
                break;
            }
        }
        // The turn does not wait for the decoder to give its memory back, nor for the next
        // one's start.
        if (!End(child, false))
            m_ending.push_back(pid);
        PrepareAhead();
        return result;
    }

    void ArmHook(DecoderHook hook, int timeLimitMs)
    {
        std::lock_guard lock(m_mutex);
        m_nextHook = hook;
        m_nextTimeLimitMs = timeLimitMs;
    }

private:
    // The hook a test armed for this request, if it gave none of its own.
    void TakeHook(DecoderHook& hook, int& timeLimitMs)
    {
        if (m_nextHook == DecoderHook::None || hook != DecoderHook::None)
            return;
        hook = m_nextHook;
        timeLimitMs = m_nextTimeLimitMs;
        m_nextHook = DecoderHook::None;
    }

    // Waits for the decoder to be ready, hands it `request` with the memfd `input` (closed
    // here; -1 fails) and waits for its reply until `deadline`; `answer` gets the descriptor
    // that came with the reply (-1 when none). False when any of it failed.
    static bool Ask(const Child& child, const DecodeRequest& request, std::vector<int> input,
                    Clock::time_point deadline, DecodeReply& reply, int& answer)
    {
        answer = -1;
        if (input.empty())
            return false;
        DecoderReady ready;
        const bool sent = Receive(child.socket, &ready, sizeof ready, nullptr, deadline) &&
                          ready.magic == kDecoderMagic && SendRequest(child.socket, request, input);
        CloseAll(input);
        if (!sent)
            return false;
        return Await(child, deadline, reply, answer);
    }

    // Waits for the decoder's next reply until `deadline`; `answer` gets the descriptor that
    // came with it (-1 when none). False when none came.
    static bool Await(const Child& child, Clock::time_point deadline, DecodeReply& reply, int& answer)
    {
        answer = -1;
        std::vector<int> fds;
        if (!Receive(child.socket, &reply, sizeof reply, &fds, deadline) || reply.magic != kDecoderMagic) {
            CloseAll(fds);
            return false;
        }
        answer = OnlyOne(fds);
        return true;
    }

    // The decoder started on another thread, once its start is over (none when none was).
    void TakeComing()
    {
        if (!m_coming.valid())
            return;
        std::optional<Child> child = m_coming.get();
        if (m_spare && child)
            End(*child, true);
        else if (!m_spare)
            m_spare = child;
    }

    // Starts the next decoder on another thread: its spawn, just after a large picture was
    // handed over, takes 10-15 ms, which a read or a turn need not wait for. Started here when
    // no thread can be had.
    void PrepareAhead()
    {
        TakeComing();
        if (m_spare)
            return;
        try {
            m_coming = std::async(std::launch::async, Spawn, LaunchNow());
        } catch (const std::system_error&) {
            PrepareLocked();
        }
    }

    void PrepareLocked()
    {
        TakeComing();
        std::erase_if(m_ending, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
        if (m_spare) {
            // A decoder that died while waiting (killed from outside) is replaced.
            if (::waitpid(m_spare->pid, nullptr, WNOHANG) == 0)
                return;
            m_spare->pid = -1;
            End(*m_spare, true);
            m_spare.reset();
        }
        m_spare = Spawn(LaunchNow());
    }

    static SandboxedPicture Serve(const Child& child, QIODevice& file, DecoderHook hook, int timeLimitMs,
                                  int* probeErrno, bool asStored, QByteArray* kept)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeLimitMs);
        DecoderReady ready;
        if (!Receive(child.socket, &ready, sizeof ready, nullptr, deadline) || ready.magic != kDecoderMagic)
            return {};
        DecodeRequest request;
        request.hook = hook;
        request.asStored = asStored ? 1 : 0;
        std::vector<int> input = SealedInput(file, request.size);
        if (input.empty())
            return {};
        const bool sent = SendRequest(child.socket, request, input);
        // The bytes to keep are copied on several cores while the decoder starts on them.
        if (sent && kept)
            *kept = BytesOf(input, request.size, input.size() == 1 ? std::max<std::size_t>(1, request.size)
                                                                     : InputPartBytes(request.size));
        CloseAll(input);
        if (!sent || (kept && kept->size() != static_cast<qsizetype>(request.size)))
            return {};
        DecodeReply reply;
        std::vector<int> pixels;
        PartsAhead ahead;
        for (std::size_t replies = 0;; ++replies) {
            if (replies > kMaxPixelParts || !Receive(child.socket, &reply, sizeof reply, &pixels, deadline) ||
                reply.magic != kDecoderMagic) {
                CloseAll(pixels);
                return {};
            }
            if (reply.status != DecodeStatus::PixelPart)
                break;
            ahead.Take(reply, pixels);
        }
        SandboxedPicture picture;
        switch (reply.status) {
        case DecodeStatus::Decoded:
            picture.image = MapPixels(pixels, reply, ahead);
            picture.status = picture.image.isNull() ? SandboxedDecode::Failed : SandboxedDecode::Decoded;
            break;
        case DecodeStatus::Undecodable:
            picture.status = SandboxedDecode::Undecodable;
            break;
        case DecodeStatus::Turned:   // no answer to a decode: it stays Failed
        case DecodeStatus::TurnedPart:
        case DecodeStatus::PixelPart:
            break;
        case DecodeStatus::Probed:
            if (probeErrno)
                *probeErrno = reply.probeErrno;
            picture.status = SandboxedDecode::Undecodable;
            break;
        }
        CloseAll(pixels);
        return picture;
    }

    std::mutex m_mutex;
    std::optional<Child> m_spare;
    std::future<std::optional<Child>> m_coming;   // the next decoder, being started
    std::vector<pid_t> m_ending;   // decoders killed after their read, not reaped yet
    DecoderHook m_nextHook = DecoderHook::None;
    int m_nextTimeLimitMs = 0;
};

DecoderProcesses& Processes()
{
    static DecoderProcesses processes;
    return processes;
}

} // namespace

QString DecoderExecutable()
{
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QString folder = QCoreApplication::applicationDirPath();
        candidates << folder + QStringLiteral("/cartelio-decoder")
                   << folder + QStringLiteral("/../libexec/cartelio/cartelio-decoder");
    }
#ifdef CARTELIO_DECODER_BUILD_PATH
    candidates << QStringLiteral(CARTELIO_DECODER_BUILD_PATH);
#endif
    for (const QString& candidate : candidates) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return QDir::cleanPath(file.absoluteFilePath());
    }
    return {};
}

SandboxedPicture DecodeInDecoderProcess(const QByteArray& bytes, bool asStored)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Processes().Decode(buffer, DecoderHook::None, kDecodeTimeLimitMs, nullptr, asStored);
}

SandboxedPicture DecodeInDecoderProcess(QIODevice& file, QByteArray* kept)
{
    if (kept)
        kept->clear();
    SandboxedPicture picture = Processes().Decode(file, DecoderHook::None, kDecodeTimeLimitMs, nullptr, false, kept);
    if (kept && picture.status != SandboxedDecode::Decoded)
        kept->clear();
    return picture;
}

SandboxedDecode TurnJpegInDecoderProcess(const QByteArray& jpeg, JpegTurn turn, const QByteArray& segments,
                                         const ByteSink& sink)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return TurnJpegInDecoderProcess(buffer, turn, segments, sink);
}

SandboxedDecode TurnJpegInDecoderProcess(QIODevice& jpeg, JpegTurn turn, const QByteArray& segments,
                                         const ByteSink& sink)
{
    return Processes().Turn(jpeg, turn, segments, sink, kDecodeTimeLimitMs);
}

void HookNextDecoderRequestForTesting(DecoderHook hook, int timeLimitMs)
{
    Processes().ArmHook(hook, timeLimitMs);
}

void PrepareDecoderProcess()
{
    Processes().Prepare();
}

bool WaitForDecoderProcess(int timeoutMs)
{
    return Processes().WaitUntilReady(timeoutMs);
}

void StopDecoderProcess()
{
    Processes().Stop();
}

SandboxedPicture DecodeWithHookForTesting(const QByteArray& bytes, DecoderHook hook, int timeLimitMs, int* probeErrno)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Processes().Decode(buffer, hook, timeLimitMs, probeErrno);
}

} // namespace cartelio
