/*
 * Runs a record window's Search and Find Next on a tab's open recordset, using the recordset's own
 * Find. SearchRecords asks whether to drop unsaved changes, shows the search dialog and builds the
 * criterion with the window's builder. It stores that criterion in gstrFindCriteria and searches
 * from the first row. FindNextRecord reuses the stored criterion, starting just after the current
 * row. Both save the displayed row's bookmark in the tab's gvarBookmark slot first, and go back to
 * it on a miss or an unusable criterion. On a hit, both set the tab's glngRecordNumber from the
 * new position.
 */
#include "framework/RecordSearch.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "framework/modFormControls.h"
#include "platform/data/DataErrors.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Form.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screen.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/Pause.h"
#include "platform/vb/Strings.h"

namespace zentrak {

namespace {

// The recordset's own words for a criterion it cannot use on its rows: one it cannot evaluate,
// and one that names a column it lacks (as the last search of another window may).
bool isUnusableCriterion(const VbError &e)
{
    return e.number == dataerr::CriteriaSyntax || e.number == vberr::ItemNotInCollection;
}

// The row on display, as a bookmark in the tab's slot; Empty when the recordset stands on none.
Variant saveRowOnDisplay(const RecordSearchTarget &t)
{
    Recordset *rs = t.recordset;
    // With BOF or EOF there is no current row, so Empty is stored, and returnToRow then leaves the
    // recordset where it is.
    const Variant saved = (rs->BOF() || rs->EOF_()) ? Variant() : rs->Bookmark();
    gvarBookmark[std::size_t(t.tab)] = saved;
    return saved;
}

void returnToRow(Recordset *rs, const Variant &saved)
{
    if (!saved.isEmpty())
        rs->setBookmark(saved);
}

// A find that landed: the tab's record number follows the row, so "Record n of m" stays true.
void landed(const RecordSearchTarget &t)
{
    const long position = t.recordset->AbsolutePosition();
    // A position of zero or below gives no usable record number, so the tab keeps its old one.
    if (position > 0)
        glngRecordNumber[std::size_t(t.tab)] = position;
}

void endSearch(const RecordSearchTarget &t)
{
    setDefaultPointer();
    rtnStatusMessage(&t.window, QString());
}

} // namespace

FindOutcome SearchRecords(const RecordSearchTarget &target, const std::array<QString, 3> &captions,
                          const CriterionBuilder &criterion, const QString &procedure)
{
    Recordset *rs = target.recordset;
    FindOutcome outcome = FindOutcome::NoCriterion;
    try {
        // If the user keeps the changes, the search stops before any dialog, pointer or status
        // change.
        if (!rtnAbandonChanges(target.window, target.tab, QString()))
            return FindOutcome::Stopped;

        bool offered = false;
        // The dialog is offered if any caption is non-empty. With all three empty, the search
        // skips to the redisplay and returns NoCriterion.
        for (const QString &c : captions)
            offered = offered || !c.isEmpty();
        if (offered) {
            SearchScreen &dialog = SearchScreen::instance();
            for (int i = 0; i < 3; ++i)
                dialog.SearchLabel(i).setCaption(captions[std::size_t(i)]);
            dialog.Show(true);
            setHourglassPointer();
            rtnStatusMessage(&target.window, QStringLiteral("Searching..."));
            DoEvents();
        }

        // The text and option come from the globals as the dialog left them. Empty text or no
        // recordset finds nothing, but the row is still shown again.
        if (offered && !gstrSearchText.isEmpty() && rs) {
            const std::optional<QString> built = criterion(gintSearchOption, gstrSearchText);
            if (!built) {
                endSearch(target);
                return FindOutcome::Unusable;
            }
            gstrFindCriteria = *built;
            const Variant saved = saveRowOnDisplay(target);
            try {
                // Starting at adBookmarkFirst searches from the first row, wherever the recordset
                // stood.
                rs->Find(gstrFindCriteria, 0, adSearchForward, Variant(long(adBookmarkFirst)));
            } catch (const VbError &e) {
                // Any other error goes to the outer handler, where UnexpectedError reports it
                // under `procedure`.
                if (!isUnusableCriterion(e))
                    throw;
                returnToRow(rs, saved);
                endSearch(target);
                return FindOutcome::Unusable;
            }
            if (rs->EOF_()) {
                gstrMsg = QStringLiteral("No information found for '") +
                          SearchTextAsTyped(gstrSearchText) + QStringLiteral("'") + vbCrLf +
                          QStringLiteral("Be sure the correct key and search function were "
                                         "specified");
                Beep();
                setDefaultPointer();
                gintResponse = MsgBox(gstrMsg, vbExclamation | vbOKOnly, gstrMsgTitle);
                // A failed Find leaves the recordset at EOF, so the saved row is made current
                // again before it is redisplayed.
                returnToRow(rs, saved);
                outcome = FindOutcome::NotFound;
            } else {
                landed(target);
                outcome = FindOutcome::Found;
            }
        }

        if (target.display)
            target.display();
        endSearch(target);
    } catch (const VbError &e) {
        UnexpectedError(procedure, e);
    }
    // After UnexpectedError, this returns the outcome set before the error, NoCriterion if none
    // was set yet.
    return outcome;
}

FindOutcome FindNextRecord(const RecordSearchTarget &target, const FindNextOptions &options,
                           const QString &procedure)
{
    Recordset *rs = target.recordset;
    // An empty gstrFindCriteria means no search has set a criterion yet.
    if (gstrFindCriteria.isEmpty() || !rs)
        return FindOutcome::NoCriterion;
    try {
        const Variant saved = saveRowOnDisplay(target);
        try {
            if (rs->EOF_()) {
                // At EOF without wrapFromEnd, or with no rows, nothing moves, and the Find below
                // misses.
                if (options.wrapFromEnd && rs->RecordCount() > 0)
                    rs->MoveFirst();
            } else {
                // Stepping past the current row first keeps Find from matching the row already on
                // display.
                rs->MoveNext();
            }
            // Past the last row the find still reads the criterion, so an unusable one is told
            // apart from a plain miss; it finds nothing there.
            rs->Find(gstrFindCriteria, 0, adSearchForward, Variant());
        } catch (const VbError &e) {
            if (!isUnusableCriterion(e))
                throw;
            returnToRow(rs, saved);
            if (options.beepOnUnusable)
                Beep();
            return FindOutcome::Unusable;
        }
        if (rs->EOF_()) {
            Beep();
            returnToRow(rs, saved);
            if (options.redisplayOnMiss && target.display)
                target.display();
            return FindOutcome::NotFound;
        }
        landed(target);
        if (target.display)
            target.display();
        return FindOutcome::Found;
    } catch (const VbError &e) {
        UnexpectedError(procedure, e);
    }
}

std::optional<QString> DateOnOrAfter(const QString &column, const QString &text)
{
    VbDate date;
    if (!parseVbDate(text, date))
        return std::nullopt;
    // The date goes out as mm/dd/yyyy between # signs, the date delimiter of the recordset's
    // criterion syntax.
    return column + QStringLiteral(" >= #") + Format(Variant(date), QStringLiteral("mm/dd/yyyy")) +
           QStringLiteral("#");
}

std::optional<QString> NumberAtLeast(const QString &column, const QString &text)
{
    double number = 0;
    if (!parseTypedNumber(text, number))
        return std::nullopt;
    return column + QStringLiteral(" >= ") + vbNumberText(number, 15);
}

QString Contains(const QString &column, const QString &text)
{
    // The text is placed inside the quotes as given, so it must already have its apostrophes
    // doubled.
    return column + QStringLiteral(" LIKE '*") + text + QStringLiteral("*'");
}

QString SearchTextAsTyped(const QString &searchText)
{
    QString typed = searchText;
    // For example, "O''Neil" becomes "O'Neil" again for the "No information found" message.
    typed.replace(QStringLiteral("''"), QStringLiteral("'"));
    return typed;
}

} // namespace zentrak
