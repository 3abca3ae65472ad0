// How long the defaults editor takes to load a file with a bad field and to lay out the
// message that names it, for a field of 5 MB against a field of three characters. The
// message quotes a long field by its ends, so its box must cost the same for both; the load
// as a whole may take longer only by the reading of the bigger file.
//
//   bench_messages [runs]
//
// Runs on Qt's offscreen platform; the two files are loaded in turn, and the medians and
// their ratios are printed.
#include "propedit/Messages.h"
#include "propedit/frmDefaults.h"
#include "store/Backups.h"
#include "store/DataFolder.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A defaults file whose third line is the bad field.
void writeDefaults(const QString& folder, const std::string& badField) {
    std::string bytes;
    for (int line = 1; line <= 26; ++line) {
        if (line == 3) {
            bytes += badField;
        } else {
            bytes += ' ';
            bytes += std::to_string(line);
        }
        bytes += "\r\n";
    }
    QFile file(QDir(folder).filePath(QStringLiteral("Defaults.dat")));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

struct Timing {
    double load = 0;    // from the window's creation to the message being laid out
    double message = 0; // the message box alone, made and laid out
    qsizetype length = 0;
};

Timing loadOnce(const QString& folder, Backups& backups) {
    Timing timing;
    setMessageSink([&timing](const QString& text) {
        QElapsedTimer clock;
        clock.start();
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvarn"), text);
        box.adjustSize();
        timing.message = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        timing.length = text.size();
    });
    QElapsedTimer clock;
    clock.start();
    {
        frmDefaults window{DataFolder(folder, backups)};
        window.formLoad();
    }
    timing.load = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    setMessageSink({});
    return timing;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    // The editor only loads here; a save would keep its old file in these.
    Backups backups(QDateTime::currentDateTimeUtc());

    QTemporaryDir shortDir;
    QTemporaryDir hugeDir;
    writeDefaults(shortDir.path(), "abc");
    writeDefaults(hugeDir.path(), std::string(5 << 20, 'x'));

    loadOnce(shortDir.path(), backups); // warms the fonts and the page cache
    loadOnce(hugeDir.path(), backups);
    std::vector<double> shortLoads, hugeLoads, shortMessages, hugeMessages;
    qsizetype shortLength = 0;
    qsizetype hugeLength = 0;
    for (int run = 0; run < runs; ++run) {
        const Timing small = loadOnce(shortDir.path(), backups);
        const Timing huge = loadOnce(hugeDir.path(), backups);
        shortLoads.push_back(small.load);
        hugeLoads.push_back(huge.load);
        shortMessages.push_back(small.message);
        hugeMessages.push_back(huge.message);
        shortLength = small.length;
        hugeLength = huge.length;
    }
    std::printf("bad field on line 3 of Defaults.dat, medians of %d alternated runs:\n", runs);
    std::printf("                 3 characters    5 MB        ratio\n");
    std::printf("  message box    %8.2f ms   %8.2f ms   %6.2f\n", median(shortMessages),
                median(hugeMessages), median(hugeMessages) / median(shortMessages));
    std::printf("  whole load     %8.2f ms   %8.2f ms   %6.2f\n", median(shortLoads),
                median(hugeLoads), median(hugeLoads) / median(shortLoads));
    std::printf("  message length %8lld chars %7lld chars\n", static_cast<long long>(shortLength),
                static_cast<long long>(hugeLength));
    return 0;
}
