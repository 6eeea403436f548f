-- The report catalogue's rows: every report number with its name, the window whose Print command
-- lists it, the dates it asks for (UseStartDate, UseEndDate) and its date-range preset (DateRange:
-- 0-9 a day, 10-19 a week, 20-29 a month, 30-39 a year, 40-49 a fiscal year, 90 everything up to
-- today). A report is active once its layout is part of the program. The database builder runs
-- this file after control.sql.

INSERT INTO Reports (ReportNumber, ReportName, ReportForm, IsActive, UserLevel, UseStartDate, UseEndDate, DateRange) VALUES
    (1, 'Printable Blank Time Log', 'MainMenu', -1, 0, -1, 0, 20),
    (2, 'Hour Totals by Year', 'MainMenu', -1, 0, -1, -1, 30),
    (3, 'Weekly Time Sheet', 'MainMenu', -1, 0, 0, -1, 10),
    (4, 'Mileage Log', 'MainMenu', -1, 0, -1, -1, 20),
    (5, 'Cover Letters', 'frmCover', -1, 0, -1, -1, 0),
    (6, 'Open Job Applications', 'frmCover', -1, 0, -1, -1, 90),
    (7, 'Hour Totals by Day', 'MainMenu', -1, 0, -1, -1, 20),
    (8, 'Weekly Time Sheet with Comments', 'MainMenu', -1, 0, 0, -1, 10),
    (9, 'Project Summary', 'frmClients', -1, 0, 0, 0, 0),
    (10, 'Agency Weekly Time Sheet', 'MainMenu', -1, 0, 0, -1, 10),
    (11, 'Hour Totals by Month', 'MainMenu', -1, 0, -1, -1, 30),
    (12, 'Weekly Time Sheets for a Period', 'MainMenu', -1, 0, -1, -1, 21);
