/*
 * Builds the program's icon from the picture compiled in.
 */
#include "ProgramIcon.h"

#include <QIcon>
#include <QPixmap>

namespace {
#include "Kelvarn.xpm"
} // namespace

QIcon programIcon() {
    return QIcon(QPixmap(Kelvarn));
}
