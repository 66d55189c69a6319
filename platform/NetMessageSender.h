#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {

class Prompts;

// Delivers a popup message to a computer of the local network.
class NetMessageSender
{
public:
    virtual ~NetMessageSender() = default;
    // Does not wait for the delivery; a failure is reported when it is known.
    virtual void send(const QString& computer, const QString& text) = 0;
};

// Delivers through smbclient's message mode, started with an argument list (never a shell) and
// the text on its standard input. A delivery that fails is told in a message box with what
// smbclient reported, since the user otherwise takes the message for delivered.
class SmbclientMessageSender : public QObject, public NetMessageSender
{
    Q_OBJECT
public:
    explicit SmbclientMessageSender(Prompts& prompts, QString program = QStringLiteral("smbclient"),
                                    QObject* parent = nullptr);

    static QStringList arguments(const QString& computer);
    void send(const QString& computer, const QString& text) override;

private:
    void reportFailure(const QString& computer, const QString& reason);
    void reportMissingProgram();

    Prompts& m_prompts;
    QString m_program;
};

} // namespace platform
