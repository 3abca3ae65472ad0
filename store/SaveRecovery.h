#pragma once

#include <QString>
#include <QStringList>

class Backups;

// Resolves a save of the game folder that was cut off. A file is put back only while it is
// exactly what that save left: its new bytes where the files that belong together are not
// all new, or bytes partly written in place. What it holds then is kept in this user's
// backups first. A file changed or deleted since by anyone is left as it is and named; so
// are, with it, the other files of that save. No game file is ever made. The save's
// leftover files are removed; so are the temporary files of saves cut off before they
// needed a note. A save still going on in another copy of the program is left alone. Gives
// what was done in words for the operator, empty when there was nothing to do.
QString recoverUnfinishedSaves(const QString& gameFolder, Backups& backups);

// The two halves of that, for a program that shows its window between them, and their one
// message: what the note of a cut-off save said undone (one open when there is no note),
// and the files of saves cut off before they needed a note removed (which may wait for a
// listing of a crowded folder), each in words for the operator.
QStringList recoverFromNote(const QString& gameFolder, Backups& backups);
QStringList removeFilesOfCutOffSaves(const QString& gameFolder);
QString cutOffSavesMessage(const QString& gameFolder, const QStringList& done);
