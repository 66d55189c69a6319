// Saves numbered sets of records in a loop until it is killed; the crash test kills it at
// random moments and checks that every following load finds one complete set.
#include "model/OrganizerDatabase.h"
#include "tests/model/DatabaseTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedPrompts.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    int tag = std::atoi(argv[2]);
    testsupport::FakeClock clock;
    testsupport::ScriptedPrompts prompts;
    OrganizerDatabase database(folder, platform::RegionalFormats(), platform::TextEncoding(), clock, prompts,
                               databasetest::MakerHomePage);
    for (;; ++tag) {
        if (!database.save(databasetest::sampleData(tag), databasetest::sampleStickers(tag)))
            return 1;
        std::printf("%d\n", tag);
        std::fflush(stdout);
    }
}
