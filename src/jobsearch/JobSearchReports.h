#pragma once

namespace zentrak {

// Hooks the job search into the report builder: the layouts of the cover letters (report 5) and
// the open applications (report 6), and the envelopes of the letters sent by post, printed after
// every run of the cover letters.
void RegisterJobSearchReports();

} // namespace zentrak
