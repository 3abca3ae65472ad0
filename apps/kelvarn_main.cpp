#include "propedit/Look.h"
#include "propedit/frmMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // No display name: Qt would append it to every window caption, and the captions are the
    // game's own ("Kelvarn Editor"). Message boxes take the application name instead.
    QApplication::setApplicationName(QStringLiteral("Kelvarn"));
    useClassicLook();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/propedit/Kelvarn.xpm")));
    frmMain window(DataFolder::ofProgram());
    window.formLoad();
    window.show();
    return app.exec();
}
