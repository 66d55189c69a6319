#pragma once

#include "platform/FileReplacement.h"
#include "platform/Settings.h"

#include <QHash>

namespace testsupport {

// Options held in memory; save() fails as a full disk would unless saveSucceeds.
class FakeSettings : public platform::Settings
{
public:
    QString value(const QString& name) const override { return values.value(name); }
    void setValue(const QString& name, const QString& value) override { values.insert(name, value); }
    void save() override
    {
        if (!saveSucceeds)
            throw platform::FileWriteError(QStringLiteral("memory"), QStringLiteral("No space left on device"));
    }

    QHash<QString, QString> values;
    bool saveSucceeds = true;
};

} // namespace testsupport
