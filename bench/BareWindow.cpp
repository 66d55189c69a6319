// The baselines of the start-up benchmark: a Qt window program that does nothing, and with
// "--with-text" one that shows a single line of text, which is what every window showing text
// pays at least (the font system's start). Built with the probe that reports the first paint.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool withText = QCoreApplication::arguments().contains(QStringLiteral("--with-text"));
    QWidget plain;
    QLabel text(QStringLiteral("Qov Organizer"));
    QWidget& window = withText ? static_cast<QWidget&>(text) : plain;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.show();
    return app.exec();
}
