#pragma once

#include <QString>

namespace platform {

// Hands a web or "MailTo:" link to whatever the desktop opens such links with.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    // Reports nothing when nothing can open the link.
    virtual void open(const QString& link) = 0;
};

// The desktop's own opener; never a shell, so no character of a link is a command.
class DesktopLinkOpener : public LinkOpener
{
public:
    void open(const QString& link) override;
};

} // namespace platform
