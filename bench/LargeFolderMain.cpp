// Writes the benchmarks' large data folder, for running the program or a benchmark on it by hand.
//
// Usage: large_folder FOLDER [utf-8|windows-1252]   (UTF-8 when not given)
#include "LargeFolder.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray encoding = argc > 2 ? QByteArray(argv[2]).toLower() : QByteArray("utf-8");
    if (argc < 2 || (encoding != "utf-8" && encoding != "windows-1252")) {
        std::fprintf(stderr, "Usage: large_folder FOLDER [utf-8|windows-1252]\n");
        return 1;
    }
    const auto kind = encoding == "utf-8" ? largefolder::Encoding::Utf8 : largefolder::Encoding::Windows1252;
    return largefolder::write(largefolder::generate(), QString::fromLocal8Bit(argv[1]), kind) ? 0 : 2;
}
