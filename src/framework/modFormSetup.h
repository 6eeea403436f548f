#pragma once

// The common frame of every window: the load-time set-up (size, caption, place, status bar, Help
// menu, bookmarks, log line), centring, the loaded-window test, help, web links and documents, and
// the company logo of the report layouts.

#include <QString>

namespace zentrak {

class Control;
class Form;
class ReportControl;

// Window sizes of rtnFormSetup, outer width and height in twips; code 0 keeps the design size.
struct FormSize
{
    int width;
    int height;
};
// The size of a code 1 to 3; {0, 0} for code 0 and any other code (the design size is kept).
FormSize formSizeOf(int sizeCode);

// "name - title", naming the program once: a title that is the name itself, or already begins
// with the name and " - ", is given as it is (letter case aside, as a program's name is compared).
QString NamedTitle(const QString &name, const QString &title);

// The load-time set-up: hourglass pointer; the size of the code (0 design, 1 9630x7260, 2
// 12030x9060, 3 15390x11580); the caption NamedTitle(gstrAppTitle, gstrMsgTitle); left -30 and top
// 1110 with the debug switch, else centred; the status bar StatusBar1 375 twips high with five
// panels (the prompt, NUM, CAPS, the date, the time); the Help items by the help file and the web
// links; all saved bookmarks emptied; "Form Loaded: " and the window's name logged. A step the
// window lacks a control for is skipped and the next one runs.
void rtnFormSetup(Form &window, int sizeCode);
// Centres the window on its screen.
void CenterForm(Form &window);
// True when a loaded window has exactly this name (letter case counts).
bool IsFormLoaded(const QString &formName);
// Does nothing: no window carries the label array it would fill.
void SetProgramDisplay(Form &window);

// Opens the help file found at start-up with the desktop's viewer. Nothing happens without a help
// file or without a viewer for it. (The topic and the window's help context cannot be passed to a
// viewer chosen by the desktop.)
void rtnHelpContents(const QString &topic = QString());
// Opens a web link (http or https only) in the browser, or an existing document with the program
// the desktop associates with it. Reports nothing.
void rtnShellExecute(const QString &target, Form *window = nullptr);
// Shows the window's mnuDocuments menu and returns True when the user manual (the executable's name
// with ".PDF", in the program folder or, with the debug switch, its "Documentation" folder) exists;
// otherwise hides the menu and returns False.
bool rtnShowDocumentsMenu(Form &window);
// Opens a document of the program folder with the program registered for PDF files; says so when
// the file is missing or no such program is registered.
void rtnOpenDocument(const QString &fileName);
// The full path of the user manual (found without regard to case; a report exported under its name
// is not the manual), or "" when it does not exist.
QString UserManualFile();

// The first of "CompanyLogo" with ".GIF", ".BMP" or ".JPG" in the program folder (found without
// regard to case), or "" when there is none.
QString CompanyLogoFile();
// Loads the company logo into the image control, fitted into the control's current size; does
// nothing when there is no logo file.
void LoadCompanyLogo(ReportControl &image, int alignment);
void LoadCompanyLogo(Control &image, int alignment);

// Print Set-up of a window: the choice becomes the program's printer, which every report then
// prints on; the system's default printer stays as it is.
void ChooseProgramPrinter();
// Loads a picture into an image control and fits it into a box of the given size whose top-left
// corner is the control's current position. A report's image control zooms (keeps the picture's
// proportions in its own frame); a window's image control is sized to fit the box and placed by
// the alignment: 0 top left, 1 bottom right, 2 centred. An empty path shows the control unchanged;
// a missing file is reported and leaves the control hidden.
void rtnLoadPicture(const QString &filePath, ReportControl &image, int alignment, int boxHeight,
                    int boxWidth);
void rtnLoadPicture(const QString &filePath, Control &image, int alignment, int boxHeight,
                    int boxWidth);

} // namespace zentrak
