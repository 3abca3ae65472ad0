#include "cli/Console.h"
#include "cli/DataProgram.h"
#include "store/Backups.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDateTime>

int main(int argc, char* argv[]) {
    // Before Qt opens anything that could take the number of a closed standard output.
    Console::holdStandardDescriptors();
    // Qt Core alone: the program runs over SSH and from cron, where there is no display.
    QCoreApplication app(argc, argv);
    // The files this run changes are backed up in one folder, named by the time it started.
    Backups backups(QDateTime::currentDateTimeUtc());
    QCoreApplication::setApplicationName(QStringLiteral("kelvarn-data"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVARN_VERSION));
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    // Standard output is checked to its close, which only the program's end may do.
    return Console::endOutput(runDataProgram(arguments, backups));
}
