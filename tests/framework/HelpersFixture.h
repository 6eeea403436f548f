#pragma once

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "framework/modGeneralHelpers.h"
#include "support/ProgramFolder.h"
#include "support/ServiceDoubles.h"

#include <QFile>
#include <QStringList>
#include <functional>

namespace zentrak::test {

// A program folder with the program identity set, the service doubles installed, the end of the
// program observable, and the shared state the helpers read at its starting values.
class HelpersTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        gstrVersion = QStringLiteral("3.07.0042");
        gstrCompanyKey = QStringLiteral("Zentrak");
        gstrMsgTitle = QStringLiteral("Test Title");
        gstrHelpFile.clear();
        gstrDefaultStatus.clear();
        gblnDebugMode = false;
        gintResponse = 0;
        gstrWeb1.clear();
        gstrWeb1Name.clear();
        gstrWeb2.clear();
        gstrWeb2Name.clear();
        gstrSupportEMail.clear();
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    }
    void TearDown() override
    {
        CloseAllFilesAndDatabases();
        setEndProgramHandler({});
        ProgramFolderTest::TearDown();
    }

    // The exit code the program ended with, or -1 (and a failure) when it did not end.
    static int endCodeOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const ProgramEnded &e) {
            return e.code;
        }
        ADD_FAILURE() << "the program did not end";
        return -1;
    }

    ServiceDoubles doubles;
};

} // namespace zentrak::test
