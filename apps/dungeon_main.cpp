#include "dungeon/TfrmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TfrmMain window;
    window.showMaximized();
    return app.exec();
}
