#pragma once

#include "store/Backups.h"

#include <QDateTime>

// The backups of the test program's run, as a program's main() keeps one for its whole run.
// They go to the state folder the test support gives XDG_STATE_HOME, never the user's.
inline Backups& runBackups() {
    static Backups run(QDateTime::currentDateTimeUtc());
    return run;
}
