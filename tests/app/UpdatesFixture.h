#pragma once

#include "Signing.h"
#include "support/ProgramFolder.h"
#include "support/ServiceDoubles.h"
#include "support/TestWebSite.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace zentrak::test {

// A program folder with the shipped databases open (the master database at release 3.07.0042,
// the program's own), an update site on 127.0.0.1 as the maker's second web address, the
// publisher's key in the installation settings and a recording launcher.
class UpdatesTest : public ProgramFolderTest
{
public:
    void SetUp() override;
    void TearDown() override;

    // Runs the code; the exit code when it ended the program, -1 when it returned.
    static int runToEnd(const std::function<void()> &code);

    void setDatabaseRelease(const QString &release);
    // Puts a file into the program's folder on the update site, with its signature unless told.
    void publish(const QString &name, const QByteArray &content, bool signature = true);
    QString siteFolder() const { return site.base() + QStringLiteral("/ZENTRAK/"); }
    QByteArray fileContent(const QString &path) const;
    void writeFile(const QString &path, const QByteArray &content) const;

    TestWebSite site;
    RecordingLauncher launcher;
    KeyPair publisher;
};

} // namespace zentrak::test
