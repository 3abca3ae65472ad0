/*
 * Tests the guard that runs before a game folder is opened. confirmGameFolder is checked with a
 * folder that does not look like a game folder: it must ask in a real box that names the folder
 * and defaults to Quit, and it may hand over to a folder chooser. lockGameFolder is checked for a
 * lock file per folder in a runtime folder, for the question a second holder gets, and for taking
 * over a lock whose process has ended. Answers scripts the boxes and records what each one showed.
 * The SecondInstance fixture points the runtime folder at a temporary folder for the length of
 * each test.
 */
#include "apps/GameFolderGuard.h"
#include "propedit/Messages.h"
#include "store/FolderPath.h"
#include "tests/support/OperatorStandIn.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

// Questions are answered in their real boxes from a list, in turn; what each box said and
// its default button are kept.
class Answers final {
public:
    // m_answerer is declared after defaults, m_answers and m_next, so everything its lambda
    // touches is built before it. The lambda captures this, so it relies on the Answers object
    // staying where it was made.
    explicit Answers(std::vector<QString> answers)
        : m_answers(std::move(answers)), m_answerer([this](QDialog& box) {
              auto* message = qobject_cast<QMessageBox*>(&box);
              // An empty text is recorded when the box is not a QMessageBox or has no default
              // button, so such a box fails the test's comparison with Quit.
              defaults << (message && message->defaultButton() ? message->defaultButton()->text()
                                                               : QString());
              // Once the list runs out, an empty answer is pressed instead of reading past the
              // end. The test then catches the extra box through the count of texts.
              const QString answer = m_next < m_answers.size() ? m_answers[m_next++] : QString();
              QuestionAnswerer::pressing(answer)(box);
          }) {}

    // What each box said, in the order the boxes appeared, as kept by the QuestionAnswerer.
    const QStringList& texts() const { return m_answerer.texts; }
    QStringList defaults;

private:
    std::vector<QString> m_answers;
    std::size_t m_next = 0;
    QuestionAnswerer m_answerer;
};

// The folder that confirmGameFolder is expected to return: the one named, the one the chooser
// gave, or none.
enum class Gives { Named, Chosen, Nothing };

// One row of the table: the files made in the named folder, the answers to the boxes in turn, the
// chooser's replies, and the expected result.
struct FolderCase {
    const char* name;
    std::vector<std::string> files; // in the named folder
    std::vector<QString> answers;
    std::vector<bool> chooserGivesGame; // one entry a time the chooser opens: a game or Cancel
    Gives gives;
};

// gtest prints a failing parameter with this, so the case shows by its name.
void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

// The button texts include their & mnemonics; pressing a button and comparing defaults both match
// these strings exactly.
const QString openAnyway = QStringLiteral("&Open Anyway");
const QString chooseAnother = QStringLiteral("&Choose Another…");
const QString quit = QStringLiteral("&Quit");

// A case with no answers expects no box at all. Game file names match whatever their case
// ("armor.DAT"), a flag file alone is enough, and files that are not the game's still lead to the
// question.
const FolderCase folderCases[] = {
    {"OneGameFileWhateverItsCase", {"armor.DAT"}, {}, {}, Gives::Named},
    {"AFlagFileAlone", {"Auto.On"}, {}, {}, Gives::Named},
    {"EmptyOpenedAnyway", {}, {openAnyway}, {}, Gives::Named},
    {"OtherFilesOnlyQuit", {"notes.txt", "Armor.bak"}, {quit}, {}, Gives::Nothing},
    {"EmptyAnotherChosen", {}, {chooseAnother}, {true}, Gives::Chosen},
    {"ChooserCancelledAsksAgain", {}, {chooseAnother, quit}, {false}, Gives::Nothing},
};

class WrongFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(WrongFolder, IsNamedInAQuestion) {
    const FolderCase& c = GetParam();
    TempFolder named;
    for (const std::string& file : c.files)
        named.write(file, "");
    // This folder holds a game file, so when the chooser returns it, it is taken without another
    // question.
    TempFolder other;
    other.write("Level.dat", "");
    Answers answers(c.answers);
    std::size_t choosings = 0;
    const std::optional<QString> folder =
        confirmGameFolder(named.path(), [&]() -> std::optional<QString> {
            const bool game =
                choosings < c.chooserGivesGame.size() && c.chooserGivesGame[choosings];
            ++choosings;
            return game ? std::optional(other.path()) : std::nullopt;
        });

    // One box is expected per scripted answer. For example, ChooserCancelledAsksAgain gives two
    // boxes around one cancelled chooser.
    EXPECT_EQ(static_cast<std::size_t>(answers.texts().size()), c.answers.size());
    for (const QString& text : answers.texts())
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(named.path())));
    for (const QString& safe : answers.defaults)
        EXPECT_EQ(safe, quit);
    // The chooser is opened exactly once per listed reply, no more and no fewer.
    EXPECT_EQ(choosings, c.chooserGivesGame.size());
    switch (c.gives) {
    case Gives::Named:
        EXPECT_EQ(folder, named.path());
        break;
    case Gives::Chosen:
        EXPECT_EQ(folder, other.path());
        break;
    case Gives::Nothing:
        EXPECT_EQ(folder, std::nullopt);
        break;
    }
    // Asking writes nothing.
    EXPECT_EQ(named.entries().size(), c.files.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongFolder, ::testing::ValuesIn(folderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's own folder opens without a question, whatever it holds.
TEST(WrongFolderQuestion, TheProgramsOwnFolderOpensQuietly) {
    // The program's folder is first shown to hold no game files, so it is the folder's being the
    // program's own that spares the question, not what is in it.
    const FolderCheck own = programFolder();
    ASSERT_TRUE(own.usable());
    ASSERT_FALSE(holdsGameFiles(own.folder));
    // An empty script is installed so that any box that does appear is recorded, and then fails
    // the emptiness check.
    Answers answers({});
    EXPECT_EQ(confirmGameFolder(own.folder, [] { return std::optional<QString>(); }), own.folder);
    EXPECT_TRUE(answers.texts().isEmpty());
}

// The real box: Return gives its default, Quit; the button opens anyway.
TEST(WrongFolderQuestion, TheBoxDefaultsToQuit) {
    TempFolder empty;
    {
        // The inner scope ends this answerer before the next one is installed, so each call is
        // answered by its own answerer. Return presses whichever button is the default.
        QuestionAnswerer answerer([](QDialog& box) { QTest::keyClick(&box, Qt::Key_Return); });
        EXPECT_EQ(confirmGameFolder(empty.path(), [] { return std::optional<QString>(); }),
                  std::nullopt);
        ASSERT_EQ(answerer.texts.size(), 1);
        EXPECT_TRUE(answerer.texts[0].contains(QStringLiteral("holds none of the game's files")));
    }
    QuestionAnswerer answerer(QuestionAnswerer::pressing(openAnyway));
    EXPECT_EQ(confirmGameFolder(empty.path(), [] { return std::optional<QString>(); }),
              empty.path());
}

// The lock lies in a runtime folder of the test's own.
class SecondInstance : public ::testing::Test {
protected:
    SecondInstance() : m_previous(qgetenv("XDG_RUNTIME_DIR")) {
        // The runtime folder is made owner-only before it is used, as a runtime folder is expected
        // to be.
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // The folder holds a game file, so no wrong-folder question is mixed into the lock tests.
        game.write("Level.dat", "");
    }
    // Restores the environment, so later tests do not put their locks in a folder that has since
    // been deleted.
    ~SecondInstance() override { qputenv("XDG_RUNTIME_DIR", m_previous); }

    TempFolder runtime;
    TempFolder game;

private:
    QByteArray m_previous;
};

TEST_F(SecondInstance, TheFirstTakesTheLockQuietly) {
    Answers answers({});
    const FolderLock first = lockGameFolder(game.path());
    EXPECT_TRUE(first.goOn);
    ASSERT_TRUE(first.lock);
    EXPECT_TRUE(first.lock->isLocked());
    // The lock file lies in the runtime folder, not in the game folder, whose listing must stay as
    // it was.
    EXPECT_TRUE(lockFileOf(game.path()).startsWith(runtime.path() + QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo::exists(lockFileOf(game.path())));
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(game.entries(), QStringList{QStringLiteral("Level.dat")});
}

TEST_F(SecondInstance, IsToldWhoHoldsTheFolderAndMayGoOnOrQuit) {
    const FolderLock first = lockGameFolder(game.path());
    ASSERT_TRUE(first.lock);
    // Both answers are tried against the one lock still held by first, so each pass is asked
    // exactly once.
    for (const QString& answer : {openAnyway, quit}) {
        SCOPED_TRACE(answer.toStdString());
        Answers answers({answer});
        // The same folder by another name is the same folder.
        const FolderLock second = lockGameFolder(game.path() + QStringLiteral("/."));
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(answers.defaults, QStringList{quit});
        const QString& text = answers.texts()[0];
        // The holder named in the text is this same process, which took the first lock.
        EXPECT_TRUE(text.contains(QString::number(QCoreApplication::applicationPid())));
        EXPECT_TRUE(text.contains(QStringLiteral("overwrite one another's edits")));
        EXPECT_EQ(second.goOn, answer == openAnyway);
        // Even Open Anyway gives no lock; it only lets the caller go on.
        EXPECT_FALSE(second.lock);
    }
    // Neither of the later calls took the first lock away.
    EXPECT_TRUE(first.lock->isLocked());
}

TEST_F(SecondInstance, ALockOfAProcessThatIsGoneIsTakenOver) {
    QProcess gone;
    // Running a program that exits at once gives a process ID that no longer names a running
    // process.
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted(10000));
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(10000));
    const QString path = lockFileOf(game.path());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The file is written in the lines that QLockFile writes (ID, program name, host name). With
    // this host's name and an ended process, the lock counts as stale and is taken over without a
    // box.
    stale.write(QByteArray::number(pid) + "\nKelvarn\n" + QSysInfo::machineHostName().toUtf8() +
                "\n");
    stale.close();

    Answers answers({});
    const FolderLock lock = lockGameFolder(game.path());
    EXPECT_TRUE(answers.texts().isEmpty());
    ASSERT_TRUE(lock.lock);
    EXPECT_TRUE(lock.lock->isLocked());
}

} // namespace
