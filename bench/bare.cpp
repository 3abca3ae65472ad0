// The yardstick of the start-up benchmark: a Qt Widgets program that shows one window and
// does nothing else. With --text the window shows one line of text, which loads the font
// stack (fontconfig, FreeType, HarfBuzz) that an empty window never needs, so any program
// with text is measured against it. With --maximized it shows the window maximised, as the
// dungeon editor does: the window's backing store grows with its area.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(543, 425);
    if (QCoreApplication::arguments().contains(QStringLiteral("--text")))
        (new QLabel(QStringLiteral("Kelvarn"), &window))->move(32, 48);
    if (QCoreApplication::arguments().contains(QStringLiteral("--maximized")))
        window.showMaximized();
    else
        window.show();
    return app.exec();
}
