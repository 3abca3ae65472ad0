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

StartFolder refuse(const QString& problem) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 problem.toLocal8Bit().constData());
    std::fflush(stderr);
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

StartFolder findStartFolder(const ProgramStart& program, int argc, char* argv[]) {
    QCommandLineParser parser;
    parser.setApplicationDescription(program.description);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption chooseOption(
        QStringLiteral("choose-folder"),
        QStringLiteral("Ask for the folder with the folder chooser, starting in the one "
                       "chosen last time."));
    parser.addOption(chooseOption);
    parser.addPositionalArgument(program.folderSyntax, program.folderHelp,
                                 QStringLiteral("[%1]").arg(program.folderSyntax));

    if (!parser.parse(argumentTexts(argc, argv)))
        return refuse(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return refuse(QStringLiteral("only one folder can be given, not %1").arg(folders.size()));
    if (parser.isSet(chooseOption)) {
        if (!folders.isEmpty())
            return refuse(
                QStringLiteral("--choose-folder asks for the folder; do not name one too"));
        return ask();
    }
    if (!folders.isEmpty())
        return use(checkFolder(argumentBytes(folders.first(), argc, argv)));
    if (program.byDefault == DefaultFolder::CurrentFolder)
        return use(currentFolder());
    const FolderCheck own = programFolder();
    if (own.usable() && isInstallFolder(own.folder))
        return ask();
    return use(own);
}
