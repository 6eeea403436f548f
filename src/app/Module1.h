#pragma once

#include <QString>
#include <functional>

namespace zentrak {

// The database steps of the start-up, called by Main in this order. Each returns its routine's
// result; until the database modules are wired in they do nothing and return 0.
struct StartupSteps
{
    std::function<int()> OpenControlDatabase = [] { return 0; };
    std::function<int()> rtnOpenNetworkDatabase = [] { return 0; };
};
StartupSteps &startupSteps();

// The program's entry point: identity, single instance, splash, control and master databases,
// then the main window. The program file is the running executable unless one is given.
void Main(const QString &programFile = {});
// Sets the program identity, hands over to a running instance, finds the help file. Never fails:
// a step that fails turns the debug switch on.
void InitAppGlobals(const QString &programFile = {});
// Brings the running instance to the front and ends this process; returns only when no running
// instance answers.
void ActivatePrevInstance();
// Sets the help file name and, when a help file exists, the default status text.
void rtnFindHelpFile();

// The identity of the program file at `programFile` (InitAppGlobals without the single-instance
// and help-file steps).
void SetProgramIdentity(const QString &programFile);
// The program folder as gstrAppPath holds it: real case and exactly one trailing "/".
QString AppPathOf(const QString &folder);

} // namespace zentrak
