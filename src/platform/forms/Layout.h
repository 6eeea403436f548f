#pragma once

#include "platform/forms/Control.h"

#include <QFont>
#include <QList>
#include <QSize>
#include <QString>

namespace zentrak {

class Form;

// One row of a window's layout table. Positions and sizes are twips (15 per pixel), relative to the
// container, as the window is described; a window is built by handing its whole table to
// buildControls, so its code reads side by side with its description.
struct ControlDef
{
    // The control's name; "txtDay(1)" makes member 1 of the control array txtDay.
    QString name;
    ControlKind kind;
    // Label, frame, button and option captions; the design text of a text box; the tab captions of
    // a tab control joined by "|".
    QString caption;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Where the control sits: "" the window, the name of a frame or picture box, or "SSTab1:2" for
    // page 2 of a tab control (page coordinates are those of the tab control itself).
    QString container = {};
    // Kind-specific: text box 1 = multi-line; combo box 0 = drop-down combo, 2 = drop-down list;
    // label alignment 0 left, 1 right, 2 centre; timer: the interval in milliseconds.
    int style = 0;
    bool visible = true;
};

// Creates the controls of the table, in order (which is their load order), and registers them with
// the window. A container must come before the controls it holds. A toolbar or status bar row is
// kept at the top or bottom of the window with the height of its row.
void buildControls(Form &form, const QList<ControlDef> &table);

// One row of a window's menu table: a title of the menu bar (no parent), an item of a menu, or a
// separator (caption "-"). Names take "(n)" for menu control arrays as above.
struct MenuDef
{
    QString name;
    QString caption;
    QString parent = {};
    bool visible = true;
    QString shortcut = {}; // "F1", "Ctrl+N", ...
    bool checked = false;
};

void buildMenus(Form &form, const QList<MenuDef> &table);

// The windows' design font (MS Sans Serif 8 on the original system), sized in pixels so the
// controls' twips boxes hold their captions whatever the screen reports.
QFont windowFont();

// The largest size of the picture's proportions that fits inside the box (a picture or box without
// area gives the box).
QSize fitInside(const QSize &picture, const QSize &box);

// Splits "txtDay(1)" into "txtDay" and 1; a plain name gives index -1.
void splitControlName(const QString &text, QString &name, int &index);

} // namespace zentrak
