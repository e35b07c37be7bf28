#include "JpegSlabs.h"

#include "codecs/JpegReader.h"
#include "codecs/JpegScan.h"
#include "codecs/LargeRaster.h"
#include "codecs/Orientation.h"
#include "platform/OrderedWork.h"

#include <cstdio>   // jpeglib.h needs FILE
#include <jpeglib.h>
// Its entropy decoder's interface, which libjpeg-turbo's development files install: a slab's
// blocks are handed to libjpeg as its entropy decoder would.
#include <jpegint.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cartelio {
namespace {

constexpr int kBand = 16;           // rows read and placed at once
constexpr int kSlabsPerCore = 3;    // so that cores that finish early take more
// Below this many cores the scan's data is not decoded a first time to find where slabs begin:
// libjpeg decodes the file as one slab.
constexpr int kMinCoresForSlabs = 4;

using JumpingError = JumpingJpegError;

void InstallErrors(jpeg_decompress_struct& info, JumpingError& error) { InstallJumpingErrors(info.err, error); }

// The header of a slab's own file: the source's markers that decoding reads (tables, frame,
// restart interval, JFIF and Adobe's), the frame's height at `heightAt`.
struct SlabHeader {
    std::vector<JOCTET> bytes;
    std::size_t heightAt = 0;
};

bool MakeHeader(const JOCTET* file, std::size_t dataStart, SlabHeader& header)
{
    header.bytes = {0xFF, 0xD8};
    std::size_t at = 2;
    while (at + 4 <= dataStart) {
        if (file[at] != 0xFF)
            return false;
        const int marker = file[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3];
        if (length < 2 || at + 2 + length > dataStart)
            return false;
        if (marker == 0xC0 || marker == 0xC1)
            header.heightAt = header.bytes.size() + 5;
        if (marker == 0xDB || marker == 0xC4 || marker == 0xC0 || marker == 0xC1 || marker == 0xDD || marker == 0xDA ||
            marker == 0xE0 || marker == 0xEE)
            header.bytes.insert(header.bytes.end(), file + at, file + at + 2 + length);
        at += 2 + length;
        if (marker == 0xDA)
            return at == dataStart && header.heightAt > 0;
    }
    return false;
}

// One slab: the rows [from, to) of the stored picture, decoded from its own picture of
// `height` rows from row `top`, whose blocks come from the decoded scan from `block` on, or
// from the restart intervals at `data`.
struct Slab {
    int top = 0, height = 0;
    int from = 0, to = 0;
    std::size_t scanRow = 0;   // of the decoder's rows
    const JOCTET* data = nullptr;
    std::size_t dataBytes = 0;
    int restartShift = 0;   // the number of the restart marker its first interval follows
};

struct Plan {
    const PictureProbe* probe = nullptr;
    const RowConversion* convert = nullptr;
    SlabHeader header;
    J_COLOR_SPACE colourSpace = JCS_UNKNOWN;
    int width = 0, height = 0;   // stored
    int orientation = 1;
    uchar* out = nullptr;
    qsizetype outLine = 0;
    // Where the rows go when they are not written in place (NewWrittenRaster).
    decltype(WrittenRaster::write) write = nullptr;
    void* writeTarget = nullptr;
    mutable std::atomic<bool> writeFailed{false};
    std::unique_ptr<ScanRows> scan;
    std::vector<Slab> slabs;
    SlabReading* reading = nullptr;
};

// A slab's file as libjpeg reads it: the header, then the data, then end markers.
struct SlabSource {
    jpeg_source_mgr base{};
    const std::vector<JOCTET>* header = nullptr;
    bool headerGiven = false;
    const JOCTET* data = nullptr;
    std::size_t dataBytes = 0;
    int restartShift = 0;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<SlabSource*>(info->src);
    if (!source->headerGiven) {
        source->headerGiven = true;
        source->base.next_input_byte = source->header->data();
        source->base.bytes_in_buffer = source->header->size();
        return TRUE;
    }
    if (source->data) {
        source->base.next_input_byte = source->data;
        source->base.bytes_in_buffer = source->dataBytes;
        source->data = nullptr;
        return TRUE;
    }
    static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
    source->base.next_input_byte = kEnd;
    source->base.bytes_in_buffer = 2;
    return TRUE;
}

// The slab's restart markers are numbered as in the file, from its first interval's.
boolean ResyncToRestart(j_decompress_ptr info, int desired)
{
    auto* source = reinterpret_cast<SlabSource*>(info->src);
    if (info->unread_marker == JPEG_RST0 + ((desired + source->restartShift) & 7)) {
        info->unread_marker = 0;
        return TRUE;
    }
    return jpeg_resync_to_restart(info, desired);
}

// The blocks of a file read as one slab, decoded from the start of the scan by a thread of
// their own a few runs of MCUs ahead of libjpeg, so that one core does the entropy decoding
// while another does the rest. A large scan's last part is decoded at the same time by a third
// thread from a guessed place in its data, its blocks kept: where the decoding from the start
// meets it, that one stops and libjpeg is given the kept blocks; where it does not, it decodes
// on alone. The blocks are those of the decoding from the start either way.
class BlockPipe {
public:
    // `rasterBytes`: the picture's, which the kept blocks are weighed against.
    BlockPipe(const ScanRows& scan, std::uint64_t rasterBytes)
        : m_scan(scan), m_perMcu(static_cast<std::size_t>(scan.BlocksPerMcu())),
          m_runMcus(static_cast<std::size_t>(std::min<std::uint64_t>(kRunMcus, scan.Mcus())))
    {
        for (Run& run : m_runs)
            run.blocks = std::make_unique<JBLOCK[]>(m_runMcus * m_perMcu);
        const std::uint64_t bytes = scan.DataBytes();
        if (bytes >= kMinGuessBytes) {
            // The kept blocks add to the read's peak, which the program's fixed costs already
            // make a larger share of a smaller picture's: room for 0.8 of the raster less
            // 64 MB, at least 4 MB, at most kMaxGuessBytes.
            const double room = std::clamp(0.8 * static_cast<double>(rasterBytes) - 64e6, 4e6,
                                           static_cast<double>(kMaxGuessBytes));
            // A share of the data its room is likely to hold all of, and room for that share.
            const double blocks = static_cast<double>(scan.Mcus() * m_perMcu);
            const double share = std::min(kMaxGuessShare, 0.95 * room / sizeof(JBLOCK) / blocks);
            const auto capacity = static_cast<std::size_t>(
                std::min(room / sizeof(JBLOCK), blocks * share * 1.25 + static_cast<double>(64 * m_perMcu)));
            m_guessing = scan.BeginGuess(bytes - static_cast<std::uint64_t>(static_cast<double>(bytes) * share), capacity,
                                         m_guess);
        }
        if (m_guessing)
            m_guessThread = std::thread([this] { Guess(); });
        m_thread = std::thread([this] { Decode(); });
    }
    ~BlockPipe()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_guessStop = true;
        m_changed.notify_all();
        m_thread.join();
        if (m_guessThread.joinable())
            m_guessThread.join();
    }
    // The next MCU's blocks copied to `blocks`; false once the scan decoder has failed or the
    // scan has no more MCUs.
    bool Next(JBLOCKROW* blocks)
    {
        if (m_inGuess && TakeGuessed(blocks))
            return true;
        if (m_ended)
            return false;
        while (m_taken == m_held) {
            if (m_ended)
                return false;
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_holding) {
                ++m_read;
                m_holding = false;
                m_changed.notify_all();
                if (m_last) {
                    m_ended = true;
                    return false;
                }
                if (m_handing) {
                    m_handing = false;
                    m_inGuess = true;
                    m_guessAt = m_meeting.index;
                    lock.unlock();
                    if (TakeGuessed(blocks))
                        return true;
                    if (m_ended)
                        return false;
                    continue;
                }
            }
            m_changed.wait(lock, [this] { return m_made > m_read; });
            const Run& run = m_runs[m_read % kRuns];
            m_held = run.mcus;
            m_last = run.last;
            m_handing = run.handing;
            m_from = run.blocks.get();
            m_taken = 0;
            m_holding = true;
        }
        const JBLOCK* mcu = m_from + m_taken * m_perMcu;
        for (std::size_t b = 0; b < m_perMcu; ++b)
            std::memcpy(blocks[b], mcu + b, sizeof(JBLOCK));
        ++m_taken;
        return true;
    }
    // Whether the decoding from the start met the guess.
    bool Met() const { return m_met.load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t kRuns = 24;
    static constexpr std::uint64_t kRunMcus = 256;
    // The guess: from this much data on, the share of the data it begins before the end, and
    // the most room its blocks may take.
    static constexpr std::uint64_t kMinGuessBytes = 4096;
    static constexpr double kMaxGuessShare = 0.5;
    static constexpr std::size_t kMaxGuessBytes = std::size_t(600) << 20;
    static constexpr std::uint64_t kNotifyBlocks = 4096;   // kept blocks between wake-ups
    enum class GuessEnd { None, Full, Ended, Done };
    struct Run {
        std::unique_ptr<JBLOCK[]> blocks;
        std::size_t mcus = 0;
        bool last = false;      // the scan decoder failed or ended in it
        bool handing = false;   // the guess's kept blocks follow it
    };

    // The next MCU of the guess's kept blocks once they are there; false once it has ended
    // before it (and the decoding from the start goes on after it where it was full).
    bool TakeGuessed(JBLOCKROW* blocks)
    {
        const std::uint64_t need = m_guessAt + m_perMcu;
        if (m_guessKept.load(std::memory_order_acquire) < need) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] {
                return m_guessKept.load(std::memory_order_acquire) >= need || m_guessEnd != GuessEnd::None;
            });
            if (m_guessKept.load(std::memory_order_acquire) < need) {
                m_inGuess = false;
                if (m_guessEnd != GuessEnd::Full)
                    m_ended = true;
                return false;
            }
        }
        m_scan.TakeGuessed(m_guess, m_meeting, m_guessAt, blocks);
        m_guessAt = need;
        return true;
    }

    void EndGuess(GuessEnd end)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_guessEnd = end;
            m_guessSettled = true;
        }
        m_changed.notify_all();
    }

    void Guess()
    {
        bool settled = false;
        std::uint64_t told = 0;
        for (;;) {
            if (m_guessStop.load(std::memory_order_relaxed))
                return EndGuess(GuessEnd::Ended);
            const ScanRows::Guessed step = m_scan.NextGuessed(m_guess);
            if (step != ScanRows::Guessed::Decoded)
                return EndGuess(step == ScanRows::Guessed::Full ? GuessEnd::Full : GuessEnd::Ended);
            const std::uint64_t kept = m_scan.GuessedBlocks(m_guess);
            m_guessKept.store(kept, std::memory_order_release);
            if (!settled && m_scan.GuessSettled(m_guess)) {
                settled = true;
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    m_guessSettled = true;
                }
                m_changed.notify_all();
            }
            if (kept >= m_guessLimit.load(std::memory_order_acquire))
                return EndGuess(GuessEnd::Done);
            if (kept - told >= kNotifyBlocks) {
                told = kept;
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                }
                m_changed.notify_all();
            }
        }
    }

    // Whether the decoding from the start, at the start of an MCU, stops here where it meets
    // the guess; it gives the guess up once it has passed its marks.
    bool MeetsGuess(const ScanRows::Decoding& decoding)
    {
        if (!m_reached) {
            if (!m_scan.ReachedGuess(decoding, m_guess))
                return false;
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || m_guessSettled; });
            m_reached = true;
            if (!m_guessSettled) {
                m_guessing = false;
                return false;
            }
        }
        switch (m_scan.MeetGuess(decoding, m_guess, m_meeting)) {
        case ScanRows::Meet::NotYet:
            return false;
        case ScanRows::Meet::Passed:
            m_guessing = false;
            m_guessStop = true;
            return false;
        case ScanRows::Meet::Met:
            break;
        }
        m_guessing = false;
        m_met = true;
        m_guessLimit.store(m_meeting.index + (m_scan.Mcus() * m_perMcu - m_meeting.block), std::memory_order_release);
        return true;
    }

    void Decode()
    {
        ScanRows::Decoding decoding;
        m_scan.Start(0, decoding);
        const std::uint64_t mcus = m_scan.Mcus();
        std::uint64_t done = 0;
        JBLOCKROW blocks[D_MAX_BLOCKS_IN_MCU];
        for (std::uint64_t k = 0;; ++k) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stopping || k - m_read < kRuns; });
                if (m_stopping)
                    return;
            }
            Run& run = m_runs[k % kRuns];
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(m_runMcus, mcus - done));
            bool decoded = true, met = false;
            run.mcus = 0;
            while (run.mcus < wanted && !met) {
                JBLOCK* mcu = run.blocks.get() + run.mcus * m_perMcu;
                for (std::size_t b = 0; b < m_perMcu; ++b)
                    blocks[b] = mcu + b;
                if (!m_scan.Next(decoding, blocks)) {
                    decoded = false;
                    break;
                }
                ++run.mcus;
                met = m_guessing && done + run.mcus < mcus && MeetsGuess(decoding);
            }
            done += run.mcus;
            run.last = !decoded || (done == mcus && !met);
            run.handing = met;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                ++m_made;
            }
            m_changed.notify_all();
            if (run.last)
                return;
            if (met) {
                // On from where the guess stopped, where it ran out of room.
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stopping || m_guessEnd != GuessEnd::None; });
                if (m_stopping || m_guessEnd != GuessEnd::Full)
                    return;
                lock.unlock();
                m_scan.ResumeAfterGuess(m_guess, m_meeting, decoding);
                done = (m_meeting.block + (m_scan.GuessedBlocks(m_guess) - m_meeting.index)) / m_perMcu;
                if (done >= mcus)
                    return;
            }
        }
    }

    const ScanRows& m_scan;
    const std::size_t m_perMcu;
    const std::size_t m_runMcus;
    std::array<Run, kRuns> m_runs;
    std::uint64_t m_made = 0, m_read = 0;   // runs, under the mutex
    bool m_stopping = false;
    // The guess: its thread's, published by m_guessKept and, under the mutex, m_guessSettled
    // and m_guessEnd.
    ScanRows::Guess m_guess;
    std::atomic<std::uint64_t> m_guessKept{0};
    std::atomic<std::uint64_t> m_guessLimit{~std::uint64_t(0)};
    std::atomic<bool> m_guessStop{false};
    bool m_guessSettled = false;
    GuessEnd m_guessEnd = GuessEnd::None;
    // The decoding thread's, the meeting read by the reading side after the run that hands over.
    bool m_guessing = false, m_reached = false;
    std::atomic<bool> m_met{false};
    ScanRows::Meeting m_meeting;
    // The reading side's own.
    const JBLOCK* m_from = nullptr;
    std::size_t m_held = 0, m_taken = 0;
    bool m_holding = false, m_last = false, m_ended = false, m_handing = false, m_inGuess = false;
    std::uint64_t m_guessAt = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_guessThread;
    std::thread m_thread;
};

// The blocks of the slab's MCUs, from the decoded scan, in place of libjpeg's entropy decoding.
struct Serving {
    const ScanRows* scan = nullptr;
    ScanRows::Decoding decoding;
    BlockPipe* pipe = nullptr;
    bool failed = false;
};

boolean ServeMcu(j_decompress_ptr info, JBLOCKROW* blocks)
{
    auto* serving = static_cast<Serving*>(info->client_data);
    if (!serving->failed &&
        !(serving->pipe ? serving->pipe->Next(blocks) : serving->scan->Next(serving->decoding, blocks)))
        serving->failed = true;
    return TRUE;
}

// Rows [y, y + count) of the stored picture, in `rows` (`stride` pixels apart), written as
// columns of the upright one: stored (x, y + i) to upright row x (W - 1 - x when `rowFromEnd`),
// column y + i (H - 1 - (y + i) when `columnFromEnd`). Four columns at a time, so that each
// upright row's part of the band is written at once, four pixels a store.
void PlaceAsColumns(const Plan& plan, const QRgb* rows, qsizetype stride, int y, int count, bool rowFromEnd,
                    bool columnFromEnd)
{
    const int w = plan.width, h = plan.height;
    const auto upright = [&](int x) {
        return reinterpret_cast<QRgb*>(plan.out + plan.outLine * (rowFromEnd ? w - 1 - x : x));
    };
    const auto column = [&](int i) { return columnFromEnd ? h - 1 - (y + i) : y + i; };
    const auto single = [&](int x, int i) { upright(x)[column(i)] = rows[stride * i + x]; };
    int x = 0;
#if defined(__SSE2__)
    const int groups = count / 4;
    for (; x + 4 <= w; x += 4) {
        QRgb* to[4] = {upright(x), upright(x + 1), upright(x + 2), upright(x + 3)};
        for (int g = 0; g < groups; ++g) {
            const QRgb* from = rows + stride * (g * 4) + x;
            const auto load = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + stride * i)); };
            const __m128i r0 = load(0), r1 = load(1), r2 = load(2), r3 = load(3);
            const __m128i low01 = _mm_unpacklo_epi32(r0, r1), low23 = _mm_unpacklo_epi32(r2, r3);
            const __m128i high01 = _mm_unpackhi_epi32(r0, r1), high23 = _mm_unpackhi_epi32(r2, r3);
            __m128i columns[4] = {_mm_unpacklo_epi64(low01, low23), _mm_unpackhi_epi64(low01, low23),
                                  _mm_unpacklo_epi64(high01, high23), _mm_unpackhi_epi64(high01, high23)};
            // The four stored rows' pixels of one column, in upright order.
            const int first = columnFromEnd ? column(g * 4 + 3) : column(g * 4);
            for (int j = 0; j < 4; ++j) {
                if (columnFromEnd)
                    columns[j] = _mm_shuffle_epi32(columns[j], _MM_SHUFFLE(0, 1, 2, 3));
                auto* at = reinterpret_cast<__m128i*>(to[j] + first);
                // Past the cache: the upright raster is not read again while it is made.
                if (reinterpret_cast<std::uintptr_t>(at) % 16 == 0)
                    _mm_stream_si128(at, columns[j]);
                else
                    _mm_storeu_si128(at, columns[j]);
            }
        }
        for (int i = groups * 4; i < count; ++i)
            for (int j = 0; j < 4; ++j)
                single(x + j, i);
    }
#endif
    for (; x < w; ++x)
        for (int i = 0; i < count; ++i)
            single(x, i);
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// A stored row written as an upright one, mirrored when `reversed`: four pixels a store past
// the cache where the upright row is aligned for it.
void PlaceRow(const QRgb* from, QRgb* to, int w, bool reversed)
{
    const auto single = [&](int x) { to[x] = reversed ? from[w - 1 - x] : from[x]; };
    int x = 0;
#if defined(__SSE2__)
    for (; x < w && reinterpret_cast<std::uintptr_t>(to + x) % 16 != 0; ++x)
        single(x);
    for (; x + 4 <= w; x += 4) {
        const __m128i four = reversed ? _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + w - 4 - x)),
                                                          _MM_SHUFFLE(0, 1, 2, 3))
                                      : _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + x), four);
    }
#endif
    for (; x < w; ++x)
        single(x);
}

// Rows [y, y + count) of the stored picture, in `rows` (`stride` pixels apart), converted and
// written to their upright place.
void Place(const Plan& plan, QRgb* rows, qsizetype stride, int y, int count)
{
    const int w = plan.width, h = plan.height;
    if (*plan.convert)
        for (int i = 0; i < count; ++i)
            (*plan.convert)(rows + stride * i, w);
    const auto upright = [&](int row) { return reinterpret_cast<QRgb*>(plan.out + plan.outLine * row); };
    switch (plan.orientation) {
    case 2:
    case 3:
    case 4:
        for (int i = 0; i < count; ++i)
            PlaceRow(rows + stride * i, upright(plan.orientation == 2 ? y + i : h - 1 - (y + i)), w,
                     plan.orientation != 4);
#if defined(__SSE2__)
        _mm_sfence();
#endif
        return;
    case 5:
    case 6:
    case 7:
    case 8:
        // Stored (x, y) is upright (y or H - 1 - y, x or W - 1 - x): each stored row a column.
        PlaceAsColumns(plan, rows, stride, y, count, plan.orientation == 7 || plan.orientation == 8,
                       plan.orientation == 6 || plan.orientation == 7);
        return;
    default:
        // Decoded in place, or into a band of rows written out whole.
        if (plan.write && !plan.write(plan.writeTarget, static_cast<std::size_t>(plan.outLine) * static_cast<std::size_t>(y),
                                      reinterpret_cast<const uchar*>(rows),
                                      static_cast<std::size_t>(plan.outLine) * static_cast<std::size_t>(count)))
            plan.writeFailed = true;
        return;
    }
}

// The pages of a fresh raster faulted in on all cores, each its own share, before bands that
// are written as columns reach them: each band writes a piece of every upright row, so every
// slab's first band would fault in every page, all cores waiting on the same pages in turn.
void FaultInPages(uchar* bits, std::size_t bytes)
{
    constexpr std::size_t kShare = std::size_t(4) << 20;
    constexpr std::size_t kPage = 4096;
    RunInOrder(
        static_cast<int>((bytes + kShare - 1) / kShare),
        [&]() -> OrderedJob {
            return [&](int k) {
                const std::size_t from = static_cast<std::size_t>(k) * kShare;
                const std::size_t to = std::min(bytes, from + kShare);
                // Nothing is kept: every pixel is written later.
                for (std::size_t at = from; at < to; at += kPage)
                    *static_cast<volatile uchar*>(bits + at) = 0;
                return true;
            };
        },
        [](int) {});
}

// Bands of a slab decoded on one thread handed to another that converts and places them, so
// that two cores share the work of a file read as one slab.
class BandHelper {
public:
    explicit BandHelper(const Plan& plan) : m_plan(plan)
    {
        for (std::vector<QRgb>& band : m_bands) {
            band.resize(static_cast<std::size_t>(plan.width) * kBand);
            m_free.push_back(band.data());
        }
        m_thread = std::thread([this] { Run(); });
    }
    // Once every band handed is placed.
    ~BandHelper()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    // A band of rows to decode into, once one is free.
    QRgb* FreeBand()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_free.empty(); });
        QRgb* band = m_free.back();
        m_free.pop_back();
        return band;
    }
    // Rows [y, y + count) in `rows` to convert and place; a band of ours is free again after.
    void Hand(QRgb* rows, qsizetype stride, int y, int count, bool band)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back({rows, stride, y, count, band});
        }
        m_changed.notify_all();
    }

private:
    struct Job {
        QRgb* rows;
        qsizetype stride;
        int y, count;
        bool band;
    };
    void Run()
    {
        for (;;) {
            Job job{};
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = m_jobs.front();
                m_jobs.pop_front();
            }
            Place(m_plan, job.rows, job.stride, job.y, job.count);
            if (job.band) {
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    m_free.push_back(job.rows);
                }
                m_changed.notify_all();
            }
        }
    }

    const Plan& m_plan;
    std::array<std::vector<QRgb>, 4> m_bands;
    std::vector<QRgb*> m_free;
    std::deque<Job> m_jobs;
    bool m_ending = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
};

// One thread's decoder and rows.
struct SlabWork {
    jpeg_decompress_struct info{};
    JumpingError error;
    SlabSource source;
    JpegScanMonitor monitor;
    std::vector<JOCTET> header;
    std::vector<QRgb> band;
    Serving serving;
    BandHelper* helper = nullptr;
    bool created = false;

    void Destroy()
    {
        if (created)
            jpeg_destroy_decompress(&info);
        created = false;
    }
    ~SlabWork() { Destroy(); }
};

// No C++ object is made between setjmp and the calls that may jump back to it.
bool DecodeSlab(const Plan& plan, const Slab& slab, SlabWork& w)
{
    if (setjmp(w.error.jump)) {
        w.Destroy();
        return false;
    }
    w.error.warned = false;
    InstallErrors(w.info, w.error);
    jpeg_create_decompress(&w.info);
    w.created = true;
    w.info.src = &w.source.base;
    w.source.base.init_source = InitSource;
    w.source.base.fill_input_buffer = FillInput;
    w.source.base.skip_input_data = SkipJpegInput;
    w.source.base.resync_to_restart = ResyncToRestart;
    w.source.base.term_source = TermSource;
    w.source.base.bytes_in_buffer = 0;
    w.source.base.next_input_byte = nullptr;
    BoundJpegReading(w.info, JpegMemoryLimit(*plan.probe), w.monitor);
    if (jpeg_read_header(&w.info, TRUE) != JPEG_HEADER_OK || w.info.jpeg_color_space != plan.colourSpace ||
        w.error.warned) {
        w.Destroy();
        return false;
    }
    w.monitor.limit = JpegScanBlockLimit(w.info);
    w.info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&w.info);
    if (w.info.output_width != static_cast<JDIMENSION>(plan.width) ||
        w.info.output_height != static_cast<JDIMENSION>(slab.height)) {
        w.Destroy();
        return false;
    }
    if (plan.scan) {
        w.info.client_data = &w.serving;
        w.info.entropy->decode_mcu = ServeMcu;
    }
    JSAMPROW rows[kBand];
    const bool inPlace = plan.orientation == 1 && !plan.write;
    for (int y = slab.top; y < slab.to;) {
        const bool given = y >= slab.from;
        const int count = std::min(kBand, (given ? slab.to : slab.from) - y);
        QRgb* band = given && !inPlace && w.helper ? w.helper->FreeBand() : w.band.data();
        for (int i = 0; i < count; ++i) {
            QRgb* row = !given ? band
                        : inPlace ? reinterpret_cast<QRgb*>(plan.out + plan.outLine * (y + i))
                                  : band + static_cast<qsizetype>(i) * plan.width;
            rows[i] = reinterpret_cast<JSAMPROW>(row);
        }
        for (int read = 0; read < count;) {
            const JDIMENSION got = jpeg_read_scanlines(&w.info, rows + read, static_cast<JDIMENSION>(count - read));
            if (got == 0) {
                w.Destroy();
                return false;
            }
            read += static_cast<int>(got);
        }
        const qsizetype stride = inPlace ? plan.outLine / 4 : plan.width;
        if (given && w.helper)
            w.helper->Hand(reinterpret_cast<QRgb*>(rows[0]), stride, y, count, !inPlace);
        else if (given)
            Place(plan, reinterpret_cast<QRgb*>(rows[0]), stride, y, count);
        y += count;
    }
    // The whole file as one slab reads on to the end marker, as the reading of the whole file
    // does: what it refuses there is refused here too. (Slabs are found only in data that
    // ends with the end marker.)
    if (plan.slabs.size() == 1)
        jpeg_finish_decompress(&w.info);
    const bool warned = w.error.warned || (plan.scan && w.serving.failed) || plan.writeFailed;
    w.Destroy();
    return !warned;
}

bool RunSlab(const Plan& plan, const Slab& slab, SlabWork& w)
{
    w.header = plan.header.bytes;
    w.header[plan.header.heightAt] = static_cast<JOCTET>(slab.height >> 8);
    w.header[plan.header.heightAt + 1] = static_cast<JOCTET>(slab.height);
    w.source.header = &w.header;
    w.source.headerGiven = false;
    w.source.data = slab.data;
    w.source.dataBytes = slab.dataBytes;
    w.source.restartShift = slab.restartShift;
    // A file read as one slab has its blocks decoded by a second thread.
    std::unique_ptr<BlockPipe> pipe;
    if (plan.scan) {
        w.serving.scan = plan.scan.get();
        w.serving.failed = false;
        if (plan.slabs.size() == 1)
            pipe = std::make_unique<BlockPipe>(*plan.scan, static_cast<std::uint64_t>(plan.width) *
                                                               static_cast<std::uint64_t>(plan.height) * 4);
        else
            plan.scan->Start(slab.scanRow, w.serving.decoding);
    }
    w.serving.pipe = pipe.get();
    if (w.band.empty())
        w.band.resize(static_cast<std::size_t>(plan.width) * kBand);
    // A file read as one slab shares its rows' conversion and placing with a second core.
    std::unique_ptr<BandHelper> helper;
    if (plan.slabs.size() == 1 && (*plan.convert || plan.orientation != 1 || plan.write) && UsableCores() >= 2)
        helper = std::make_unique<BandHelper>(plan);
    w.helper = helper.get();
    const bool decoded = DecodeSlab(plan, slab, w);
    helper.reset();   // every band placed
    w.helper = nullptr;
    if (pipe && plan.reading)
        plan.reading->guessMet = pipe->Met();
    pipe.reset();
    w.serving.pipe = nullptr;
    return decoded;
}

// The header read with the bounds of the JPEG reader, and whether the picture is one taken.
// No C++ object is made between setjmp and the calls that may jump back to it.
struct HeaderReading {
    jpeg_decompress_struct info{};
    JumpingError error;
    JpegScanMonitor monitor;
    bool created = false;
    ~HeaderReading()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

bool ReadHeader(const QByteArray& jpeg, const PictureProbe& probe, HeaderReading& r)
{
    if (setjmp(r.error.jump))
        return false;
    InstallErrors(r.info, r.error);
    jpeg_create_decompress(&r.info);
    r.created = true;
    jpeg_mem_src(&r.info, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    BoundJpegReading(r.info, JpegMemoryLimit(probe), r.monitor);
    if (jpeg_read_header(&r.info, TRUE) != JPEG_HEADER_OK || r.error.warned)
        return false;
    const jpeg_decompress_struct& in = r.info;
    const bool colours = (in.num_components == 3 && in.jpeg_color_space == JCS_YCbCr) ||
                         (in.num_components == 1 && in.jpeg_color_space == JCS_GRAYSCALE);
    return colours && !in.progressive_mode && !in.arith_code && in.data_precision == 8 &&
           !jpeg_has_multiple_scans(&r.info) && in.comps_in_scan == in.num_components &&
           QSize(static_cast<int>(in.image_width), static_cast<int>(in.image_height)) == probe.size;
}

// Rows picked about evenly among those that are a multiple of `step`, from row 0.
std::vector<int> EvenRows(std::int64_t wanted, int rowsOfMcus, std::int64_t step)
{
    std::vector<int> rows;
    for (std::int64_t k = 0; k < wanted; ++k) {
        std::int64_t row = k * rowsOfMcus / wanted;
        row = (row + step - 1) / step * step;
        if (row < rowsOfMcus && (rows.empty() || row > rows.back()))
            rows.push_back(static_cast<int>(row));
    }
    return rows;
}

std::int64_t WantedSlabs(std::size_t dataBytes, std::size_t pieceBytes)
{
    return pieceBytes ? std::max<std::int64_t>(1, static_cast<std::int64_t>(dataBytes / pieceBytes))
                      : static_cast<std::int64_t>(kSlabsPerCore) * UsableCores();
}

// Where rows of MCUs start intervals: the data of each interval that begins one, with the
// number of the marker before it, for rows picked about evenly. False when the data is not
// intervals in order ending with the end marker.
struct RestartStart {
    int row = 0;
    const JOCTET* data = nullptr;
    int shift = 0;
    std::size_t scanRow = 0;
};

bool FindRestartStarts(const jpeg_decompress_struct& info, const JOCTET* data, const JOCTET* fileEnd,
                       std::size_t pieceBytes, int rowsOfMcus, std::vector<RestartStart>& starts)
{
    const jpeg_component_info& first = info.comp_info[0];
    const bool interleaved = info.comps_in_scan > 1;
    const auto mcuWidth = static_cast<std::int64_t>(info.max_h_samp_factor) * DCTSIZE;
    const std::int64_t perRow = interleaved ? (info.image_width + mcuWidth - 1) / mcuWidth
                                            : static_cast<std::int64_t>(first.width_in_blocks) * first.v_samp_factor;
    const std::int64_t mcus = interleaved ? perRow * rowsOfMcus
                                          : static_cast<std::int64_t>(first.width_in_blocks) * first.height_in_blocks;
    const std::int64_t interval = info.restart_interval;
    if (interval <= 0 || (interval % perRow != 0 && perRow % interval != 0))
        return false;
    // Every marker of the data: restart markers in order, then the end.
    std::vector<const JOCTET*> markers;
    const JOCTET* scanEnd = nullptr;
    for (const JOCTET* p = data; p < fileEnd;) {
        p = static_cast<const JOCTET*>(std::memchr(p, 0xFF, static_cast<std::size_t>(fileEnd - p)));
        if (!p || p + 1 >= fileEnd)
            return false;
        const JOCTET next = p[1];
        if (next == 0) {
            p += 2;
            continue;
        }
        if (next >= JPEG_RST0 && next <= JPEG_RST0 + 7) {
            if (next != JPEG_RST0 + (markers.size() & 7))
                return false;
            markers.push_back(p);
            p += 2;
            continue;
        }
        scanEnd = p;
        break;
    }
    if (!scanEnd || scanEnd[1] != JPEG_EOI || static_cast<std::int64_t>(markers.size()) != (mcus + interval - 1) / interval - 1)
        return false;
    // Rows that start an interval, about evenly spaced.
    const std::int64_t step = interval % perRow == 0 ? interval / perRow : 1;   // rows between them
    for (const int row : EvenRows(WantedSlabs(static_cast<std::size_t>(fileEnd - data), pieceBytes), rowsOfMcus, step)) {
        const std::int64_t index = row * perRow / interval;
        starts.push_back({row, index == 0 ? data : markers[static_cast<std::size_t>(index - 1)] + 2,
                          static_cast<int>(index & 7)});
    }
    return true;
}

} // namespace

QImage ReadJpegInSlabs(const QByteArray& jpeg, const PictureProbe& probe, int orientation,
                       const RowConversion& convert, std::size_t pieceBytes, SlabReading* reading)
{
    if (probe.format != ReadableFormat::Jpeg || probe.multiScan || jpeg.size() < 4)
        return {};
    auto header = std::make_unique<HeaderReading>();
    if (!ReadHeader(jpeg, probe, *header))
        return {};
    const jpeg_decompress_struct& in = header->info;
    const auto* file = reinterpret_cast<const JOCTET*>(jpeg.constData());
    const JOCTET* fileEnd = file + jpeg.size();
    const JOCTET* data = in.src->next_input_byte;
    Plan plan;
    plan.probe = &probe;
    plan.convert = &convert;
    plan.colourSpace = in.jpeg_color_space;
    plan.width = static_cast<int>(in.image_width);
    plan.height = static_cast<int>(in.image_height);
    plan.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    plan.reading = reading;
    if (!MakeHeader(file, static_cast<std::size_t>(data - file), plan.header))
        return {};
    const int mcuHeight = in.max_v_samp_factor * DCTSIZE;
    const int rowsOfMcus = (plan.height + mcuHeight - 1) / mcuHeight;
    // Colours upsampled down the picture take a row of MCUs above and below each slab.
    int overlap = 0;
    for (int c = 0; c < in.num_components; ++c)
        if (in.comp_info[c].v_samp_factor < in.max_v_samp_factor)
            overlap = 1;

    // Where each slab's data starts: rows the scan decoder finds, or restart intervals.
    std::vector<RestartStart> starts;
    if (pieceBytes != 0 || UsableCores() >= kMinCoresForSlabs) {
        if (in.restart_interval == 0) {
            plan.scan = FindScanRows(in, pieceBytes);
            for (std::size_t i = 0; plan.scan && i < plan.scan->rows.size(); ++i)
                starts.push_back({static_cast<int>(plan.scan->rows[i]), nullptr, 0, i});
        } else if (!FindRestartStarts(in, data, fileEnd, pieceBytes, rowsOfMcus, starts)) {
            starts.clear();
        }
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const RestartStart& start = starts[k];
        Slab slab;
        slab.top = start.row * mcuHeight;
        slab.from = k == 0 ? 0 : (start.row + overlap) * mcuHeight;
        slab.to = k + 1 < starts.size() ? std::min(plan.height, (starts[k + 1].row + overlap) * mcuHeight) : plan.height;
        if (slab.from >= slab.to)
            break;
        slab.height = std::min(plan.height, slab.to + overlap * mcuHeight) - slab.top;
        if (k + 1 == starts.size() || slab.to == plan.height)
            slab.height = plan.height - slab.top;
        slab.scanRow = start.scanRow;
        slab.data = start.data;
        slab.dataBytes = start.data ? static_cast<std::size_t>(fileEnd - start.data) : 0;
        slab.restartShift = start.shift;
        plan.slabs.push_back(slab);
        if (slab.to == plan.height)
            break;
    }
    if (plan.slabs.size() < 2 || plan.slabs.back().to != plan.height) {
        // One slab: libjpeg decodes the whole file, its blocks given by the scan decoder on a
        // second core where it takes the scan, else by its own entropy decoding.
        plan.scan.reset();
        Slab whole;
        whole.height = whole.to = plan.height;
        if (in.restart_interval == 0 && UsableCores() >= 2)
            plan.scan = FindScanRows(in, static_cast<std::size_t>(fileEnd - data));
        if (!plan.scan) {
            whole.data = data;
            whole.dataBytes = static_cast<std::size_t>(fileEnd - data);
        }
        plan.slabs.assign(1, whole);
    }
    header.reset();
    if (reading)
        *reading = SlabReading{plan.slabs.size(), false};

    // Rows that stay in their order are written out whole where the process wants them so.
    const QSize upright = UprightSize(QSize(plan.width, plan.height), plan.orientation);
    WrittenRaster out = plan.orientation == 1 ? NewWrittenRaster(upright) : WrittenRaster{NewLargeRaster(upright)};
    QImage picture = std::move(out.image);
    if (picture.isNull())
        return {};
    plan.write = out.write;
    plan.writeTarget = out.target;
    plan.out = plan.write ? nullptr : picture.bits();
    plan.outLine = picture.bytesPerLine();
    if (plan.out && plan.orientation >= 5 && plan.slabs.size() > 1)
        FaultInPages(plan.out, static_cast<std::size_t>(picture.sizeInBytes()));
    const bool decoded = RunInOrder(
        static_cast<int>(plan.slabs.size()),
        [&plan]() -> OrderedJob {
            auto work = std::make_shared<SlabWork>();
            return [&plan, work](int k) { return RunSlab(plan, plan.slabs[static_cast<std::size_t>(k)], *work); };
        },
        [](int) {});
    if (!decoded)
        return {};
    return picture;
}

} // namespace cartelio
