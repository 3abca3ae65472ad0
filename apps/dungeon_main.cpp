#include "dungeon/TfrmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The application name is what the system shows for the program. No display name is
    // set: Qt would append it to every window title, and the window's caption must read
    // exactly as the window sets it.
    QApplication::setApplicationName(TfrmMain::applicationTitle());
    QApplication::setDesktopFileName(QStringLiteral("kelvarn-dungeon-editor"));
    TfrmMain window;
    window.showMaximized();
    return app.exec();
}
