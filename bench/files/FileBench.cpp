// Picture files: "Rotar Fichero Imagen", reading the photo and saving the page.
#include "app/CanvasMouse.h"
#include "codecs/DecoderProcess.h"
#include "codecs/FileRotation.h"
#include "codecs/JpegScan.h"
#include "app/commands/FileCommands.h"
#include "page/PictureFiles.h"
#include "page/PictureRules.h"
#include "codecs/PngWriter.h"
#include "support/Scene.h"
#include "support/Profiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>   // jpeglib.h needs FILE
#include <jpeglib.h>
#include <memory>


namespace cartelio::bench {
namespace {

QString Source(bool png) { return png ? PhotoPng() : PhotoJpeg(); }

// "Rotar Fichero Imagen" of the photo JPEG: to JPEG (turned without decoding) and to PNG
// (decoded, the encoder taking the turned rows), by turn code.
void BM_RotatePictureFile(benchmark::State& state)
{
    const bool png = state.range(0) != 0;
    const int turn = static_cast<int>(state.range(1));
    const QString source = PhotoJpeg();
    QTemporaryDir dir;
    const QString target = dir.filePath(png ? QStringLiteral("Migrado.png") : QStringLiteral("Migrado.jpg"));
    QuietPrompts prompts;
    for (auto _ : state)
        benchmark::DoNotOptimize(RotatePictureFileTo(source, target, turn, prompts));
}
BENCHMARK(BM_RotatePictureFile)
    ->ArgNames({"png", "turn"})
    ->ArgsProduct({{0}, {kTurnClockwise, kTurnHalf, kTurnAnticlockwise, kTurnMirror}})
    ->Args({1, kTurnClockwise})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The PNG writer alone on the decoded photo.
void BM_EncodePng(benchmark::State& state)
{
    const QImage photo = ReadPictureFile(PhotoJpeg());
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodePng(photo));
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPhoto(benchmark::State& state)
{
    const QString source = Source(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPictureFile(source));
}
BENCHMARK(BM_ReadPhoto)->ArgName("png")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The photo as a phone and a camera make it: stored sideways (EXIF orientation 6, with a
// thumbnail-sized block of other tags) and with an Adobe RGB profile, in the same scan.
QString PhotoWithMetadata()
{
    static const QString path = [] {
        QFile file(PhotoJpeg());
        file.open(QIODevice::ReadOnly);
        const QByteArray plain = file.readAll();
        const QByteArray icc = cartelio::testing::AdobeRgbProfile();
        // EXIF: little-endian TIFF header, IFD0 with the orientation alone.
        const QByteArray exif = QByteArray("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
        auto segment = [](int marker, const QByteArray& data) {
            QByteArray out(4, '\0');
            out[0] = '\xFF';
            out[1] = static_cast<char>(marker);
            out[2] = static_cast<char>((data.size() + 2) >> 8);
            out[3] = static_cast<char>((data.size() + 2) & 0xFF);
            return out + data;
        };
        const QByteArray file2 = plain.left(2) + segment(0xE1, exif) +
                                 segment(0xE2, QByteArray("ICC_PROFILE\0\1\1", 14) + icc) + plain.mid(2);
        const QString out = QDir::temp().filePath(QStringLiteral("cartelio-bench-photo-metadata.jpg"));
        QFile written(out);
        written.open(QIODevice::WriteOnly);
        written.write(file2);
        return out;
    }();
    return path;
}

// Reading the photo in this process as the decoder process does, without and with its
// orientation and profile applied.
void BM_ReadPhotoMetadata(benchmark::State& state)
{
    QFile file(state.range(0) != 0 ? PhotoWithMetadata() : PhotoJpeg());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodePictureInProcess(bytes));
}
BENCHMARK(BM_ReadPhotoMetadata)->ArgName("metadata")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same photo with the profile and each other kind of orientation: mirrored (2), upside
// down (3) and turned the other way (8).
void BM_ReadPhotoOriented(benchmark::State& state)
{
    QFile file(PhotoWithMetadata());
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    // The orientation's value in the EXIF block (after FF D8, the APP1 header, "Exif\0\0", the
    // TIFF header, the entry count and the tag's first 8 bytes).
    constexpr int kOrientationAt = 2 + 4 + 6 + 8 + 2 + 8;
    bytes[kOrientationAt] = static_cast<char>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodePictureInProcess(bytes));
}
BENCHMARK(BM_ReadPhotoOriented)->ArgName("orientation")->Arg(2)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lossless turn of the photo, plain and with its metadata kept (orientation folded in:
// 6 then 90 is a half turn, so the plain photo's half turn is its like), in this process and
// in a decoder process started ahead and ready (as "Rotar Fichero Imagen" runs it).
void BM_TurnPhotoMetadata(benchmark::State& state)
{
    const bool metadata = state.range(0) != 0;
    const bool sandboxed = state.range(1) != 0;
    const QString source = metadata ? PhotoWithMetadata() : PhotoJpeg();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Migrado.jpg"));
    for (auto _ : state) {
        if (sandboxed) {
            state.PauseTiming();
            WaitForDecoderProcess(10'000);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(TurnPictureFile(source, target, PictureFormat::Jpeg,
                                                 metadata ? kTurnClockwise : kTurnHalf, TurnRows,
                                                 sandboxed ? LosslessTurnPlace::DecoderProcess
                                                           : LosslessTurnPlace::ThisProcess));
    }
}
BENCHMARK(BM_TurnPhotoMetadata)
    ->ArgNames({"metadata", "sandboxed"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The turn's own cost of the sandbox: the photo's bytes turned losslessly (a quarter turn) into
// memory, in this process and in a decoder process started ahead and ready.
void BM_TurnPhotoBytes(benchmark::State& state)
{
    const bool sandboxed = state.range(0) != 0;
    QFile file(PhotoJpeg());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        if (sandboxed) {
            state.PauseTiming();
            WaitForDecoderProcess(10'000);
            state.ResumeTiming();
        }
        QByteArray turned;
        const bool done = sandboxed ? TurnJpegInDecoderProcess(bytes, JpegTurn::Clockwise, {}, AppendingTo(turned)) ==
                                          SandboxedDecode::Decoded
                                    : TurnJpegLosslessly(bytes, JpegTurn::Clockwise, AppendingTo(turned));
        benchmark::DoNotOptimize(done);
    }
}
BENCHMARK(BM_TurnPhotoBytes)->ArgName("sandboxed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sandbox's cost: the photo's bytes decoded in this process, and in a decoder process
// started ahead and ready (as the program starts one while it is idle).
void BM_DecodePhoto(benchmark::State& state)
{
    const bool sandboxed = state.range(1) != 0;
    QFile file(Source(state.range(0) != 0));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        if (sandboxed) {
            state.PauseTiming();
            WaitForDecoderProcess(10'000);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(sandboxed ? ReadPictureData(bytes) : DecodePictureInProcess(bytes));
    }
}
BENCHMARK(BM_DecodePhoto)
    ->ArgNames({"png", "sandboxed"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The photo's scan entropy-decoded by the scan decoder: from its start on one thread, every
// MCU's blocks stored, as the second thread of a JPEG read as one slab decodes it (find 0);
// and its pieces decoded a first time on the usable cores to find where slabs begin (find 1).
void BM_DecodeScan(benchmark::State& state)
{
    QFile file(PhotoJpeg());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const std::unique_ptr<ScanRows> whole = FindScanRows(info, static_cast<std::size_t>(bytes.size()));
    if (!whole) {
        state.SkipWithError("the scan decoder does not take the photo");
        jpeg_destroy_decompress(&info);
        return;
    }
    JBLOCK mcu[D_MAX_BLOCKS_IN_MCU];
    JBLOCKROW blocks[D_MAX_BLOCKS_IN_MCU];
    for (int b = 0; b < D_MAX_BLOCKS_IN_MCU; ++b)
        blocks[b] = &mcu[b];
    const bool find = state.range(0) != 0;
    for (auto _ : state) {
        if (find) {
            benchmark::DoNotOptimize(FindScanRows(info));
            continue;
        }
        ScanRows::Decoding decoding;
        whole->Start(0, decoding);
        std::uint64_t decoded = 0;
        while (decoded < whole->Mcus() && whole->Next(decoding, blocks))
            ++decoded;
        if (decoded != whole->Mcus())
            state.SkipWithError("the scan did not decode");
        benchmark::DoNotOptimize(mcu);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
    jpeg_destroy_decompress(&info);
}
BENCHMARK(BM_DecodeScan)->ArgName("find")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Grabar Imagen" of the photo page with 50 objects, in each format: compose for the file,
// write, compose again for the screen.
void BM_SavePage(benchmark::State& state)
{
    Scene scene(true);
    scene.AddMix(50);
    Editor& editor = *scene.editor;
    editor.settings.app.saveFormat = static_cast<int>(state.range(0));
    scene.prompts.savePath = QDir(scene.folder.path()).filePath(QStringLiteral("pagina"));
    for (auto _ : state)
        SavePicture(editor);
}
BENCHMARK(BM_SavePage)
    ->ArgName("format")
    ->DenseRange(kFormatPng, kFormatBmp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// "Grabar Imagen" of the photo page with 50 objects and its work, PNG / JPEG / GIF, with the
// background as read (the work keeps the photo's file) or covered (its rows, deflated on all
// cores); `bytes` is the size of the file written.
void BM_SaveCoveredPage(benchmark::State& state)
{
    Scene scene(true);
    scene.AddMix(50);
    Editor& editor = *scene.editor;
    if (state.range(1) != 0) {
        // "Tapar algo por Seguridad" of 2000 x 1000 in the middle of the photo.
        editor.mouseMode = MouseMode::Cover;
        CanvasLeftPress(editor, {2000, 1500});
        CanvasMouseMove(editor, {3000, 2000});
        CanvasLeftRelease(editor, {4000, 2500});
    }
    editor.settings.app.saveFormat = static_cast<int>(state.range(0));
    const QString path = QDir(scene.folder.path()).filePath(QStringLiteral("pagina"));
    scene.prompts.savePath = path;
    for (auto _ : state)
        SavePicture(editor);
    state.counters["bytes"] = static_cast<double>(QFileInfo(SavedPictureName(path, FormatOfSetting(editor.settings.app.saveFormat))).size());
}
BENCHMARK(BM_SaveCoveredPage)
    ->ArgNames({"format", "covered"})
    ->ArgsProduct({{kFormatPng, kFormatJpeg, kFormatGif}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace cartelio::bench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
