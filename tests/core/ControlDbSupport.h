#pragma once

#include "support/Doubles.h"

#include <QString>
#include <QStringList>
#include <functional>

struct sqlite3;

namespace zentrak::test {

void endProgramByThrowing();

// Runs `f` and reports whether the program ended inside it.
bool endsProgram(const std::function<void()> &f);

// Resets the module state of the control and master database routines to their start values.
void resetDatabaseGlobals();

// Direct access to a database file through the engine, for preparing fixtures and looking at what
// the program stored, independent of the program's own data layer.
class RawDatabase
{
public:
    RawDatabase(const QString &path, const QString &key = {});
    ~RawDatabase();
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    // Runs statements; false (with error()) when the engine refuses them.
    bool exec(const QString &sql);
    // The first column of the first row, as text; a Null gives a null QString.
    QString text(const QString &sql);

private:
    sqlite3 *m_db = nullptr;
    bool m_ok = false;
    QString m_error;
};

} // namespace zentrak::test
