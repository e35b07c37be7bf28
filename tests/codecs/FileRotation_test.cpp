/*
 * Turns picture files on disk and compares the result with a reference made another way: the whole
 * picture turned in memory and then written, or the JPEG turned losslessly in this process. Most
 * comparisons are of file bytes, so a difference in encoding counts as much as one in pixels. The
 * failure tests feed in cut files, failing decoders and names that are not regular files, and
 * expect Unreadable with no target created. Sources and references are written first, and their
 * success is asserted before anything is compared.
 */
#include "codecs/FileRotation.h"

#include "FileTurnFixture.h"
#include "codecs/DecoderProcess.h"
#include "codecs/JpegTurn.h"
#include "codecs/PictureCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace cartelio {
namespace {

using test::TurnFile;
using test::Turned;

// A file that cannot be opened gives the same empty array as an empty one, so two missing files
// would compare equal. The tests therefore assert that a file was written before they compare its
// bytes.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Flat fields of a few colours with a gradient strip: larger than the turn's tiles and the
// encoders' strips, exact in every lossless format (GIF too).
QImage Fields(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // The strip lies along the top edge only, so a wrong turn or mirroring shows. At a width of
    // 150 it has 150 colours, and with the four flat ones that makes 154, within the 256 of a GIF
    // palette. Below it, x = 50, y = 20 gives 50 / 23 + 20 / 17 = 2 + 1 = 3, the white field.
    const QRgb colours[] = {qRgb(250, 10, 10), qRgb(0, 128, 60), qRgb(10, 20, 250), qRgb(255, 255, 255)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, y < 8 ? qRgb(x % 200, 100, 50) : colours[(x / 23 + y / 17) % 4]);
    return image;
}

struct Turn {
    const char* name;
    int code;
};
const Turn kTurns[] = {{"90", test::kClockwise}, {"180", test::kHalf}, {"270", test::kAnticlockwise}, {"espejo", test::kMirror}};

// TurnFile is given paths but no format, so the extension has to agree with the format passed to
// WritePictureFile for the reference.
struct Format {
    const char* extension;
    PictureFormat format;
};
const Format kFormats[] = {{".png", PictureFormat::Png},
                           {".jpg", PictureFormat::Jpeg},
                           {".gif", PictureFormat::Gif},
                           {".tif", PictureFormat::Tiff},
                           {".bmp", PictureFormat::Bmp}};

// GoogleTest makes a new fixture object for every test, so each one starts with an empty folder,
// which is deleted with its files when the test ends. Within a test, names are reused from one
// turn to the next.
class FileRotationTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

// The encoders take the turned rows as they are made; the file is byte for byte the one the
// whole turned picture gives.
TEST_F(FileRotationTest, TurnedRowsWriteTheFileOfTheTurnedPicture)
{
    const QString source = Path(QStringLiteral("fuente.png"));
    ASSERT_TRUE(WritePictureFile(Fields(150, 97), source, PictureFormat::Png));
    // The reference starts from the decoded source, not from Fields, so both sides begin with the
    // same pixels.
    const QImage picture = ReadPictureFile(source);
    for (const Turn& turn : kTurns)
        for (const Format& format : kFormats) {
            SCOPED_TRACE(std::string(turn.name) + format.extension);
            const QString target = Path(QStringLiteral("Migrado") + QLatin1String(format.extension));
            const QString whole = Path(QStringLiteral("entera") + QLatin1String(format.extension));
            ASSERT_EQ(TurnFile(source, target, turn.code).result, FileTurnResult::Written);
            ASSERT_TRUE(WritePictureFile(Turned(picture, turn.code), whole, format.format));
            EXPECT_EQ(Bytes(target), Bytes(whole));
        }
}

// JPEG to JPEG: turned without decoding when the size allows it exactly, otherwise decoded,
// turned and written at quality 100 as any picture is.
TEST_F(FileRotationTest, JpegToJpegTurnsLosslesslyWhereTheSizeAllows)
{
    struct Case {
        const char* name;
        QSize size;
        bool lossless;
    };
    // 80 and 48 are multiples of 16, so no block is cut, whether blocks are 8 or 16 pixels wide.
    // 33 and 17 each leave one pixel over, and that partial block cannot be moved exactly to the
    // opposite edge.
    const Case cases[] = {{"WholeBlocks", {80, 48}, true}, {"CutBlocks", {33, 17}, false}};
    for (const Case& c : cases) {
        const QString source = Path(QStringLiteral("foto.jpg"));
        ASSERT_TRUE(WritePictureFile(Fields(c.size.width(), c.size.height()), source, PictureFormat::Jpeg));
        for (const Turn& turn : kTurns) {
            SCOPED_TRACE(std::string(c.name) + " " + turn.name);
            const QString target = Path(QStringLiteral("Migrado.jpg"));
            ASSERT_EQ(TurnFile(source, target, turn.code).result, FileTurnResult::Written);
            const JpegTurn jpegTurn = turn.code == test::kClockwise ? JpegTurn::Clockwise
                                      : turn.code == test::kHalf    ? JpegTurn::Half
                                      : turn.code == test::kMirror  ? JpegTurn::Mirror
                                                                    : JpegTurn::Anticlockwise;
            // An empty result means that no exact turn exists. Checking it against the case first
            // proves that the size really leads to the route the case is meant to test.
            const QByteArray lossless = TurnJpegLosslessly(Bytes(source), jpegTurn);
            EXPECT_EQ(lossless.isEmpty(), !c.lossless);
            if (c.lossless) {
                EXPECT_EQ(Bytes(target), lossless);
            } else {
                const QString decoded = Path(QStringLiteral("decodificada.jpg"));
                ASSERT_TRUE(WritePictureFile(Turned(ReadPictureFile(source), turn.code), decoded,
                                             PictureFormat::Jpeg));
                EXPECT_EQ(Bytes(target), Bytes(decoded));
            }
            // Quarter turns exchange the sides, 80 x 48 becoming 48 x 80; a half turn and a
            // mirroring keep them.
            EXPECT_EQ(ReadPictureFile(target).size(), turn.code == test::kHalf || turn.code == test::kMirror
                                                          ? c.size
                                                          : c.size.transposed());
        }
    }
}

TEST_F(FileRotationTest, AJpegWrittenInAnotherFormatIsDecoded)
{
    const QString source = Path(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(WritePictureFile(Fields(80, 48), source, PictureFormat::Jpeg));
    const QString target = Path(QStringLiteral("Migrado.png"));
    ASSERT_EQ(TurnFile(source, target, test::kClockwise).result, FileTurnResult::Written);
    // PNG loses nothing, so the pixels can be compared exactly although the source is a JPEG.
    EXPECT_TRUE(ReadPictureFile(target) == Turned(ReadPictureFile(source), test::kClockwise));
}

TEST_F(FileRotationTest, ADamagedJpegCannotBeReadAndWritesNothing)
{
    const QString source = Path(QStringLiteral("rota.jpg"));
    ASSERT_TRUE(WritePictureFile(Fields(80, 48), source, PictureFormat::Jpeg));
    QFile file(source);
    // ReadWrite keeps the contents, where WriteOnly alone would empty the file. The resize then
    // leaves the first 200 bytes: still the start of a JPEG, but without the rest of its data.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(200);
    file.close();
    const QString target = Path(QStringLiteral("Migrado.jpg"));
    EXPECT_EQ(TurnFile(source, target, test::kHalf).result, FileTurnResult::Unreadable);
    EXPECT_FALSE(QFile::exists(target));
}

// The lossless turn runs in a decoder process: one that fails on it makes the source
// unreadable (no second try by decoding), writes nothing and leaves the source as it was; the
// next turn works.
TEST_F(FileRotationTest, ADecoderThatFailsOnTheTurnLeavesTheSourceUnreadableAndWritesNothing)
{
    const QString source = Path(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(WritePictureFile(Fields(80, 48), source, PictureFormat::Jpeg));
    const QByteArray before = Bytes(source);
    const QString target = Path(QStringLiteral("Migrado.jpg"));
    for (const DecoderHook hook : {DecoderHook::Crash, DecoderHook::Killed, DecoderHook::Hang, DecoderHook::BadSeals}) {
        SCOPED_TRACE(static_cast<int>(hook));
        // The hook serves one request only. Were the turn tried again by decoding, that second
        // request would meet a working decoder and the result would be Written, so Unreadable also
        // shows that there was no second try. The shorter limit for Hang keeps the test from
        // waiting the full 5 seconds.
        HookNextDecoderRequestForTesting(hook, hook == DecoderHook::Hang ? 1500 : 5000);
        EXPECT_EQ(TurnFile(source, target, test::kHalf).result, FileTurnResult::Unreadable);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);   // no temporary left
        EXPECT_EQ(Bytes(source), before);
    }
    ASSERT_EQ(TurnFile(source, target, test::kHalf).result, FileTurnResult::Written);
    EXPECT_EQ(Bytes(target), TurnJpegLosslessly(before, JpegTurn::Half));
}

// The turn in this process gives the same file as the one in a decoder process.
TEST_F(FileRotationTest, TheTurnHereGivesTheFileOfTheTurnInADecoderProcess)
{
    const QString source = Path(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(WritePictureFile(Fields(80, 48), source, PictureFormat::Jpeg));
    const QString there = Path(QStringLiteral("alli.jpg"));
    const QString here = Path(QStringLiteral("aqui.jpg"));
    ASSERT_EQ(TurnFile(source, there, test::kClockwise).result, FileTurnResult::Written);
    // Called directly because TurnFile has no parameter for the place of the turn. At 80 x 48 the
    // lossless turn is possible, so the place is the only thing that differs between the two
    // files.
    ASSERT_EQ(TurnPictureFile(source, here, PictureFormat::Jpeg, test::kClockwise, test::TurnedRowsOf,
                              LosslessTurnPlace::ThisProcess)
                  .result,
              FileTurnResult::Written);
    EXPECT_EQ(Bytes(here), Bytes(there));
}

// Names that are not regular files: each is refused as unreadable, without waiting for
// a writer or reading without end, and nothing is written.
struct Special {
    // make creates the special file under the given path and returns false if it could not, with
    // errno telling why when a system call failed.
    const char* name;
    bool (*make)(const QString& path);
};
// A read from /dev/zero never reaches an end, so reading until end of file would not return.
bool LinkToZero(const QString& path) { return ::symlink("/dev/zero", QFile::encodeName(path).constData()) == 0; }
// A plain open of a FIFO for reading blocks until some process opens it for writing, and here none
// does.
bool Fifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }
// The FIFO stays beside the link under a name of its own. The test removes just the link; the FIFO
// goes with the temporary folder.
bool LinkToFifo(const QString& path)
{
    const QString fifo = path + QStringLiteral(".fifo");
    return Fifo(fifo) && ::symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(path).constData()) == 0;
}
bool Socket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A name as long as sun_path is refused too, since one byte must remain for the terminating
    // zero, which the zeroed address already supplies.
    if (static_cast<std::size_t>(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Closing the descriptor does not remove the name that bind created, so the socket file is
    // still there for the test.
    if (s >= 0)
        ::close(s);
    return bound;
}
const Special kSpecials[] = {{"link to /dev/zero", LinkToZero}, {"FIFO", Fifo}, {"link to a FIFO", LinkToFifo}, {"socket", Socket}};

TEST_F(FileRotationTest, ANameThatIsNotARegularFileIsUnreadable)
{
    // A short folder name: a socket's path is limited to about a hundred bytes.
    QTemporaryDir shortFolder(QStringLiteral("/tmp/rot"));
    for (const Special& special : kSpecials)
        for (const char* extension : {".jpg", ".png"}) {
            SCOPED_TRACE(std::string(special.name) + extension);
            // The index is used instead of the special's name, which may hold slashes and spaces.
            // The files are thus s0.jpg, s0.png, s1.jpg and so on, up to s3.png.
            const QString source = shortFolder.filePath(QStringLiteral("s") + QString::number(&special - kSpecials) + extension);
            ASSERT_TRUE(special.make(source)) << strerror(errno);
            const QString target = Path(QStringLiteral("Migrado") + QLatin1String(extension));
            EXPECT_EQ(TurnFile(source, target, test::kHalf).result, FileTurnResult::Unreadable);
            EXPECT_FALSE(QFile::exists(target));
            // This deletes the link itself, not what it points to.
            QFile::remove(source);
        }
}

} // namespace
} // namespace cartelio
