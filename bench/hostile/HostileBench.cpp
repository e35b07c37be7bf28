// Files made as an attacker would, that declare much and hold little: "Leer Imagen" (the
// picture read in the decoder process) and "Rotar Fichero Imagen" of each, with the peak
// memory of this process and of the decoder processes so far.
#include "page/PictureFiles.h"
#include "page/PictureRules.h"
#include "codecs/PictureCodec.h"
#include "support/CraftedJpeg.h"
#include "support/Scene.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartelio::bench {
namespace {

constexpr int kSide = 15808;

// PNG stores its lengths, sizes and checksums big-endian, whatever the byte order of the machine.
QByteArray Be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// The length field counts the data alone, while the CRC covers the type and the data. So IEND,
// with no data, has length 0 and a CRC over its four letters.
QByteArray PngChunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type) + data;
    const auto crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(body.constData()), static_cast<uInt>(body.size())));
    return Be32(static_cast<quint32>(data.size())) + body + Be32(crc);
}

// A 1-bit PNG of `side` x `side` whose data holds `rows` rows of it.
QByteArray Png(int side, int rows)
{
    // The explicit length 5 keeps the zero bytes, since QByteArray would otherwise end the literal
    // at the first of them.
    const QByteArray header = Be32(side) + Be32(side) + QByteArray("\x01\x00\x00\x00\x00", 5);
    // A row is one filter byte plus the pixels packed eight to a byte: for side 15808 that is 1 +
    // 1976 = 1977 bytes, so 4 rows deflate from 7908. qCompress puts a 4-byte length before the
    // zlib stream, which PNG does not have, hence mid(4).
    const QByteArray zlib = qCompress(QByteArray(rows * (1 + (side + 7) / 8), '\0'), 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", zlib) + PngChunk("IEND", {});
}

// Wraps one picture in an icon file with a single directory entry. The first 14 bytes, the size
// and the offset make 14 + 4 + 4 = 22 bytes, which is why the picture's offset is 22. Both fields
// are little-endian, unlike those of the PNG inside.
QByteArray Icon(const QByteArray& picture)
{
    QByteArray entry("\0\0\1\0\1\0\0\0\0\0\1\0\x20\0", 14);
    QByteArray size(4, '\0'), offset(4, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(picture.size()), size.data());
    qToLittleEndian<quint32>(22, offset.data());
    return entry + size + offset + picture;
}

// Holds a function instead of the bytes, so that a file is built only when its benchmark runs. The
// entries' lambdas must capture nothing to convert to this pointer.
struct Crafted {
    const char* name;
    QByteArray (*make)();
};

// The benchmarks take an index into this table as their argument, so a new entry is picked up by
// both DenseRange registrations, and reordering changes the numbers in the benchmark names.
const Crafted kCrafted[] = {
    {"progressive-jpeg-15808", [] { return testing::WithDeclaredSize(testing::MakeJpeg({16, 16, 3, 1, 1, true, false, 0}), kSide, kSide); }},
    {"multi-scan-jpeg-15808", [] { return testing::WithDeclaredSize(testing::MakeJpeg({16, 16, 3, 1, 1, false, true, 0}), kSide, kSide); }},
    {"cmyk-jpeg-15808", [] { return testing::WithDeclaredSize(testing::MakeJpeg({16, 16, 4, 1, 1, false, false, 0}), kSide, kSide); }},
    {"jpeg-8000-scans", [] { return testing::WithScansRepeated(testing::MakeJpeg({1024, 1024, 1, 1, 1, true, false, 0, true}), 8000); }},
    {"jpeg-2000-scans", [] { return testing::WithScansRepeated(testing::MakeJpeg({2048, 2048, 1, 1, 1, true, false, 0, true}), 2000); }},
    {"png-15808-few-rows", [] { return Png(kSide, 4); }},
    {"ico-of-png-20000", [] { return Icon(Png(20000, 20000)); }},
};

// Linux gives ru_maxrss in KiB, so 204800 becomes 200 MiB. It is a high-water mark that does not
// fall between benchmarks: a later one reports at least the peak of those before it. Filter to a
// single benchmark to see its own figure.
double PeakMiB(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Counters(benchmark::State& state, qint64 bytes)
{
    state.counters["file_KB"] = static_cast<double>(bytes) / 1024.0;
    state.counters["peak_MiB"] = PeakMiB(RUSAGE_SELF);
    // For children this is the largest single process, not a sum, and it takes in only those that
    // have ended and been waited for.
    state.counters["decoders_peak_MiB"] = PeakMiB(RUSAGE_CHILDREN);
}

// Returns an empty string when the file cannot be opened or takes fewer bytes than given. The
// QFile closes on return, so the bytes are flushed before the caller uses the path.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// "Leer Imagen" of the crafted file: refused with the read error.
void BM_ReadCrafted(benchmark::State& state)
{
    const Crafted& crafted = kCrafted[state.range(0)];
    state.SetLabel(crafted.name);
    QTemporaryDir dir;
    const QByteArray bytes = crafted.make();
    const QString path = Write(dir, QStringLiteral("crafted.pic"), bytes);
    QuietPrompts prompts;
    for (auto _ : state) {
        // Reset for each pass, so that an earlier refusal cannot pass for this one.
        bool readError = false;
        benchmark::DoNotOptimize(ReadPictureBitmap(path, readError));
        if (!readError)
            state.SkipWithError("read");
    }
    Counters(state, bytes.size());
}
// DenseRange includes both ends, hence the - 1. Real time is used because work done in another
// process does not show in this one's CPU time.
BENCHMARK(BM_ReadCrafted)->DenseRange(0, std::size(kCrafted) - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A legitimate picture at the scans' bound: 4096 x 4096 grey, 262144 blocks, each decoded
// in 24 + 4 scans (the 2^20 blocks every picture may also decode); read in full.
void BM_ReadAtScanBound(benchmark::State& state)
{
    QTemporaryDir dir;
    // 4096 / 8 = 512 blocks a side gives the 262144. Four scans of them make 2^20, and the other
    // 24 bring the count to 28.
    const QByteArray bytes = testing::WithScansRepeated(
        testing::MakeJpeg({4096, 4096, 1, 1, 1, true, false, 0, state.range(0) != 0}), 28);
    const QString path = Write(dir, QStringLiteral("bound.jpg"), bytes);
    state.SetLabel(state.range(0) ? "flat" : "gradient");
    for (auto _ : state) {
        bool readError = false;
        benchmark::DoNotOptimize(ReadPictureBitmap(path, readError));
        // The check is the reverse of BM_ReadCrafted's: here a read error is the failure.
        if (readError)
            state.SkipWithError("refused");
    }
    Counters(state, bytes.size());
}
BENCHMARK(BM_ReadAtScanBound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// "Rotar Fichero Imagen" of the crafted file to JPEG: refused with the read error.
void BM_RotateCrafted(benchmark::State& state)
{
    const Crafted& crafted = kCrafted[state.range(0)];
    state.SetLabel(crafted.name);
    QTemporaryDir dir;
    const QByteArray bytes = crafted.make();
    const QString path = Write(dir, QStringLiteral("crafted.jpg"), bytes);
    const QString target = dir.filePath(QStringLiteral("Migrado.jpg"));
    QuietPrompts prompts;
    // A true result means that a picture was written, which fails the benchmark for these files.
    for (auto _ : state)
        if (RotatePictureFileTo(path, target, kTurnClockwise, prompts))
            state.SkipWithError("turned");
    Counters(state, bytes.size());
}
BENCHMARK(BM_RotateCrafted)->DenseRange(0, std::size(kCrafted) - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// "Rotar Fichero Imagen" of a link to /dev/zero and of a FIFO with no writer.
void BM_RotateSpecialFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("special.jpg"));
    // The POSIX calls below need the path in the file system's own encoding, not as a QString.
    const QByteArray name = QFile::encodeName(path);
    const bool fifo = state.range(0) != 0;
    state.SetLabel(fifo ? "fifo" : "link-to-dev-zero");
    if ((fifo ? ::mkfifo(name.constData(), 0600) : ::symlink("/dev/zero", name.constData())) != 0) {
        state.SkipWithError("could not make it");
        return;
    }
    const QString target = dir.filePath(QStringLiteral("Migrado.jpg"));
    QuietPrompts prompts;
    // An ordinary blocking open of a FIFO waits until a writer comes, and /dev/zero has no end, so
    // finishing at all shows that neither was simply read through.
    for (auto _ : state)
        if (RotatePictureFileTo(path, target, kTurnClockwise, prompts))
            state.SkipWithError("turned");
    Counters(state, 0);
}
BENCHMARK(BM_RotateSpecialFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace cartelio::bench

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when constructed. A
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Runs after QGuiApplication, which has by then taken its own options out of argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
