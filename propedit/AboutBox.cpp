/*
 * Builds and shows the About box, with the application's name and version, the game folder and its
 * backups folder in native separators, and a History button, so the caller learns from the answer
 * whether to open the history window.
 */
#include "AboutBox.h"

#include "Messages.h"

#include "store/Backups.h"
#include "store/DataFolder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

bool showAbout(QWidget* parent, const DataFolder& folder) {
    const QString gameFolder = QDir::toNativeSeparators(QDir(folder.folder()).absolutePath());
    // Where the backups of this game folder's files are kept, as the data folder's Backups names
    // it.
    const QString backups = QDir::toNativeSeparators(folder.backups().folderOf(folder.folder()));
    const QString text = QStringLiteral("%1 %2\n\n"
                                        "Game folder:\n%3\n\n"
                                        "Backups of this folder's files:\n%4\n"
                                        "(History... or Ctrl+H in the main window shows "
                                        "them)\n\n"
                                        "Licence: MIT")
                             .arg(QApplication::applicationName(), QStringLiteral(KELVARN_VERSION),
                                  gameFolder, backups);
    QMessageBox box(QMessageBox::Information,
                    QStringLiteral("About %1").arg(QApplication::applicationName()), text,
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    // The text can be selected with the mouse, so the paths can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The box's picture is its information sign.
    if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
        icon->setAccessibleName(QStringLiteral("Information"));
    QPushButton* history = box.addButton(QStringLiteral("&History..."), QMessageBox::ActionRole);
    history->setObjectName(QStringLiteral("cmdHistory"));
    // Enter and Escape close the box, as they did before it had a second button.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    askOperator(box);
    // True only when History closed the box; Ok, Enter and Escape all give false.
    return box.clickedButton() == history;
}
