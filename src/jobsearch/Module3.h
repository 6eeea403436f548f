#pragma once

// The envelope printer: after the cover letters, one #10 envelope for each application of the
// report's range that goes by post, with the return address, the recipient, the POSTNET bar code
// of the recipient's ZIP code and, for a ZIP+4 code, the facing identification mark (FIM). The
// positions come from the "Standard #10" row of Envelopes, in tenths of an inch.

#include <QString>
#include <array>
#include <optional>

namespace zentrak {

// The envelope layout row (sizes in inches, positions in tenths of an inch, landscape).
struct EnvelopeLayout
{
    double height = 0;
    double width = 0;
    double RAddrRow = 0;
    double RAddrCol = 0;
    double AddrRow = 0;
    double AddrCol = 0;
    double BarCodeRow = 0;
    double BarCodeCol = 0;
    double FIMCodeRow = 0;
    double FIMCodeCol = 0;
};

// Module state.
extern std::array<QString, 4> gstrReturnAddr; // lines 1 to 3
extern std::array<QString, 6> gstrAddrLine;   // lines 1 to 5 of the envelope being printed
// The ZIP code of the envelope being printed, as its application holds it ("" when the recipient
// lines come from elsewhere).
extern QString gstrZipCode;
// The layout row: read at the first envelope printed in the run of the program and kept.
extern std::optional<EnvelopeLayout> grsEnvelope;
// The bar code, one character per bar from left to right.
extern QString gstrBarCode;
extern const QString gstrFullBar;
extern const QString gstrFrameBar;
extern const QString gstrHalfBar;
extern bool gblnPrintBarCode;
extern bool gblnPrintFIM;
extern float gsngRowOffset; // tenths of an inch added to every row
extern short gintColOffset; // tenths of an inch added to every column
extern float gsngBarTop;    // twips: the top of the bars being drawn

// Prints the envelopes of the applications dated gdteReportDates(0) to gdteReportDates(1) that go
// by post, each after "Load Envelope into Printer" (Cancel skips that one). A printer that cannot
// print is told once before any envelope is asked for, and none is. Without a layout row, or when
// the printer fails, the user is told and the rest of the run is left out. Once the envelopes are
// done, the letters whose printed envelopes have an address line cut at the edge are told in one
// message.
void PrintEnvelopes();
// Prints the envelope of the recipient lines in gstrAddrLine.
void PrintOneEnvelope();
// Builds gstrBarCode and the two flags from the last recipient line that is not blank: its digits
// (none, five or nine) and the check digit that brings their sum to a multiple of 10. Another
// count of digits, or a ZIP code (gstrZipCode) that holds anything but digits, hyphens and blanks,
// is reported and leaves both flags off.
void BuildPostnetBarcode();
// The offsets of the printer, both addresses, then the FIM and the bar code when their flags are
// on.
void PrintEnvelopeAddresses();
void PrintFIMCode();
void PrintBarCode();
// The printer's position: x 0 and y at the row, or x at the column (tenths of an inch).
void SetPrintRow(float row);
void SetPrintCol(float col);

// The POSTNET bars of one digit, F full and H half, left to right ("FFHHH" for 0).
QString PostnetPattern(int digit);

} // namespace zentrak
