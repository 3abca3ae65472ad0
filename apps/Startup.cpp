#include "Startup.h"

#include "store/FolderPath.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QString lastFolderKey = QStringLiteral("LastFolder");

void tellOnStandardError(const QString& problem) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 problem.toLocal8Bit().constData());
    std::fflush(stderr);
}

StartFolder refuse(const QString& problem) {
    tellOnStandardError(problem);
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), problem);
    return {QString(), badStartStatus};
}

StartFolder use(const FolderCheck& check) {
    if (!check.usable())
        return refuse(check.problem);
    return {check.folder, 0};
}

StartFolder ask() {
    QSettings remembered(rememberedFoldersFile(), QSettings::IniFormat);
    return chooseFolder(remembered);
}

QStringList argumentTexts(int argc, char* argv[]) {
    QStringList texts;
    for (int i = 0; i < argc; ++i)
        texts << QFile::decodeName(QByteArray(argv[i]));
    return texts;
}

// The bytes of the argument read as this text: a folder's name is used as the system gave
// it, since not every name decodes to text and back unchanged.
QByteArray argumentBytes(const QString& text, int argc, char* argv[]) {
    for (int i = argc - 1; i >= 1; --i)
        if (QFile::decodeName(QByteArray(argv[i])) == text)
            return QByteArray(argv[i]);
    return QFile::encodeName(text);
}

} // namespace

QString rememberedFoldersFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kelvarn/folders.conf");
}

bool isInstallFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    for (const QString& installFolder :
         {QStringLiteral(KELVARN_INSTALL_BINDIR), QStringLiteral(KELVARN_PACKAGE_BINDIR)}) {
        const QString installed = QFileInfo(installFolder).canonicalFilePath();
        if (!installed.isEmpty() && installed == canonical)
            return true;
    }
    return false;
}

StartFolder chooseFolder(QSettings& remembered) {
    QString start = remembered.value(lastFolderKey).toString();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    // The toolkit's folder chooser saves its own state (QtProject.conf) into the user's
    // configuration folder when it closes, even on Cancel; that goes to a scratch folder,
    // removed at once, so the only file a run leaves there is the folder it remembers.
    const QTemporaryDir scratch;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, scratch.path());
    const QString chosen = QFileDialog::getExistingDirectory(
        nullptr, QCoreApplication::translate("Startup", "Choose the game folder"), start);
    if (chosen.isEmpty())
        return {};
    const FolderCheck check = checkFolder(QFile::encodeName(chosen));
    if (!check.usable())
        return refuse(check.problem);
    remembered.setValue(lastFolderKey, check.folder);
    remembered.sync();
    return {check.folder, 0};
}

namespace {

// What the command line asks for, decided without a display.
struct StartPlan final {
    enum Kind { Help, Version, Refuse, Ask, Use } kind;
    QString problem{};
    FolderCheck folder{};
};

void addStartOptions(QCommandLineParser& parser, const ProgramStart& program) {
    parser.setApplicationDescription(program.description);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("choose-folder"),
        QStringLiteral("Ask for the folder with the folder chooser, starting in the one "
                       "chosen last time.")));
    parser.addPositionalArgument(program.folderSyntax, program.folderHelp,
                                 QStringLiteral("[%1]").arg(program.folderSyntax));
}

StartPlan planStart(QCommandLineParser& parser, const ProgramStart& program, int argc,
                    char* argv[]) {
    if (!parser.parse(argumentTexts(argc, argv)))
        return {StartPlan::Refuse, parser.errorText()};
    if (parser.isSet(QStringLiteral("help")))
        return {StartPlan::Help};
    if (parser.isSet(QStringLiteral("version")))
        return {StartPlan::Version};
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return {StartPlan::Refuse,
                QStringLiteral("only one folder can be given, not %1").arg(folders.size())};
    if (parser.isSet(QStringLiteral("choose-folder"))) {
        if (!folders.isEmpty())
            return {StartPlan::Refuse,
                    QStringLiteral("--choose-folder asks for the folder; do not name one too")};
        return {StartPlan::Ask};
    }
    if (!folders.isEmpty())
        return {StartPlan::Use, {}, checkFolder(argumentBytes(folders.first(), argc, argv))};
    if (program.byDefault == DefaultFolder::CurrentFolder)
        return {StartPlan::Use, {}, currentFolder()};
    const FolderCheck own = programFolder();
    if (own.usable() && isInstallFolder(own.folder))
        return {StartPlan::Ask};
    return {StartPlan::Use, {}, own};
}

// True when the toolkit may find a display: one is named in the environment, or the
// platform is chosen (the offscreen one needs none).
bool displayNamed(int argc, char* argv[]) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "-display") == 0)
            return true;
    return false;
}

} // namespace

std::optional<int> answerBeforeDisplay(const ProgramStart& program, int argc, char* argv[]) {
    // Qt Core alone reads the command line; the help text names the program from it.
    int coreArgc = argc;
    const QCoreApplication core(coreArgc, argv);
    QCommandLineParser parser;
    addStartOptions(parser, program);
    const StartPlan plan = planStart(parser, program, argc, argv);
    if (plan.kind == StartPlan::Help) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (plan.kind == StartPlan::Version) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    // With a display the toolkit takes its own options first and the message box shows
    // what is wrong; without one, standard error is the only place to tell it.
    if (displayNamed(argc, argv))
        return std::nullopt;
    QString problem;
    if (plan.kind == StartPlan::Refuse)
        problem = plan.problem;
    else if (plan.kind == StartPlan::Ask)
        problem = QStringLiteral("the folder chooser needs a display; name the game folder "
                                 "on the command line");
    else if (!plan.folder.usable())
        problem = plan.folder.problem;
    else
        problem = QStringLiteral("no display to show the window on (DISPLAY is not set); "
                                 "kelvarn-data works with the game's data from a shell");
    tellOnStandardError(problem);
    return badStartStatus;
}

StartFolder findStartFolder(const ProgramStart& program, int argc, char* argv[]) {
    QCommandLineParser parser;
    addStartOptions(parser, program);
    const StartPlan plan = planStart(parser, program, argc, argv);
    switch (plan.kind) {
    case StartPlan::Help:
        parser.showHelp(0);
    case StartPlan::Version:
        parser.showVersion();
    case StartPlan::Refuse:
        return refuse(plan.problem);
    case StartPlan::Ask:
        return ask();
    case StartPlan::Use:
        break;
    }
    return use(plan.folder);
}
