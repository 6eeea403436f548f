#pragma once

namespace zentrak {

// Hooks the job search into the report builder: the envelopes of the letters sent by post are
// printed after every run of the cover letters.
void RegisterJobSearchReports();

} // namespace zentrak
