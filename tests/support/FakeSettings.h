#pragma once

#include "platform/Settings.h"

#include <QHash>

namespace testsupport {

// Options held in memory; save() answers what saveSucceeds says.
class FakeSettings : public platform::Settings
{
public:
    QString value(const QString& name) const override { return values.value(name); }
    void setValue(const QString& name, const QString& value) override { values.insert(name, value); }
    bool save() override { return saveSucceeds; }
    QString location() const override { return QStringLiteral("memory"); }

    QHash<QString, QString> values;
    bool saveSucceeds = true;
};

} // namespace testsupport
