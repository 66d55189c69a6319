#pragma once

#include <QString>
#include <optional>

namespace platform {

// Hands a web or "MailTo:" link to whatever the desktop opens such links with.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    // Raises OrganizerError, saying why, when the link is not opened.
    virtual void open(const QString& link) = 0;
};

// The desktop's own opener; never a shell, so no character of a link is a command.
class DesktopLinkOpener : public LinkOpener
{
public:
    void open(const QString& link) override;

    // Why a link is not handed over: only web pages and mail links leave the program (a
    // "javascript:" or "file:" link could run or open anything), and a web link must name a site.
    static std::optional<QString> refusal(const QString& link);
};

} // namespace platform
