// The baseline of the start-up benchmark: a Qt window program that does nothing.
#include "app/FirstShowProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    FirstShowProbe::installOn(window);
    window.show();
    return app.exec();
}
