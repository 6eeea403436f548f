#pragma once

#include <functional>

namespace zentrak::test {

// Runs `action` once, as soon as `ready` holds, from inside whatever event loop is running then (a
// modal window's own loop, for one); gives up after five seconds, failing the test and hiding the
// windows so that any modal loop ends and the test can report.
void whenReady(const std::function<bool()> &ready, const std::function<void()> &action);

} // namespace zentrak::test
