#include "core/CommonRoutines.h"

#include <QCoreApplication>
#include <cstdlib>
#include <vector>

namespace zentrak {

namespace {
std::vector<std::function<void()>> &closers()
{
    static std::vector<std::function<void()>> list;
    return list;
}
std::function<void(int)> g_endHandler;
} // namespace

void addDatabaseCloser(std::function<void()> closer)
{
    closers().push_back(std::move(closer));
}

void WriteLog(const QString &)
{
}

void rtnStatusMessage(QWidget *, const QString &)
{
}

void CloseAllFilesAndDatabases()
{
    for (auto &c : closers())
        c();
}

void UnloadAllForms()
{
}

void UnexpectedError(const QString &procedure, const VbError &)
{
    WriteLog(QStringLiteral("Unexpected Error in ") + procedure);
    EndProgram(1);
}

void UnexpectedError(const QString &procedure, const std::exception &e)
{
    UnexpectedError(procedure, VbError(0, QString::fromLocal8Bit(e.what())));
}

void TerminatedByUser(int)
{
    CloseAllFilesAndDatabases();
    EndProgram(0);
}

void setEndProgramHandler(std::function<void(int)> handler)
{
    g_endHandler = std::move(handler);
}

void EndProgram(int exitCode)
{
    if (g_endHandler)
        g_endHandler(exitCode);
    std::_Exit(exitCode);
}

} // namespace zentrak
