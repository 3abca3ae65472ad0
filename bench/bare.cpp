// The yardstick of the start-up benchmark: a Qt Widgets program that shows one empty window
// and does nothing else. With --maximized it shows the window maximised, as the dungeon
// editor does: the window's backing store grows with its area, so a maximised program is
// measured against a maximised yardstick. With --text it shows one line of text as well, which
// loads the font stack (fontconfig, FreeType, HarfBuzz) that an empty window never needs:
// the share of a program's start-up that any window with text pays.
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
