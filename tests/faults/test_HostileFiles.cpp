#include "propedit/Messages.h"
#include "store/DataFolder.h"
#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/OperatorStandIn.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::size_t hundredMegabytes = 100u * 1024 * 1024;

// A Unix socket at the path, as a program serving on it leaves one.
void bindSocket(const QString& path) {
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(std::size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    EXPECT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(server);
}

// What a damaged disk, a text editor or a copy gone wrong may leave under a data file's name.
struct Hostile {
    const char* name;
    std::function<void(const TempFolder&, const std::string& file)> lay;
    bool isAFile;                  // a reader may open it
    std::size_t lines;             // how many lines it holds, when it is a file
    const char* refusal = nullptr; // why a reader refuses what is no file
    FileError::Kind refusedAs = FileError::Kind::NotOrdinaryFile;
};

// A case prints as its name in the log.
void PrintTo(const Hostile& hostile, std::ostream* out) {
    *out << hostile.name;
}

std::vector<Hostile> hostiles(std::size_t hugeLine = hundredMegabytes) {
    return {
        {"ZeroBytes", [](const TempFolder& f, const std::string& n) { f.write(n, ""); }, true, 0},
        {"OneHugeLineWithoutLineEnd",
         [hugeLine](const TempFolder& f, const std::string& n) {
             f.write(n, std::string(hugeLine, 'A'));
         },
         true, 1},
        {"NulBytes",
         [](const TempFolder& f, const std::string& n) {
             f.write(n, std::string("\0\0a\0\r\n\0\r\n", 9) + std::string(100, '\0'));
         },
         true, 3},
        {"OnlyCarriageReturns",
         [](const TempFolder& f, const std::string& n) { f.write(n, std::string(5000, '\r')); },
         true, 5000},
        {"AMillionLines",
         [](const TempFolder& f, const std::string& n) {
             std::string bytes;
             bytes.reserve(8'000'000);
             for (int i = 0; i < 1'000'000; ++i) {
                 bytes += ' ';
                 bytes += std::to_string(i % 100);
                 bytes += "\r\n";
             }
             f.write(n, bytes);
         },
         true, 1'000'000},
        {"AFolder",
         [](const TempFolder& f, const std::string& n) {
             QDir(f.path()).mkpath(QString::fromStdString(n) + QStringLiteral("/inside"));
         },
         false, 0, "is a folder, not a file"},
        {"ALinkToAFolder",
         [](const TempFolder& f, const std::string& n) {
             QDir(f.path()).mkdir(QStringLiteral("elsewhere"));
             QFile::link(f.pathOf("elsewhere"), f.pathOf(n));
         },
         false, 0, "is a folder, not a file"},
        {"ADanglingLink",
         [](const TempFolder& f, const std::string& n) {
             QFile::link(f.pathOf("gone.dat"), f.pathOf(n));
         },
         false, 0, "file not found", FileError::Kind::NotFound},
        // An ordinary opening of a FIFO waits for a writer for ever; /dev/zero never ends.
        {"AFifo",
         [](const TempFolder& f, const std::string& n) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(f.pathOf(n)).constData(), 0600), 0);
         },
         false, 0, "is not an ordinary file"},
        {"ALinkToAFifo",
         [](const TempFolder& f, const std::string& n) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(f.pathOf("pipe")).constData(), 0600), 0);
             QFile::link(f.pathOf("pipe"), f.pathOf(n));
         },
         false, 0, "is not an ordinary file"},
        {"ALinkToDevZero",
         [](const TempFolder& f, const std::string& n) {
             QFile::link(QStringLiteral("/dev/zero"), f.pathOf(n));
         },
         false, 0, "is not an ordinary file"},
        {"ASocket", [](const TempFolder& f, const std::string& n) { bindSocket(f.pathOf(n)); },
         false, 0, "is not an ordinary file"},
    };
}

// A test that waits on a FIFO for ever ends by the alarm instead of holding up the run.
class HangGuard {
protected:
    HangGuard() { ::alarm(120); }
    ~HangGuard() { ::alarm(0); }
};

class HostileFile : public testing::TestWithParam<Hostile>, private HangGuard {};

// The reader takes every one of them: a file gives its lines, streamed, in about the time
// reading them takes; anything else is refused by name at the opening.
TEST_P(HostileFile, TheReaderGivesItsLinesOrRefusesIt) {
    TempFolder folder;
    GetParam().lay(folder, "Armor.dat");
    LineReader reader;
    const FileStatus opened = reader.open(folder.pathOf("Armor.dat"));
    if (!GetParam().isAFile) {
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->fileName, "Armor.dat");
        EXPECT_EQ(opened->reason, GetParam().refusal);
        EXPECT_EQ(opened->kind, GetParam().refusedAs);
        EXPECT_TRUE(reader.atEnd());
        EXPECT_EQ(reader.readLine(), "");
        return;
    }
    ASSERT_FALSE(opened) << opened->text();
    QElapsedTimer clock;
    clock.start();
    std::size_t lines = 0;
    std::size_t longest = 0;
    while (!reader.atEnd()) {
        longest = std::max(longest, reader.readLine().size());
        ++lines;
    }
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_FALSE(reader.error());
    if (std::string(GetParam().name) == "OneHugeLineWithoutLineEnd") {
        EXPECT_EQ(longest, hundredMegabytes);
    }
    reader.readLine();
    ASSERT_TRUE(reader.error());
    EXPECT_EQ(reader.error()->kind, FileError::Kind::EndsEarly);
    const std::string where = lines == 0 ? "" : " line " + std::to_string(lines);
    EXPECT_EQ(reader.error()->text(),
              "Armor.dat" + where + ": the file ends after " + std::to_string(lines) + " lines");
}

// The data folder finds only ordinary files, and a save either refuses the name or writes
// an ordinary file, leaving what stood there otherwise alone.
TEST_P(HostileFile, TheDataFolderAndASaveTreatItSafely) {
    TempFolder folder;
    GetParam().lay(folder, "Level.dat");
    struct stat before {};
    ::lstat(QFile::encodeName(folder.pathOf("Level.dat")).constData(), &before);
    const DataFolder data(folder.path(), runBackups());
    if (GetParam().isAFile) {
        EXPECT_TRUE(data.isPresent("LEVEL.DAT"));
        return;
    }
    if (std::string(GetParam().name) != "ADanglingLink") { // see below
        EXPECT_FALSE(data.isPresent("LEVEL.DAT"));
    }
    LineWriter writer;
    const FileStatus opened = writer.open(data.pathOf("Level.dat"), runBackups());
    writer.writeLine(" 1");
    const FileStatus closed = writer.close();
    if (std::string(GetParam().name) == "ADanglingLink") {
        // No file is made through a dangling link: the save is refused, naming the link's
        // target, and the link stays as it was.
        ASSERT_TRUE(opened);
        EXPECT_NE(opened->reason.find("gone.dat"), std::string::npos) << opened->reason;
        EXPECT_TRUE(QFileInfo(folder.pathOf("Level.dat")).isSymLink());
        EXPECT_FALSE(folder.exists("gone.dat"));
        return;
    }
    ASSERT_TRUE(opened);
    ASSERT_TRUE(closed);
    EXPECT_EQ(opened->fileName, "Level.dat");
    EXPECT_EQ(opened->kind, FileError::Kind::NotOrdinaryFile);
    EXPECT_TRUE(opened->reason == "cannot be written: a folder has that name" ||
                opened->reason == "cannot be written: it is not an ordinary file" ||
                opened->reason.rfind(
                    "cannot be written: it is a link to a file outside the game folder", 0) == 0)
        << opened->reason;
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder.pathOf("Level.dat")).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, testing::ValuesIn(hostiles()),
                         [](const testing::TestParamInfo<Hostile>& info) {
                             return std::string(info.param.name);
                         });

TEST(HostileFolder, TwoSpellingsOfOneNameAreOneFile) {
    TempFolder folder;
    folder.write("Age.dat", " 18\r\n");
    folder.write("AGE.DAT", " 21\r\n");
    const DataFolder data(folder.path(), runBackups());
    EXPECT_TRUE(data.isPresent("age.dat"));
    // The spelling the program asks for wins; a save writes that one and leaves the other.
    LineReader reader;
    ASSERT_FALSE(reader.open(data.pathOf("Age.dat")));
    EXPECT_EQ(reader.readLine(), " 18");
    LineWriter writer;
    ASSERT_FALSE(writer.open(data.pathOf("Age.dat"), runBackups()));
    writer.writeLine(" 30");
    ASSERT_FALSE(writer.close());
    EXPECT_EQ(folder.read("Age.dat"), " 30\r\n");
    EXPECT_EQ(folder.read("AGE.DAT"), " 21\r\n");
    // Switching an option off removes every spelling, so the game sees it off.
    EXPECT_FALSE(data.remove("age.dat"));
    EXPECT_EQ(folder.entries(), QStringList());
}

// Every window that reads a data file, loaded over each hostile file in place of each of
// its files: it opens, says what is wrong where it matters, and takes no longer than reading
// its own lines requires.
struct WindowCase {
    std::string name;
    std::string file;
    std::function<std::unique_ptr<QWidget>(const DataFolder&)> make;
    bool emptyIsWrong; // an empty names file is an empty monster list
};

// A case prints as its name in the log.
void PrintTo(const WindowCase& window, std::ostream* out) {
    *out << window.name;
}

// One case for each file of each window that writes game files; the monster editor's two
// files are its names and its records.
std::vector<WindowCase> windowCases() {
    std::vector<WindowCase> cases;
    for (const EditorWindow& window : savingWindows())
        for (const auto& [file, bytes] : window.files) {
            std::string name = window.name;
            if (window.files.size() > 1)
                name += file == window.files.front().first ? "Names" : "Records";
            cases.push_back({name, file, window.open, file != "Monster Names.dat"});
        }
    return cases;
}

class HostileWindowLoad : public testing::TestWithParam<std::tuple<WindowCase, Hostile>>,
                          private HangGuard,
                          protected MessageRecorder {};

TEST_P(HostileWindowLoad, OpensFastAndSaysWhatIsWrong) {
    const auto& [window, hostile] = GetParam();
    TempFolder folder;
    // The monster editor's other file is a sound one.
    if (window.file == "Monster Names.dat")
        folder.write("New Monster.dat", crlfLines({"Orc", " 1", " 2", " 3"}));
    if (window.file == "New Monster.dat")
        folder.write("Monster Names.dat", crlfLines({"Orc"}));
    hostile.lay(folder, window.file);

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QWidget> form = window.make(DataFolder(folder.path(), runBackups()));
    form->show();
    const qint64 took = clock.elapsed();
    // A guard against a load that hangs or crawls; the sanitizer build on a busy machine needs
    // 25 s for the monster editor to list a million names.
    EXPECT_LT(took, 60000) << "the load took " << took << " ms";

    const bool broken = !hostile.isAFile || (hostile.lines == 0 && window.emptyIsWrong);
    if (broken) {
        ASSERT_FALSE(messages.isEmpty()) << "nothing was said about " << window.file;
        EXPECT_TRUE(messages.join(QLatin1Char('\n')).contains(QString::fromStdString(window.file)))
            << messages.join(QLatin1Char('\n')).toStdString();
    }
    // Whatever stood there is still there as it was.
    if (!hostile.isAFile) {
        EXPECT_FALSE(QFileInfo(folder.pathOf(window.file)).isFile());
    }
}

// A window shows a line in a text box; 4 MB is plenty to show a load that does more than
// read, and keeps the sanitizer run short.
INSTANTIATE_TEST_SUITE_P(Windows, HostileWindowLoad,
                         testing::Combine(testing::ValuesIn(windowCases()),
                                          testing::ValuesIn(hostiles(4u << 20))),
                         [](const testing::TestParamInfo<std::tuple<WindowCase, Hostile>>& info) {
                             return std::get<0>(info.param).name + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
