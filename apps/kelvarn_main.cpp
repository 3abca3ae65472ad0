#include "propedit/frmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    frmMain window(DataFolder::ofProgram());
    window.formLoad();
    window.show();
    return app.exec();
}
