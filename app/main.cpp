#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Qov Organizer"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Qov Organizer"));
    window.show();
    return app.exec();
}
