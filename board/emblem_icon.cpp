// Writes the station's emblem as the Windows icon of the program: emblem-icon FILE.ico
#include "board/EmblemIcon.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: emblem-icon FILE.ico\n");
        return 2;
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(EmblemIcon::ico(EmblemIcon::windowsSizes())) < 0 || !file.commit()) {
        std::fprintf(stderr, "emblem-icon: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
