// Saves numbered sets of records in a loop until it is killed; the crash test kills it at
// random moments and checks that every following load finds one complete set. The saves are
// written on the saving thread, as the window's are. With "keep-contacts" the contacts and their
// photos stay the very records of the first set, so that the saves after the first carry
// "Photo.dat" over and copy the contacts' lines from the "Database.dat" before.
#include "model/OrganizerDatabase.h"
#include "tests/model/DatabaseTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedPrompts.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    int tag = std::atoi(argv[2]);
    const bool keepContacts = argc == 4 && QByteArray(argv[3]) == "keep-contacts";
    const OrganizerData first = databasetest::sampleData(tag);
    testsupport::FakeClock clock;
    testsupport::ScriptedPrompts prompts;
    OrganizerDatabase database(folder, platform::RegionalFormats(), platform::TextEncoding(), clock, prompts,
                               databasetest::MakerHomePage);
    for (;; ++tag) {
        OrganizerData data = databasetest::sampleData(tag);
        if (keepContacts)
            data.AddressList = first.AddressList.sharedCopy();
        database.setSyncState(databasetest::sampleSyncState(tag));
        database.queue(data, databasetest::sampleStickers(tag));
        database.finishSaving();
        if (!prompts.messages.empty())
            return 1;
        std::printf("%d\n", tag);
        std::fflush(stdout);
    }
}
