/*
 * Moves a tab's recordset for a navigation action and keeps that tab's slots of the shared record
 * count, record number, bookmark and edit mode. Each recordset statement runs on its own, so a
 * missing recordset or an unsupported operation skips only that statement. A "no current record"
 * error from a move is turned into either an empty report (count and number 0, edit mode set to no
 * records) or a fix-up back onto the first or last record. The record text is built last, and any
 * other error goes to UnexpectedError.
 */
#include "framework/modDataControls.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "framework/SetToolBar.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Screen.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"

namespace zentrak {

QString formatRecordNumber(long n)
{
    return Format(Variant(n), QStringLiteral("#,##0;-#,##0"));
}

namespace {

constexpr long kNoRecordset = 91;
constexpr long kNotSupported = 3251;

[[noreturn]] void noCurrentRecord()
{
    throw VbError(
        vberr::NoCurrentRecord,
        QStringLiteral(
            "Either BOF or EOF is True, or the current record has been deleted. Requested "
            "operation requires a current record."));
}

// Moves that land on no row mean the recordset has none.
void requireCurrent(Recordset &rs)
{
    // On an empty recordset both BOF and EOF are true after MoveFirst or MoveLast, so this turns
    // an empty result into the "no current record" error.
    if (rs.BOF() || rs.EOF_())
        noCurrentRecord();
}

Recordset &deref(Recordset *rs)
{
    if (!rs)
        throw VbError(kNoRecordset,
                      QStringLiteral("Object variable or With block variable not set"));
    return *rs;
}

bool passedOver(const VbError &e)
{
    return e.number == kNoRecordset || e.number == kNotSupported;
}

} // namespace

QString DataControl(int action, Recordset *rs, int tab)
{
    try {
        // Raised inside the outer try, so an action of 10 or above reaches UnexpectedError;
        // negative actions fall to the default case and move nothing.
        if (action >= 10)
            raiseError(vberr::InvalidProcedureCall);
        // The tab is checked against the count array only, before any slot is referenced.
        if (tab < 0 || tab >= int(glngRecordCount.size()))
            raiseError(vberr::SubscriptOutOfRange);
        long &count = glngRecordCount[std::size_t(tab)];
        long &number = glngRecordNumber[std::size_t(tab)];
        auto reportEmpty = [&] {
            count = 0;
            number = 0;
            editModeSlot(tab) = EditNoRecords;
        };

        enum { NoFix, FixFirst, FixLast } fix = NoFix;
        // Each statement on the recordset by itself: without a recordset (91) or where the provider
        // lacks the operation (3251) it is passed over and the next one runs.
        auto on = [&](auto statement) {
            try {
                statement(deref(rs));
            } catch (const VbError &e) {
                if (!passedOver(e))
                    throw;
            }
        };
        try {
            switch (action) {
            case daLoad:
                on([](Recordset &r) {
                    r.MoveLast();
                    requireCurrent(r);
                });
                // The count is read only after the last row has become current.
                on([&](Recordset &r) { count = r.RecordCount(); });
                on([](Recordset &r) { r.MoveFirst(); });
                // Number and mode are set even when the statements above were passed over because
                // there is no recordset.
                number = 1;
                editModeSlot(tab) = EditViewing;
                break;
            case daFirst:
                on([](Recordset &r) {
                    if (r.BOF())
                        Beep();
                });
                on([](Recordset &r) {
                    r.MoveFirst();
                    requireCurrent(r);
                });
                number = 1;
                break;
            case daPrior:
                on([](Recordset &r) {
                    if (!r.BOF())
                        r.MovePrevious();
                });
                // A number of 0 means no position is known and stays 0.
                if (number != 0)
                    number -= 1;
                break;
            case daNext:
                on([](Recordset &r) {
                    if (!r.EOF_())
                        r.MoveNext();
                });
                if (number != 0)
                    number += 1;
                break;
            case daLast:
                on([](Recordset &r) {
                    if (r.EOF_())
                        Beep();
                });
                on([](Recordset &r) {
                    r.MoveLast();
                    requireCurrent(r);
                });
                on([&](Recordset &r) { count = r.RecordCount(); });
                // On the last record the number equals the count, for example "Record 3 of 3".
                number = count;
                break;
            default:
                break;
            }
        } catch (const VbError &e) {
            // Only "no current record" is handled here; any other error reaches UnexpectedError.
            if (e.number != vberr::NoCurrentRecord)
                throw;
            switch (action) {
            case daLoad:
            case daLast:
                reportEmpty();
                return {};
            case daFirst:
            case daPrior:
                fix = FixFirst;
                break;
            case daNext:
                fix = FixLast;
                break;
            default:
                throw;
            }
        }

        // Past either end: back onto the last or the first record. A fix-up is never repeated.
        try {
            Recordset &r = deref(rs);
            if (fix == NoFix)
                fix = r.EOF_() ? FixLast : r.BOF() ? FixFirst : NoFix;
            if (fix != NoFix) {
                Beep();
                if (fix == FixLast) {
                    r.MoveLast();
                    requireCurrent(r);
                    count = r.RecordCount();
                    number = count;
                } else {
                    r.MoveFirst();
                    requireCurrent(r);
                    number = 1;
                }
            }
        } catch (const VbError &e) {
            if (e.number == vberr::NoCurrentRecord) {
                reportEmpty();
                return {};
            }
            if (!passedOver(e))
                throw;
        }

        QString text = QStringLiteral("Record ") + formatRecordNumber(number);
        try {
            // Any error reading the bookmark, a missing recordset included, leaves the tab's
            // stored bookmark unchanged.
            gvarBookmark[std::size_t(tab)] = deref(rs).Bookmark();
        } catch (const VbError &) {
        }
        // With a count of 0 the text is just "Record n".
        if (count > 0)
            text += QStringLiteral(" of ") + formatRecordNumber(count);
        return text;
    } catch (const VbError &e) {
        UnexpectedError(
            action >= 10 ? QStringLiteral("DataControl Action") : QStringLiteral("DataControl"), e);
    }
}

} // namespace zentrak
