/*
 * Sends a network popup by starting smbclient in message mode and writing the text to its standard
 * input; send returns without waiting. send first checks that the program can be found, then
 * starts a QProcess that the sender owns. That process's errorOccurred and finished handlers turn
 * a failed start, a crash or a nonzero exit into an error box through Prompts. smbclient's own
 * request for the text is filtered out of the output shown.
 */
#include "platform/NetMessageSender.h"

#include "platform/Prompts.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

// smbclient asks for the text on its output; that line is no part of a failure.
QString reportedOutput(const QByteArray& output)
{
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(output).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Blank lines are dropped too, so output holding only smbclient's prompt yields an empty
        // string and the caller's own wording is used.
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1String("Type your message")))
            lines << trimmed;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

SmbclientMessageSender::SmbclientMessageSender(Prompts& prompts, QString program, QObject* parent)
    : QObject(parent), m_prompts(prompts), m_program(std::move(program))
{
}

QStringList SmbclientMessageSender::arguments(const QString& computer)
{
    return {QStringLiteral("-M"), computer};
}

void SmbclientMessageSender::send(const QString& computer, const QString& text)
{
    // A name with a slash is a path and is checked as such; a bare name such as "smbclient" is
    // looked up on PATH.
    const bool found = m_program.contains(QLatin1Char('/')) ? QFileInfo(m_program).isExecutable()
                                                            : !QStandardPaths::findExecutable(m_program).isEmpty();
    if (!found) {
        reportMissingProgram();
        return;
    }
    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // Only a failed start is reported here; the finished handler reports a crash.
        if (error != QProcess::FailedToStart)
            return;
        // deleteLater, since the process is still emitting the signal that called this handler.
        process->deleteLater();
        reportMissingProgram();
    });
    // computer is captured by value because the handler runs after send has returned.
    connect(process, &QProcess::finished, this, [this, process, computer](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        // With merged channels, this holds smbclient's error output as well as its normal output.
        const QString output = reportedOutput(process->readAll());
        if (status != QProcess::NormalExit)
            reportFailure(computer, output.isEmpty() ? QStringLiteral("smbclient stopped unexpectedly.") : output);
        else if (code != 0)
            reportFailure(computer,
                          output.isEmpty() ? QStringLiteral("smbclient ended with status %1.").arg(code) : output);
    });
    process->start(m_program, arguments(computer));
    // start opens the process for writing, so the text is queued; closing the write channel gives
    // smbclient the end of its input, which ends the message.
    process->write(text.toUtf8());
    process->closeWriteChannel();
}

void SmbclientMessageSender::reportFailure(const QString& computer, const QString& reason)
{
    m_prompts.messageBox(QStringLiteral("The message to %1 was not delivered.\n\n%2").arg(computer, reason),
                         QStringLiteral("Error"), Prompts::Icon::Error);
}

void SmbclientMessageSender::reportMissingProgram()
{
    m_prompts.messageBox(QStringLiteral("The message can't be sent: smbclient is not installed.\n\n"
                                        "Install the \"smbclient\" package to send network messages."),
                         QStringLiteral("Error"), Prompts::Icon::Error);
}

} // namespace platform
