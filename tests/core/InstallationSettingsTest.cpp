// The installation settings of Zentrak.ini: the shipped file lists every setting the program reads,
// each under a comment of its own, and the reader reads those and no other.

#include "support/ProgramFolder.h"

#include "core/modOpenControlDB.h"
#include "platform/vb/VbError.h"

#include <QFile>
#include <QRegularExpression>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// writeIni replaces Zentrak.ini in the test folder with the given bytes, discarding any earlier
// content.
class InstallationSettings : public ProgramFolderTest
{
protected:
    void writeIni(const QByteArray &text)
    {
        QFile ini(path(QStringLiteral("Zentrak.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
    }
};

// Lines starting with '[' count as sections, and each "name=" line counts as a setting. The test
// needs exactly one section, [Installation], no setting without a comment above it, no duplicate
// names, and sorted names equal to InstallationSettingNames().
TEST_F(InstallationSettings, TheShippedFileListsEverySettingTheProgramReadsEachUnderAComment)
{
    QFile ini(QStringLiteral(ZENTRAK_SHIPPED_DIR "/Zentrak.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(ini.readAll()).split(QLatin1Char('\n'));
    const QRegularExpression setting(QStringLiteral("^([A-Za-z0-9]+)="));
    QStringList sections, listed, uncommented;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            sections << line;
            continue;
        }
        const QRegularExpressionMatch m = setting.match(line);
        if (!m.hasMatch())
            continue;
        listed << m.captured(1);
        // The previous line is checked untrimmed, so its ';' must be in the first column. The
        // first line has no previous line and always counts as uncommented.
        if (i == 0 || !lines[i - 1].startsWith(QLatin1Char(';')))
            uncommented << m.captured(1);
    }
    EXPECT_EQ(sections.join(QLatin1Char(' ')).toStdString(), "[Installation]");
    EXPECT_EQ(uncommented.join(QLatin1Char(' ')).toStdString(), "");
    // removeDuplicates returns how many names it removed, so 0 means each setting is listed once.
    EXPECT_EQ(listed.removeDuplicates(), 0);
    QStringList read = InstallationSettingNames();
    listed.sort();
    read.sort();
    EXPECT_EQ(listed.join(QLatin1Char(' ')).toStdString(),
              read.join(QLatin1Char(' ')).toStdString());
}

// Values are read as written: commas kept, the quotes around the note removed with the ';' inside
// them kept, and an empty value read as empty. A listed setting absent from the file also reads as
// empty. A name the reader does not list throws VbError InvalidProcedureCall, with the name in its
// description.
TEST_F(InstallationSettings, TheReaderReadsTheTextAsWrittenAndRefusesASettingItDoesNotList)
{
    writeIni("[Installation]\n"
             "TimeSheetCityStZip=Springfield, IL 62701\n"
             "TimeSheetNote=\"Fax it by Monday noon; both signatures required\"\n"
             "ContractorName=Pat Contractor\n"
             "ContractorFAX=\n");
    const struct
    {
        const char *key, *value;
    } cases[] = {
        {"TimeSheetCityStZip", "Springfield, IL 62701"},
        {"TimeSheetNote", "Fax it by Monday noon; both signatures required"},
        {"ContractorName", "Pat Contractor"},
        {"ContractorFAX", ""},
        // Listed, but not in this file.
        {"TimeSheetPhone", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InstallationSetting(QLatin1String(c.key)), QLatin1String(c.value)) << c.key;

    try {
        InstallationSetting(QStringLiteral("ContractorPhone"));
        ADD_FAILURE() << "a setting not listed was read";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number, vberr::InvalidProcedureCall);
        EXPECT_TRUE(e.description.contains(QLatin1String("ContractorPhone")));
    }
}

} // namespace
