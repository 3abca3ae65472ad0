#include "ChangeGuard.h"

#include "Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

void ChangeGuard::remember(const QStringList& paths) {
    m_files.clear();
    for (const QString& path : paths)
        m_files.emplace_back(path, FileFingerprint::of(path));
}

QStringList ChangeGuard::changedFiles() const {
    QStringList changed;
    for (const auto& [path, print] : m_files)
        if (FileFingerprint::of(path) != print)
            changed << path;
    return changed;
}

bool ChangeGuard::mayOverwrite(QWidget* parent) const {
    const QStringList changed = changedFiles();
    return changed.isEmpty() || askOverwriteChanged(parent, changed);
}

void ChangeGuard::saved() {
    for (auto& [path, print] : m_files)
        print = FileFingerprint::of(path);
}

bool askOverwriteChanged(QWidget* parent, const QStringList& paths) {
    QStringList quoted;
    for (const QString& path : paths)
        quoted << QLatin1Char('"') + path + QLatin1Char('"');
    const QString what = quoted.join(QStringLiteral(" and "));
    const QString text =
        paths.size() == 1
            ? QStringLiteral("%1 was changed by another program after this window read it.\n"
                             "Overwrite it with this window's values?")
                  .arg(what)
            : QStringLiteral("%1 were changed by another program after this window read them.\n"
                             "Overwrite them with this window's values?")
                  .arg(what);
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
