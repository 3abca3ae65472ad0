#include "ChangeGuard.h"

#include "Messages.h"
#include "store/DataFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

QString ChangeGuard::spellingOf(const QString& path) {
    const QFileInfo info(path);
    return DataFolder(info.absolutePath()).pathOf(QFile::encodeName(info.fileName()).toStdString());
}

void ChangeGuard::remember(const QStringList& paths) {
    m_files.clear();
    for (const QString& path : paths)
        m_files.emplace_back(path, FileFingerprint::of(spellingOf(path)));
}

QStringList ChangeGuard::changedFiles() const {
    QStringList changed;
    for (const auto& [path, print] : m_files)
        if (FileFingerprint::of(spellingOf(path)) != print)
            changed << path;
    return changed;
}

bool ChangeGuard::mayOverwrite(QWidget* parent) const {
    const QStringList changed = changedFiles();
    if (changed.isEmpty())
        return true;
    QHash<QString, QString> links;
    for (const auto& [path, print] : m_files) {
        const QByteArray now = FileFingerprint::of(spellingOf(path)).linkText;
        if (changed.contains(path) && !now.isEmpty() && now != print.linkText)
            links.insert(path, QFile::decodeName(now));
    }
    return askOverwriteChanged(parent, changed, links);
}

void ChangeGuard::saved() {
    for (auto& [path, print] : m_files)
        print = FileFingerprint::of(spellingOf(path));
}

bool askOverwriteChanged(QWidget* parent, const QStringList& paths,
                         const QHash<QString, QString>& links) {
    QStringList quoted;
    for (const QString& path : paths)
        quoted << QLatin1Char('"') + path + QLatin1Char('"');
    const QString what = quoted.join(QStringLiteral(" and "));
    QString text = paths.size() == 1
                       ? QStringLiteral("%1 was changed by another program after this window "
                                        "read it.")
                             .arg(what)
                       : QStringLiteral("%1 were changed by another program after this window "
                                        "read them.")
                             .arg(what);
    // A link put in a file's place may aim the save at a file elsewhere: the operator sees where.
    for (const QString& path : paths)
        if (links.contains(path))
            text += QStringLiteral("\n\"%1\" is now a symbolic link to \"%2\".")
                        .arg(path, links.value(path));
    text += paths.size() == 1 ? QStringLiteral("\nOverwrite it with this window's values?")
                              : QStringLiteral("\nOverwrite them with this window's values?");
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text,
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("ChangedFileQuestion"));
    QPushButton* overwrite = box.addButton(QStringLiteral("&Overwrite"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    askOperator(box);
    return box.clickedButton() == overwrite;
}
