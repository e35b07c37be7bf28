// cartelio-read PHOTO times [RUNS]: after one round that warms every way up, reads PHOTO RUNS
// times (3 unless told) in three ways by turns, each printed as "WAY MILLISECONDS" on a line of its own:
//   sandbox    ReadPictureFile, as "Leer Imagen" reads a file: decoded in the decoder process
//              started ahead, which is ready before the read starts, as a person's read finds it;
//   inprocess  the same file read and decoded in this process (the decoding the decoder runs);
//   command    the whole "Leer Imagen" command, the file chosen, into the editor's page.
// "sandbox-seen" and "inprocess-seen" are the same reads with every page of the picture read
// once after, as the first showing of the page reads it.
// cartelio-read PHOTO memory [inprocess]: "Leer Imagen" of PHOTO once (or the in-process read),
// every page of the picture read as showing it does; prints "program KB" (this process's peak
// resident set, VmHWM) and "decoder KB" (the largest peak of the decoder processes, which do
// not count a JPEG's pixels: they write them into memfds without mapping them).
#include "app/commands/FileCommands.h"
#include "codecs/DecoderProcess.h"
#include "codecs/PictureCodec.h"
#include "platform/FileBytes.h"
#include "support/Scene.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace cartelio;

long long PeakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Reads one word of every page of the picture; returns their sum so that it is not left out.
unsigned SeeEveryPage(const QImage& picture)
{
    const auto* bytes = picture.constBits();
    const auto size = static_cast<std::size_t>(picture.sizeInBytes());
    unsigned sum = 0;
    for (std::size_t at = 0; at < size; at += 4096)
        sum += bytes[at];
    return sum;
}

QImage ReadInProcess(const QString& path)
{
    RegularFile file(path);
    if (!file.open())
        return {};
    const QByteArray bytes = ReadWholeFile(file);
    return DecodePictureInProcess(bytes);
}

QImage ReadSandboxed(const QString& path)
{
    QByteArray bytes;
    return ReadPictureFile(path, nullptr, &bytes);
}

// Before every timed read, whichever way: the next decoder process has started and loaded its
// decoders, and what the last read left to other threads (its pixels given back) is done, so
// that no way is timed beside the work of another, as a person's read comes after a pause.
bool Ready()
{
    if (!WaitForDecoderProcess(10'000)) {
        std::fprintf(stderr, "the decoder process did not start\n");
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
}

int Times(const QString& path, int runs)
{
    bench::Scene scene(false);
    scene.prompts.openPath = path;
    volatile unsigned seen = 0;
    for (int run = -1; run < runs; ++run) {
        const bool shown = run >= 0;
        for (const bool sandboxed : {true, false}) {
            for (const bool see : {false, true}) {
                if (!Ready())
                    return 1;
                QElapsedTimer timer;
                timer.start();
                const QImage picture = sandboxed ? ReadSandboxed(path) : ReadInProcess(path);
                if (picture.isNull()) {
                    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                    return 1;
                }
                if (see)
                    seen = seen + SeeEveryPage(picture);
                if (shown)
                    std::printf("%s%s %.1f\n", sandboxed ? "sandbox" : "inprocess", see ? "-seen" : "",
                            static_cast<double>(timer.nsecsElapsed()) / 1e6);
            }
        }
        if (!Ready())
            return 1;
        QElapsedTimer timer;
        timer.start();
        ReadPicture(*scene.editor);
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (scene.editor->page.backgroundBitmap.IsNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        if (shown)
            std::printf("command %.1f\n", ms);
        std::fflush(stdout);
    }
    return 0;
}

int Memory(const QString& path, bool inProcess)
{
    volatile unsigned seen = 0;
    if (inProcess) {
        const QImage picture = ReadInProcess(path);
        if (picture.isNull())
            return 1;
        seen = seen + SeeEveryPage(picture);
        std::printf("program %lld\n", PeakResidentKb());
        return 0;
    }
    bench::Scene scene(false);
    scene.prompts.openPath = path;
    if (!Ready())
        return 1;
    ReadPicture(*scene.editor);
    if (scene.editor->page.backgroundBitmap.IsNull())
        return 1;
    seen = seen + SeeEveryPage(scene.editor->page.pageBitmap.Image());
    // The decoder that served the read, reaped once it has ended, is the only child counted:
    // the next one, started while this process holds the picture, inherits this process's peak
    // as its own when it is spawned (the spawn shares this memory until its exec).
    for (int wait = 0; wait < 20; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        WaitForDecoderProcess(10'000);   // reaps the decoders that have ended
    }
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    StopDecoderProcess();
    std::printf("program %lld\ndecoder %ld\n", PeakResidentKb(), children.ru_maxrss);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 3 || (std::strcmp(argv[2], "times") != 0 && std::strcmp(argv[2], "memory") != 0)) {
        std::fprintf(stderr, "usage: cartelio-read PHOTO times [RUNS] | memory [inprocess]\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (std::strcmp(argv[2], "times") == 0)
        return Times(path, argc > 3 ? std::max(1, std::atoi(argv[3])) : 3);
    return Memory(path, argc > 3 && std::strcmp(argv[3], "inprocess") == 0);
}
