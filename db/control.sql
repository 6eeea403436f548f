-- The control database: settings row, database drivers, field rules of the record windows and
-- the report catalogue. The build writes it into the program folder, encrypted with the
-- installation password. scramble() is provided by the builder and uses the program's own
-- settings alphabet; @VERSION@ is the program's release.

-- The settings row. Every position holds scrambled text and is read by position only, so the
-- columns keep this order; the row key comes last so that it takes no position.
CREATE TABLE INI (
    P00 TEXT(255) COLLATE NOCASE,
    P01 TEXT(255) COLLATE NOCASE,
    P02 TEXT(255) COLLATE NOCASE,
    P03 TEXT(255) COLLATE NOCASE,
    P04 TEXT(255) COLLATE NOCASE,
    P05 TEXT(255) COLLATE NOCASE,
    P06 TEXT(255) COLLATE NOCASE,
    P07 TEXT(1024) COLLATE NOCASE,
    P08 TEXT(255) COLLATE NOCASE,
    P09 TEXT(255) COLLATE NOCASE,
    P10 TEXT(255) COLLATE NOCASE,
    P11 TEXT(255) COLLATE NOCASE,
    P12 TEXT(255) COLLATE NOCASE,
    P13 TEXT(255) COLLATE NOCASE,
    P14 TEXT(255) COLLATE NOCASE,
    P15 TEXT(255) COLLATE NOCASE,
    P16 TEXT(255) COLLATE NOCASE,
    P17 TEXT(255) COLLATE NOCASE,
    P18 TEXT(255) COLLATE NOCASE,
    P19 TEXT(255) COLLATE NOCASE,
    P20 TEXT(255) COLLATE NOCASE,
    P21 TEXT(255) COLLATE NOCASE,
    P22 TEXT(255) COLLATE NOCASE,
    P23 TEXT(255) COLLATE NOCASE,
    P24 TEXT(255) COLLATE NOCASE,
    P25 TEXT(255) COLLATE NOCASE,
    P26 TEXT(255) COLLATE NOCASE,
    P27 TEXT(255) COLLATE NOCASE,
    P28 TEXT(255) COLLATE NOCASE,
    P29 TEXT(255) COLLATE NOCASE,
    P30 TEXT(255) COLLATE NOCASE,
    P31 TEXT(255) COLLATE NOCASE,
    P32 TEXT(255) COLLATE NOCASE,
    P33 TEXT(255) COLLATE NOCASE,
    P34 TEXT(255) COLLATE NOCASE,
    ID INTEGER PRIMARY KEY
);

-- Positions 0-2, 4-5, 8-10, 12 and 29-31 are reserved (Null). Position 6 (provider) and 7 (stored
-- connection) are empty: the program looks for the default database on its first start.
INSERT INTO INI (
    P00, P01, P02, P03, P04, P05, P06, P07, P08, P09, P10, P11, P12, P13, P14, P15, P16, P17, P18, P19, P20, P21, P22, P23, P24, P25, P26, P27, P28, P29, P30, P31, P32, P33, P34)
VALUES (
    NULL, NULL, NULL, scramble('@VERSION@'), NULL,
    NULL, scramble(''), scramble(''), NULL, NULL,
    NULL, scramble('0'), NULL, scramble('https://www.zentrak.example'), scramble('Zentrak'),
    scramble('support@zentrak.example'), scramble(''), scramble('30'), scramble(''), scramble('0'),
    scramble('1'), scramble('0'), scramble('0'), scramble('0'), scramble('0'),
    scramble(''), scramble(''), scramble(''), scramble(''), NULL,
    NULL, NULL, scramble('https://www.zentrak.example'), scramble('Zentrak Software'), scramble('ZENTRAK'));

-- The database drivers offered in the database set-up window. Only the database file driver is
-- supported as shipped: with exactly one supported file driver the program finds the default
-- database by itself on its first start.
CREATE TABLE DataProviders (
    ID LONG NOT NULL PRIMARY KEY,
    ProviderName TEXT(100) COLLATE NOCASE,
    Description TEXT(100) COLLATE NOCASE,
    IsSupported YESNO NOT NULL DEFAULT 0
);

INSERT INTO DataProviders (ID, ProviderName, Description, IsSupported) VALUES
    (1, 'Microsoft.Jet.OLEDB.3.51', 'Database file (older format)', 0),
    (2, 'Microsoft.Jet.OLEDB.4.0', 'Database file', -1),
    (3, '{SQL Server}', 'SQL Server', 0),
    (4, 'MSDAORA.1', 'Oracle', 0),
    (5, '{MariaDB ODBC MySQL Driver}', 'MariaDB or MySQL server', 0);

-- The field rules of every record window, one row per entry control ("<FORM>" for the window).
CREATE TABLE FormFieldsDisabled (
    FormName TEXT(50) COLLATE NOCASE,
    FieldName TEXT(50) COLLATE NOCASE NOT NULL,
    TabNumber SHORT,
    DisableOn SHORT NOT NULL,
    FieldSize SHORT,
    FieldSequence LONG,
    Description TEXT(100) COLLATE NOCASE,
    HelpContextID SHORT,
    ToolTipText TEXT(255) COLLATE NOCASE,
    ID INTEGER PRIMARY KEY
);
CREATE INDEX FormFieldsDisabled_Form ON FormFieldsDisabled (FormName, TabNumber);

-- The report catalogue: the reports each window's Print command lists.
CREATE TABLE Reports (
    ReportNumber SHORT NOT NULL,
    ReportName TEXT(100) COLLATE NOCASE,
    ReportForm TEXT(50) COLLATE NOCASE,
    IsActive YESNO NOT NULL DEFAULT 0,
    UserLevel SHORT NOT NULL DEFAULT 0,
    UseStartDate YESNO NOT NULL DEFAULT 0,
    UseEndDate YESNO NOT NULL DEFAULT 0,
    DateRange SHORT,
    ID INTEGER PRIMARY KEY
);
