#pragma once

#include "platform/LinkOpener.h"

#include <QStringList>

namespace testsupport {

// Records the links it is asked to open, in order, and opens none.
struct RecordingLinks : platform::LinkOpener
{
    QStringList opened;
    void open(const QString& link) override { opened << link; }
};

} // namespace testsupport
