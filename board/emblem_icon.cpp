// Writes the station's emblem as the Windows icon of the board, or with --demo signin-demo's icon
// (the emblem with the demo's mark): emblem-icon [--demo] FILE.ico
#include "board/EmblemIcon.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const bool demo = argc == 3 && std::strcmp(argv[1], "--demo") == 0;
    if (argc != 2 && !demo) {
        std::fprintf(stderr, "usage: emblem-icon [--demo] FILE.ico\n");
        return 2;
    }
    QSaveFile file(QString::fromLocal8Bit(argv[argc - 1]));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(EmblemIcon::ico(EmblemIcon::windowsSizes(), demo)) < 0 || !file.commit()) {
        std::fprintf(stderr, "emblem-icon: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
