// The yardstick of kelvarn-data's start-up: a Qt Core program that prints one line and ends.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::puts("Kelvarn");
    return 0;
}
