#pragma once

// The program started on the database file or on a server database of the test's own, and another
// user beside it: a connection of its own to the same database, which changes and deletes rows
// while the program's windows show them.

#include "ClientWindowFixture.h"

#include "core/modOpenControlDB.h"
#include "framework/RecordWindow.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/Provider.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"

#include <QCoreApplication>
#include <memory>

namespace zentrak::test {

class AnotherUserFixture : public ClientWindowFixture
{
protected:
    void SetUp() override
    {
        ClientWindowFixture::SetUp();
        // The windows show whole tables: on the server, a database of the test's own.
        ownServerDatabase = true;
        ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
        const QList<ConnectionPair> pairs = parseConnectionString(gstrConnectString);
        m_other =
            engine == Engine::File
                ? openFileProvider(
                      connectionValue(pairs, QStringLiteral("Data Source")),
                      connectionValue(pairs, QStringLiteral("Jet OLEDB:Database Password")), false)
                : openOdbcProvider(pairs, 30);
    }
    void TearDown() override
    {
        m_other.reset();
        ClientWindowFixture::TearDown();
    }

    // The question every record window asks before unsaved changes are dropped.
    static inline const QString kAbandon =
        QStringLiteral("The changes that you are currently working on have not been saved\r\n"
                       "Do you want to abandon the changes that you have made?");

    // A toolbar button of a record window clicked, and what it brings about handled.
    static void press(Form &w, const char *key)
    {
        w.toolbar()->click(QLatin1String(key));
        QCoreApplication::processEvents();
    }
    // The window's tab brought to the front (nothing for a window without tabs).
    static void showTab(RecordWindow &w, int tab)
    {
        if (w.spec().tabControl.isEmpty())
            return;
        w.control(w.spec().tabControl).setTab(tab);
        QCoreApplication::processEvents();
    }
    // The record position the status bar shows.
    static QString position(Form &w) { return w.statusBar()->panelText(1); }

    // A statement of the other user's, in the program's SQL.
    void byOther(const QString &sql, const QList<Variant> &params = {}) const
    {
        m_other->execute(m_other->translate(sql), params);
    }

    std::shared_ptr<Provider> m_other;
};

} // namespace zentrak::test
