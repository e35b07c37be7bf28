// cartelio-decoder: decodes one picture file for the program, shut in a sandbox. It loads
// every decoder it has, shuts itself in (codecs/DecoderSandbox.h), says it is ready, takes
// one file's bytes, answers with its pixels in a sealed memfd, and exits.

#include "codecs/DecoderProtocol.h"
#include "codecs/DecoderSandbox.h"
#include "codecs/JpegMetadata.h"
#include "codecs/JpegTurn.h"
#include "codecs/LargeRaster.h"
#include "codecs/PictureCodec.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace cartelio;

namespace {

constexpr std::int64_t kMemoryLimitBytes = 6LL * 1024 * 1024 * 1024;
constexpr int kCpuSeconds = 120;
constexpr unsigned kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

// A 1 x 1 GIF: Qt writes none, and the GIF plugin must be loaded like the others.
constexpr unsigned char kGifSample[] = {
    'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0, 0x21, 0xf9, 4, 1, 0,
    0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};

// Decodes a small picture of every format once, so that each library and plugin is loaded
// and set up before the sandbox closes the files they come from.
void LoadEveryDecoder()
{
    QImage sample(8, 8, QImage::Format_RGB32);
    sample.fill(Qt::gray);
    std::vector<QByteArray> samples;
    for (const char* format : {"png", "jpeg", "bmp", "tiff", "webp", "ico"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (writer.write(sample))
            samples.push_back(bytes);
    }
    samples.emplace_back(reinterpret_cast<const char*>(kGifSample), static_cast<qsizetype>(sizeof kGifSample));
    for (const QByteArray& bytes : samples)
        DecodePictureInProcess(bytes);
}

bool Send(const void* message, std::size_t size, const std::vector<int>& fds)
{
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxPixelParts)] = {};
    iovec io{const_cast<void*>(message), size};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    if (!fds.empty()) {
        if (fds.size() > kMaxPixelParts)
            return false;
        header.msg_control = control;
        header.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr* c = CMSG_FIRSTHDR(&header);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
    }
    return ::sendmsg(kDecoderSocketFd, &header, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

bool ReceiveRequest(DecodeRequest& request, std::vector<int>& fds)
{
    fds.clear();
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxPixelParts)];
    iovec io{&request, sizeof request};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t got;
    do
        got = ::recvmsg(kDecoderSocketFd, &header, 0);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return false;
    cmsghdr* c = CMSG_FIRSTHDR(&header);
    if (c && c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len >= CMSG_LEN(sizeof(int))) {
        fds.resize((c->cmsg_len - CMSG_LEN(0)) / sizeof(int));
        std::memcpy(fds.data(), CMSG_DATA(c), sizeof(int) * fds.size());
    }
    return got == static_cast<ssize_t>(sizeof request) && !fds.empty() && !(header.msg_flags & MSG_CTRUNC) &&
           request.magic == kDecoderMagic;
}

// The request's bytes, `total` of them in the memfds `fds` one after another (each but the
// last a whole number of pages long), mapped so; null when they are not that.
const char* MapInput(const std::vector<int>& fds, std::uint64_t total)
{
    std::uint64_t sum = 0;
    std::vector<std::uint64_t> sizes;
    for (std::size_t part = 0; part < fds.size(); ++part) {
        struct stat info{};
        if (::fstat(fds[part], &info) != 0 || info.st_size < 0 ||
            (part + 1 < fds.size() && info.st_size % 4096 != 0))
            return nullptr;
        sizes.push_back(static_cast<std::uint64_t>(info.st_size));
        sum += sizes.back();
    }
    if (sum != total || total > static_cast<std::uint64_t>(kMemoryLimitBytes))
        return nullptr;
    static const char kNothing = 0;
    if (total == 0)
        return &kNothing;
    void* address = ::mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (address == MAP_FAILED)
        return nullptr;
    auto* at = static_cast<char*>(address);
    for (std::size_t part = 0; part < fds.size(); at += sizes[part], ++part)
        if (sizes[part] > 0 && ::mmap(at, sizes[part], PROT_READ, MAP_PRIVATE | MAP_FIXED, fds[part], 0) == MAP_FAILED)
            return nullptr;
    return static_cast<const char*>(address);
}

[[noreturn]] void Answer(const DecodeReply& reply, const std::vector<int>& fds = {})
{
    Send(&reply, sizeof reply, fds);
    ::_exit(0);
}

[[noreturn]] void Probe(DecoderHook hook)
{
    DecodeReply reply;
    reply.status = DecodeStatus::Probed;
    if (hook == DecoderHook::CutOutput) {
        const char byte = 0;
        reply.probeErrno = ::pwrite(STDOUT_FILENO, &byte, 1, 0) < 0 ? errno : 0;
        if (reply.probeErrno == EACCES)
            reply.probeErrno = ::ftruncate(STDOUT_FILENO, 0) != 0 ? errno : 0;
        Answer(reply);
    }
    const int fd = hook == DecoderHook::OpenFile ? ::open("/etc/passwd", O_RDONLY | O_CLOEXEC)
                                                 : ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    reply.probeErrno = fd < 0 ? errno : 0;
    Answer(reply);
}

// The memfds a picture's bytes lie in, in parts of kPixelPartBytes (DecoderProtocol.h)
// mapped one after another at `address`.
struct PixelMemory {
    std::vector<int> fds;
    uchar* address = nullptr;
    std::size_t size = 0;
};

void ClosePixelParts(PixelMemory& parts)
{
    for (const int fd : parts.fds)
        ::close(fd);
    parts.fds.clear();
}

// New parts for `size` bytes, mapped shared and writable (or, for rows written into them,
// private and read-only: such a mapping does not keep them from being sealed); no fds on failure.
PixelMemory NewPixelParts(std::size_t size, bool writable = true)
{
    PixelMemory parts;
    const std::size_t count = PixelParts(size);
    if (size == 0 || count > kMaxPixelParts)
        return parts;
    void* address = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (address == MAP_FAILED)
        return parts;
    parts.address = static_cast<uchar*>(address);
    parts.size = size;
    for (std::size_t part = 0; part < count; ++part) {
        const std::size_t bytes = PixelPartBytes(size, part);
        const int fd = ::memfd_create("cartelio-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd >= 0)
            parts.fds.push_back(fd);
        if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(bytes)) != 0 ||
            ::mmap(parts.address + part * kPixelPartBytes, bytes, writable ? PROT_READ | PROT_WRITE : PROT_READ,
                   (writable ? MAP_SHARED : MAP_PRIVATE) | MAP_FIXED, fd, 0) == MAP_FAILED) {
            ::munmap(parts.address, size);
            ClosePixelParts(parts);
            return parts;
        }
    }
    return parts;
}

// The memfds the decoding's large rasters lie in, each mapped while its raster lives: when one
// of them holds the picture, its pixels are handed on as they are, without a copy. A thread of
// its own fills each one's pages from the end, while the decoder writes them (from the top,
// or in slabs on all cores), so that fewer of its writes wait for a page fault.
//
// A raster whose rows are written (NewWrittenRaster) has its memfds mapped read-only: its rows
// are put in with pwrite, and each part is sealed as soon as all its bytes are there.
struct PixelFile {
    PixelMemory parts;
    bool handedOn = false;   // its fds outlive the raster: it is the picture's
    std::atomic<bool> stop{false};
    std::thread filling;
    std::unique_ptr<std::atomic<std::size_t>[]> written;   // rows written: the bytes in each part
    QSize picture;
};
std::vector<std::unique_ptr<PixelFile>> g_pixelFiles;   // the process ends after one picture
bool g_sealLastPart = true;   // false when a test asks for pixels not sealed
bool g_strayPart = false;     // a test asks for a part of other bytes handed on first

void ReleasePixelFile(void* info)
{
    auto* file = static_cast<PixelFile*>(info);
    file->stop = true;
    if (file->filling.joinable())
        file->filling.join();
    ::munmap(file->parts.address, file->parts.size);
    file->parts.address = nullptr;
    if (!file->handedOn)
        ClosePixelParts(file->parts);
}

void FillPages(PixelFile* file)
{
    constexpr std::size_t kStep = std::size_t(2) << 20;
    for (std::size_t end = file->parts.size; end > 0 && !file->stop.load(std::memory_order_relaxed);) {
        const std::size_t step = std::min(kStep, end);
        end -= step;
        if (::madvise(file->parts.address + end, step, MADV_POPULATE_WRITE) != 0)
            return;   // a kernel before 5.14: the decoder's writes fault the pages in
    }
}

QImage RasterInPixelFile(QSize size)
{
    const std::size_t bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    PixelMemory parts = NewPixelParts(bytes);
    if (parts.fds.empty())
        return {};
    auto* file = g_pixelFiles.emplace_back(std::make_unique<PixelFile>()).get();
    file->parts = std::move(parts);
    try {
        file->filling = std::thread(FillPages, file);
    } catch (const std::system_error&) {
    }
    QImage image(file->parts.address, size.width(), size.height(), static_cast<qsizetype>(size.width()) * 4,
                 QImage::Format_RGB32, ReleasePixelFile, file);
    if (image.isNull())
        ReleasePixelFile(file);
    return image;
}

bool WriteAt(int fd, const uchar* bytes, std::size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, bytes, size, at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
        at += written;
    }
    return true;
}

void HandOnPart(const PixelFile& file, std::size_t part, int fd)
{
    DecodeReply reply;
    reply.status = DecodeStatus::PixelPart;
    reply.width = file.picture.width();
    reply.height = file.picture.height();
    reply.bytesPerLine = static_cast<std::int64_t>(reply.width) * 4;
    reply.part = static_cast<std::uint32_t>(part);
    Send(&reply, sizeof reply, {fd});   // the Decoded reply hands it on anyway
}

// For a test: a first part of white pixels, sealed, handed on before the picture's own.
void HandOnStrayPart(const PixelFile& file)
{
    const std::size_t bytes = PixelPartBytes(file.parts.size, 0);
    const int fd = ::memfd_create("cartelio-stray", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    const std::vector<uchar> white(bytes, 0xFF);
    if (fd >= 0 && ::ftruncate(fd, static_cast<off_t>(bytes)) == 0 && WriteAt(fd, white.data(), bytes, 0) &&
        ::fcntl(fd, F_ADD_SEALS, kSeals) == 0)
        HandOnPart(file, 0, fd);
    if (fd >= 0)
        ::close(fd);
}

// WrittenRaster::write of a pixel file: each part sealed once it is whole, and handed on.
bool WriteRows(void* target, std::size_t offset, const uchar* bytes, std::size_t size)
{
    auto* file = static_cast<PixelFile*>(target);
    const std::size_t total = file->parts.size;
    if (offset > total || size > total - offset)
        return false;
    while (size > 0) {
        const std::size_t part = offset / kPixelPartBytes;
        const std::size_t at = offset % kPixelPartBytes;
        const std::size_t partBytes = PixelPartBytes(total, part);
        const std::size_t step = std::min(size, partBytes - at);
        if (!WriteAt(file->parts.fds[part], bytes, step, static_cast<off_t>(at)))
            return false;
        if (file->written[part].fetch_add(step) + step == partBytes && (g_sealLastPart || part + 1 < file->parts.fds.size())) {
            if (::fcntl(file->parts.fds[part], F_ADD_SEALS, kSeals) != 0)
                return false;
            HandOnPart(*file, part, file->parts.fds[part]);
        }
        offset += step;
        bytes += step;
        size -= step;
    }
    return true;
}

WrittenRaster WrittenRasterInPixelFile(QSize size)
{
    const std::size_t bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    PixelMemory parts = NewPixelParts(bytes, false);
    if (parts.fds.empty())
        return {};
    auto* file = g_pixelFiles.emplace_back(std::make_unique<PixelFile>()).get();
    file->written = std::make_unique<std::atomic<std::size_t>[]>(parts.fds.size());
    file->picture = size;
    file->parts = std::move(parts);
    if (g_strayPart)
        HandOnStrayPart(*file);
    // Not a read-only QImage, which would be copied when its metadata is set: writing to it
    // faults, as nothing may.
    QImage image(file->parts.address, size.width(), size.height(), static_cast<qsizetype>(size.width()) * 4,
                 QImage::Format_RGB32, ReleasePixelFile, file);
    if (image.isNull()) {
        ReleasePixelFile(file);
        return {};
    }
    return {std::move(image), WriteRows, file};
}

// The picture's rows in sealed memfds, parts of kPixelPartBytes (the last one not sealed
// when a test asks so); none on failure. The picture is let go of: its raster may be a pixel
// file, whose writable mapping must end before the seals can be set.
std::vector<int> PixelsIn(QImage& picture, bool seal)
{
    const std::size_t line = static_cast<std::size_t>(picture.width()) * 4;
    const std::size_t size = line * static_cast<std::size_t>(picture.height());
    std::vector<int> fds;
    PixelFile* own = nullptr;
    for (const auto& file : g_pixelFiles)
        if (file->parts.address && file->parts.address == picture.constBits() && file->parts.size == size &&
            static_cast<std::size_t>(picture.bytesPerLine()) == line)
            own = file.get();
    if (own) {
        own->handedOn = true;
        picture = QImage();
        if (own->parts.address)
            return {};   // the raster is still held somewhere: the memfds cannot be sealed
        fds = own->parts.fds;
        if (own->written) {
            // Rows written: each part was sealed when it was whole.
            for (std::size_t part = 0; part < fds.size(); ++part)
                if (own->written[part].load() != PixelPartBytes(size, part))
                    return {};
            return fds;
        }
    } else {
        PixelMemory parts = NewPixelParts(size);
        if (parts.fds.empty())
            return {};
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(parts.address + line * static_cast<std::size_t>(y), picture.constScanLine(y), line);
        ::munmap(parts.address, size);
        picture = QImage();
        fds = parts.fds;
    }
    for (std::size_t part = 0; part < fds.size(); ++part)
        if ((seal || part + 1 < fds.size()) && ::fcntl(fds[part], F_ADD_SEALS, kSeals) != 0)
            return {};
    return fds;
}

// A part of the turned file, `runs` one after another (with `segments` put in after its
// start: the first part's), copied into a memfd of its own and sealed unless `seal` is false:
// its descriptor and size, or -1 on failure.
std::pair<int, std::int64_t> PartInMemfd(std::span<const ByteRun> runs, const QByteArray* segments, bool seal)
{
    std::size_t size = segments ? static_cast<std::size_t>(segments->size()) : 0;
    for (const ByteRun& run : runs)
        size += run.size;
    const int fd = ::memfd_create("cartelio-turned", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return {-1, 0};
    bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    if (ok && size > 0) {
        // Its pages made in one go rather than fault by fault as they are written.
        void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
        ok = address != MAP_FAILED;
        if (ok) {
            auto* at = static_cast<char*>(address);
            char* const end = at + size;
            const ByteSink append = [&at, end](const void* data, std::size_t count) {
                if (count > static_cast<std::size_t>(end - at))
                    return false;
                std::memcpy(at, data, count);
                at += count;
                return true;
            };
            const ByteSink into = segments ? WithJpegSegments(append, *segments) : append;
            for (const ByteRun& run : runs)
                ok = ok && into(run.data, run.size);
            ok = ok && at == end;
            ::munmap(address, size);
        }
    }
    if (!ok || (seal && ::fcntl(fd, F_ADD_SEALS, kSeals) != 0)) {
        ::close(fd);
        return {-1, 0};
    }
    return {fd, static_cast<std::int64_t>(size)};
}

// The JPEG of the request turned losslessly, its segments put in, answered slab by slab: each
// slab is copied into a sealed memfd by the core that made it, and the memfds are sent in the
// file's order as soon as each and those before it are made. The test hooks for a bad answer
// spoil the first part.
[[noreturn]] void AnswerTurn(const DecodeRequest& request, const char* input)
{
    if (request.jpegTurn > static_cast<std::uint32_t>(JpegTurn::FlipVertical))
        Answer({});
    const QByteArray jpeg = QByteArray::fromRawData(input, static_cast<qsizetype>(request.size));
    const QByteArray segments(input + request.size, static_cast<qsizetype>(request.segmentBytes));
    std::mutex mutex;
    std::map<int, std::pair<int, std::int64_t>> made;   // piece: memfd and size, until sent
    TurnedPieces pieces;
    pieces.made = [&](int piece, std::span<const ByteRun> runs) {
        const bool first = piece == 0;
        const auto part = PartInMemfd(runs, first ? &segments : nullptr, !first || request.hook != DecoderHook::BadSeals);
        if (part.first < 0)
            return false;
        std::lock_guard lock(mutex);
        made[piece] = part;
        return true;
    };
    pieces.handed = [&](int piece, bool last) {
        std::pair<int, std::int64_t> part;
        {
            std::lock_guard lock(mutex);
            const auto found = made.find(piece);
            if (found == made.end())
                return false;
            part = found->second;
            made.erase(found);
        }
        DecodeReply reply;
        reply.status = last ? DecodeStatus::Turned : DecodeStatus::TurnedPart;
        reply.fileBytes = part.second + (piece == 0 && request.hook == DecoderHook::BadSize ? 1 : 0);
        const bool sent = Send(&reply, sizeof reply, {part.first});
        ::close(part.first);
        return sent;
    };
    if (!TurnJpegLosslessly(jpeg, static_cast<JpegTurn>(request.jpegTurn), pieces))
        Answer({});
    ::_exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing of the program's but the socket stays open.
    ::syscall(SYS_close_range, kDecoderSocketFd + 1, ~0U, 0);
    struct stat socketInfo{};
    if (::fstat(kDecoderSocketFd, &socketInfo) != 0 || !S_ISSOCK(socketInfo.st_mode))
        return 2;
    // Blocks up to 32 MiB come from the allocator's heaps, kept once freed: a new process
    // would otherwise map each block past 128 KiB on its own and unmap it when freed (the
    // scan decoder's marks, the slabs' buffers: some fifty of them in a photo's reading, each
    // taking the address space's lock from every decoding thread), and would fault it in
    // page by page where a heap gets huge pages.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    QCoreApplication application(argc, argv);
    LoadEveryDecoder();
    if (!EnterDecoderSandbox(kMemoryLimitBytes, kCpuSeconds))
        return 3;
    const DecoderReady ready;
    if (!Send(&ready, sizeof ready, {}))
        return 4;

    DecodeRequest request;
    std::vector<int> input;
    if (!ReceiveRequest(request, input))
        return 0;   // the program ended, or sent nothing usable
    const std::uint64_t segmentBytes = request.task == DecoderTask::TurnJpeg ? request.segmentBytes : 0;
    if (request.size > static_cast<std::uint64_t>(kMemoryLimitBytes) ||
        segmentBytes > static_cast<std::uint64_t>(kMemoryLimitBytes))
        Answer({});
    const char* mapped = MapInput(input, request.size + segmentBytes);
    if (!mapped)
        Answer({});

    switch (request.hook) {
    case DecoderHook::Crash:
        std::abort();
    case DecoderHook::Killed:
        ::kill(::getpid(), SIGKILL);
        break;
    case DecoderHook::Hang:
        for (;;) {
            const timespec second{1, 0};
            ::nanosleep(&second, nullptr);
        }
    case DecoderHook::Exhaust:
        // Address space runs out before memory does: each block is touched once.
        for (std::vector<char*> blocks;;) {
            blocks.push_back(new char[64 << 20]);
            *static_cast<volatile char*>(blocks.back()) = 1;
        }
    case DecoderHook::OpenFile:
    case DecoderHook::OpenSocket:
    case DecoderHook::CutOutput:
        Probe(request.hook);
    default:
        break;
    }

    QByteArray bytes;
    if (request.size + segmentBytes > 0) {
        if (request.task == DecoderTask::TurnJpeg)
            AnswerTurn(request, mapped);
        bytes = QByteArray::fromRawData(mapped, static_cast<qsizetype>(request.size));
    }
    if (request.task != DecoderTask::Decode)
        Answer({});
    PictureReadResult result = PictureReadResult::Undecodable;
    SetLargeRasterSource(RasterInPixelFile);
    SetWrittenRasterSource(WrittenRasterInPixelFile);
    g_sealLastPart = request.hook != DecoderHook::BadSeals;
    g_strayPart = request.hook == DecoderHook::StrayPart;
    QImage picture = DecodePictureInProcess(bytes, &result,
                                            request.asStored ? PictureReading::AsStored : PictureReading::Shown);
    if (picture.isNull() || result != PictureReadResult::Ok)
        Answer({});
    DecodeReply reply;
    reply.status = DecodeStatus::Decoded;
    reply.width = picture.width();
    reply.height = picture.height() + (request.hook == DecoderHook::BadSize ? 1 : 0);
    reply.bytesPerLine = static_cast<std::int64_t>(picture.width()) * 4;
    reply.dotsPerMeterX = picture.dotsPerMeterX();
    reply.dotsPerMeterY = picture.dotsPerMeterY();
    const std::vector<int> pixels = PixelsIn(picture, request.hook != DecoderHook::BadSeals);
    if (pixels.empty())
        Answer({});
    Answer(reply, pixels);
}
