// cartelio-rotate IN OUT 90|180|270|mirror: "Rotar Fichero Imagen" on given files, so that
// it can be timed as a whole process beside other programs. OUT's extension picks the
// format (.png .jpg .gif .tif .bmp).
#include "page/PictureFiles.h"
#include "page/PictureRules.h"
#include "platform/Prompts.h"

#include <QCoreApplication>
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
    const int turn = argc == 4 ? TurnCode(argv[3]) : 0;
    if (turn == 0) {
        std::fprintf(stderr, "usage: cartelio-rotate IN OUT 90|180|270|mirror\n");
        return 2;
    }
    ConsoleMessages messages;
    const bool written = cartelio::RotatePictureFileTo(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                                       turn, messages);
    return written ? 0 : 1;
}
