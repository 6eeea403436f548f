#pragma once

// What a Connection shares with the recordsets opened on it (internal to the data layer).

#include "platform/data/Provider.h"
#include "platform/vb/VbError.h"

#include <memory>

namespace zentrak {

struct Session
{
    std::shared_ptr<Provider> provider; // empty once the connection is closed
    bool dao = false;
    int transactions = 0; // begun through this connection and not yet ended

    ~Session();
    bool isOpen() const { return provider != nullptr; }
    void close();
};

// The error as DAO reports it, for connections opened the DAO way.
VbError daoError(const VbError &e);
[[noreturn]] void raiseFor(bool dao, long number, const QString &name = {});
[[noreturn]] void rethrowFor(bool dao, const VbError &e);

} // namespace zentrak
