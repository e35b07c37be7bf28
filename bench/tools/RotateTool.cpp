// cartelio-rotate IN OUT 90|180|270|mirror: "Rotar Fichero Imagen" on given files, so that
// it can be timed as a whole process beside other programs. OUT's extension picks the
// format (.png .jpg .gif .tif .bmp).
// cartelio-rotate IN OUT.jpg TURN first|inprocess: the file turn alone, as the first turn of a
// program just started (its decoder process started ahead and ready, or the lossless turn in
// this process), its milliseconds printed.
#include "codecs/DecoderProcess.h"
#include "codecs/FileRotation.h"
#include "page/PictureFiles.h"
#include "page/PictureRules.h"
#include "platform/Prompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Messages go to the standard error stream instead of a window.
class ConsoleMessages final : public cartelio::MessagePrompt {
public:
    cartelio::MessageAnswer Show(const QString& text, const QString&, cartelio::MessageButtons) override
    {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return cartelio::MessageAnswer::Ok;
    }
};

int TurnCode(const char* argument)
{
    const QByteArray code(argument);
    if (code == "90")
        return cartelio::kTurnClockwise;
    if (code == "180")
        return cartelio::kTurnHalf;
    if (code == "270")
        return cartelio::kTurnAnticlockwise;
    if (code == "mirror")
        return cartelio::kTurnMirror;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int turn = argc == 4 || argc == 5 ? TurnCode(argv[3]) : 0;
    const QByteArray way = argc == 5 ? QByteArray(argv[4]) : QByteArray();
    if (turn == 0 || (argc == 5 && way != "first" && way != "inprocess")) {
        std::fprintf(stderr, "usage: cartelio-rotate IN OUT 90|180|270|mirror [first|inprocess]\n");
        return 2;
    }
    if (argc == 5) {
        const bool here = way == "inprocess";
        if (!here) {
            cartelio::PrepareDecoderProcess();
            cartelio::WaitForDecoderProcess(10'000);
        }
        QElapsedTimer timer;
        timer.start();
        const cartelio::FileTurn done = cartelio::TurnPictureFile(
            QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), cartelio::FormatOfName(argv[2]), turn,
            cartelio::TurnRows,
            here ? cartelio::LosslessTurnPlace::ThisProcess : cartelio::LosslessTurnPlace::DecoderProcess);
        std::printf("%.1f\n", timer.nsecsElapsed() / 1e6);
        return done.result == cartelio::FileTurnResult::Written ? 0 : 1;
    }
    ConsoleMessages messages;
    const bool written = cartelio::RotatePictureFileTo(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                                       turn, messages);
    return written ? 0 : 1;
}
