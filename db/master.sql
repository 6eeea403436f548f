-- The default master database (ZentrakDB.mdb): every table, index and look-up row. The build
-- writes it into the program folder, without a password. @VERSION@ is the program's release.
-- Keep in step with master-mariadb.sql (the same tables, columns, keys and rows).
--
-- Declared types tell the data layer how to convert: DATE, TIME, YESNO (-1/0), CURRENCY, SHORT,
-- LONG, DOUBLE, TEXT(n) and MEMO (declared "MEMO TEXT" so that the engine keeps every memo as
-- text). RowKey is the row key of tables that have no key of their own.

-- One row per stretch of work; a second entry for the same date and start time is refused.
CREATE TABLE TimeLog (
    Date DATE,
    StartTime TIME,
    EndTime TIME,
    ClientID LONG,
    ProjectID LONG,
    Activity TEXT(255) COLLATE NOCASE,
    CreditHours DOUBLE NOT NULL DEFAULT 0,
    RowKey INTEGER PRIMARY KEY
);
CREATE UNIQUE INDEX TimeLog_DateStart ON TimeLog (Date, StartTime);
CREATE INDEX TimeLog_Client ON TimeLog (ClientID, ProjectID);

-- One row per trip: odometer readings at the start and the end.
CREATE TABLE MileageLog (
    Date DATE,
    StartMileage DOUBLE,
    EndMileage DOUBLE,
    Destination TEXT(100) COLLATE NOCASE,
    BusinessPurpose TEXT(255) COLLATE NOCASE,
    RowKey INTEGER PRIMARY KEY
);
CREATE INDEX MileageLog_Date ON MileageLog (Date);

-- One row per business meal.
CREATE TABLE LunchLog (
    Date DATE,
    [Lunch$] CURRENCY,
    LunchPlace TEXT(100) COLLATE NOCASE,
    MealPurpose TEXT(255) COLLATE NOCASE,
    RowKey INTEGER PRIMARY KEY
);
CREATE INDEX LunchLog_Date ON LunchLog (Date);

-- One comment per project per week (CommentDate is the week-ending Sunday).
CREATE TABLE Comments (
    CommentDate DATE,
    ProjectID LONG,
    Comment MEMO TEXT COLLATE NOCASE,
    RowKey INTEGER PRIMARY KEY
);
CREATE UNIQUE INDEX Comments_ProjectWeek ON Comments (ProjectID, CommentDate);

-- Clients; the program generates ID as the largest ID plus one.
CREATE TABLE Clients (
    ID LONG NOT NULL PRIMARY KEY,
    IsActive YESNO NOT NULL DEFAULT 0,
    ClientName TEXT(100) COLLATE NOCASE,
    AccountManager TEXT(100) COLLATE NOCASE,
    ClientContact TEXT(100) COLLATE NOCASE,
    Address1 TEXT(100) COLLATE NOCASE,
    Address2 TEXT(100) COLLATE NOCASE,
    City TEXT(50) COLLATE NOCASE,
    State TEXT(20) COLLATE NOCASE,
    ZIP TEXT(10) COLLATE NOCASE,
    Phone TEXT(30) COLLATE NOCASE,
    Ext TEXT(10) COLLATE NOCASE,
    FAX TEXT(30) COLLATE NOCASE,
    EMail TEXT(100) COLLATE NOCASE
);
CREATE INDEX Clients_Name ON Clients (ClientName);

-- Staffing agencies through which a project may be placed.
CREATE TABLE Agencies (
    ID LONG NOT NULL PRIMARY KEY,
    IsActive YESNO NOT NULL DEFAULT 0,
    AgencyName TEXT(100) COLLATE NOCASE,
    AccountManager TEXT(100) COLLATE NOCASE,
    Address1 TEXT(100) COLLATE NOCASE,
    Address2 TEXT(100) COLLATE NOCASE,
    City TEXT(50) COLLATE NOCASE,
    State TEXT(20) COLLATE NOCASE,
    ZIP TEXT(10) COLLATE NOCASE,
    Phone TEXT(30) COLLATE NOCASE,
    Ext TEXT(10) COLLATE NOCASE,
    FAX TEXT(30) COLLATE NOCASE,
    EMail TEXT(100) COLLATE NOCASE
);
CREATE INDEX Agencies_Name ON Agencies (AgencyName);

-- Projects (contracts) of a client; Agency and RateCode hold -1 for none.
CREATE TABLE Projects (
    ID LONG NOT NULL PRIMARY KEY,
    ClientID LONG,
    Agency LONG,
    ProjectDescription TEXT(100) COLLATE NOCASE,
    PONumber TEXT(30) COLLATE NOCASE,
    ProjectHours DOUBLE,
    RemainingHours DOUBLE,
    StartDate DATE,
    EndDate DATE,
    ClientBillRate CURRENCY,
    AgencyBillRate CURRENCY,
    QBItemCode TEXT(50) COLLATE NOCASE,
    Notes MEMO TEXT COLLATE NOCASE,
    RateCode SHORT
);
CREATE INDEX Projects_Client ON Projects (ClientID);

-- Purchase orders; a client's order number is unique.
CREATE TABLE POs (
    ClientID LONG,
    PONumber TEXT(30) COLLATE NOCASE,
    POType SHORT,
    DollarAmount CURRENCY,
    Description TEXT(255) COLLATE NOCASE,
    PODate DATE,
    POEndDate DATE,
    RowKey INTEGER PRIMARY KEY
);
CREATE UNIQUE INDEX POs_ClientNumber ON POs (ClientID, PONumber);

-- The units in which a project's contract is counted.
CREATE TABLE RateCodes (
    RateCode SHORT NOT NULL PRIMARY KEY,
    Description TEXT(50) COLLATE NOCASE,
    IsActive YESNO NOT NULL DEFAULT 0
);

-- One row per job application.
CREATE TABLE Cover1 (
    Date DATE,
    Company TEXT(100) COLLATE NOCASE,
    Address1 TEXT(100) COLLATE NOCASE,
    Address2 TEXT(100) COLLATE NOCASE,
    City TEXT(50) COLLATE NOCASE,
    State TEXT(20) COLLATE NOCASE,
    ZIP TEXT(10) COLLATE NOCASE,
    JobTitle TEXT(100) COLLATE NOCASE,
    MergeFile LONG,
    JobSource LONG,
    SendVia LONG,
    PhoneNumber TEXT(30) COLLATE NOCASE,
    Extension TEXT(10) COLLATE NOCASE,
    FAXNumber TEXT(30) COLLATE NOCASE,
    Salutation TEXT(100) COLLATE NOCASE,
    FullName TEXT(100) COLLATE NOCASE,
    ContactName TEXT(100) COLLATE NOCASE,
    EMail TEXT(100) COLLATE NOCASE,
    ResumeID LONG,
    ResponseDate DATE,
    Memo MEMO TEXT COLLATE NOCASE,
    [Job Closed] YESNO NOT NULL DEFAULT 0,
    InCA YESNO NOT NULL DEFAULT 0,
    RowKey INTEGER PRIMARY KEY
);
CREATE INDEX Cover1_Date ON Cover1 (Date, Company);

-- The letter types; -1 in Cover1.MergeFile stands for none.
CREATE TABLE MergeFile (
    ID LONG NOT NULL PRIMARY KEY,
    Description TEXT(100) COLLATE NOCASE,
    IsActive YESNO NOT NULL DEFAULT 0,
    FileName TEXT(255) COLLATE NOCASE
);

-- Letter paragraphs by letter type (Code -1: the standard paragraphs).
CREATE TABLE CoverLetters (
    Code LONG NOT NULL,
    Sequence SHORT NOT NULL,
    Text MEMO TEXT COLLATE NOCASE,
    RowKey INTEGER PRIMARY KEY
);
CREATE UNIQUE INDEX CoverLetters_CodeSequence ON CoverLetters (Code, Sequence);

-- Where a job was found.
CREATE TABLE JobSource (
    ID LONG NOT NULL PRIMARY KEY,
    Source TEXT(100) COLLATE NOCASE
);

-- How a letter is sent: 1 fax, 2 e-mail, 3 post, 4 web.
CREATE TABLE SendVia (
    ID LONG NOT NULL PRIMARY KEY,
    Description TEXT(50) COLLATE NOCASE
);

-- The resume files (file names in the INIFile row's ResumeDir).
CREATE TABLE Resumes (
    ID LONG NOT NULL PRIMARY KEY,
    ResumeName TEXT(255) COLLATE NOCASE,
    IsActive YESNO NOT NULL DEFAULT 0
);

-- Envelope layouts; sizes in inches, positions in tenths of an inch (landscape).
CREATE TABLE Envelopes (
    Name TEXT(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    height DOUBLE,
    width DOUBLE,
    RAddrRow DOUBLE,
    RAddrCol DOUBLE,
    AddrRow DOUBLE,
    AddrCol DOUBLE,
    BarCodeRow DOUBLE,
    BarCodeCol DOUBLE,
    FIMCodeRow DOUBLE,
    FIMCodeCol DOUBLE
);

-- The user's sender details. SingleRow admits exactly one row: a second is refused as a duplicate.
CREATE TABLE UserInfo (
    UserName TEXT(100) COLLATE NOCASE,
    UserAddress TEXT(100) COLLATE NOCASE,
    UserCityStZip TEXT(100) COLLATE NOCASE,
    Company TEXT(100) COLLATE NOCASE,
    Phone TEXT(30) COLLATE NOCASE,
    Mobile TEXT(30) COLLATE NOCASE,
    Email TEXT(100) COLLATE NOCASE,
    Web TEXT(100) COLLATE NOCASE,
    FAX TEXT(30) COLLATE NOCASE,
    SingleRow SHORT NOT NULL DEFAULT 1 PRIMARY KEY CHECK (SingleRow = 1)
);

-- Scratch rows of one month's days for the printable blank log.
CREATE TABLE ReportData (
    Day TEXT(20) COLLATE NOCASE,
    Date DATE,
    Week SHORT,
    RowKey INTEGER PRIMARY KEY
);

-- The database's own settings, one row per program.
CREATE TABLE INIFile (
    ProgramName TEXT(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Version TEXT(20) COLLATE NOCASE,
    Serial TEXT(20) COLLATE NOCASE,
    UpdateAppDir TEXT(255) COLLATE NOCASE,
    ResumeDir TEXT(255) COLLATE NOCASE,
    FYStartMonth SHORT
);

-- Shipped rows.
INSERT INTO `INIFile` (`ProgramName`, `Version`, `Serial`, `UpdateAppDir`, `ResumeDir`, `FYStartMonth`) VALUES
    ('Zentrak', '@VERSION@', 'ZT307-25-0601', '', '', 1);

INSERT INTO `UserInfo` (`UserName`, `UserAddress`, `UserCityStZip`, `Company`, `Phone`, `Mobile`, `Email`, `Web`, `FAX`) VALUES
    ('Your Name', 'Your Street Address', 'Your City, ST 00000', '', NULL, NULL, '', '', NULL);

INSERT INTO `RateCodes` (`RateCode`, `Description`, `IsActive`) VALUES
    (0, 'Hours', -1),
    (1, 'Days', -1),
    (2, 'Weeks', -1),
    (3, 'Bi-Weeks', -1),
    (4, 'Months', -1),
    (5, 'Years', -1),
    (6, 'Items', -1);

INSERT INTO `SendVia` (`ID`, `Description`) VALUES
    (1, 'FAX'),
    (2, 'E-Mail'),
    (3, 'Post'),
    (4, 'Web');

INSERT INTO `JobSource` (`ID`, `Source`) VALUES
    (1, 'a newspaper advertisement'),
    (2, 'an Internet job board'),
    (3, 'a recruiter'),
    (4, 'a referral from a colleague'),
    (5, 'your company''s web site');

INSERT INTO `MergeFile` (`ID`, `Description`, `IsActive`, `FileName`) VALUES
    (1, 'General Application', -1, 'General.doc'),
    (2, 'Contract Position', -1, 'Contract.doc');

INSERT INTO `Resumes` (`ID`, `ResumeName`, `IsActive`) VALUES
    (1, 'Resume.pdf', -1),
    (2, 'Resume.doc', -1);

INSERT INTO `CoverLetters` (`Code`, `Sequence`, `Text`) VALUES
    (-1, 0, 'I am writing to apply for the <JobTitle> position that I learned of through'),
    (-1, 1, 'My experience matches the requirements of the position closely, and I would welcome the chance to put it to work for your company.'),
    (-1, 25, 'I understand that this position is located in California and I am prepared to work there.'),
    (-1, 30, 'Thank you for your time and consideration. I look forward to hearing from you and can be reached at the numbers below.'),
    (1, 10, 'Over the past years I have delivered projects on time and within budget, working closely with the people who use the results.'),
    (1, 20, 'I enjoy learning new subjects quickly and I work well both on my own and as part of a team.'),
    (2, 10, 'As an independent consultant I am used to starting quickly on a new engagement and delivering results from the first week.'),
    (2, 20, 'I am available for contract assignments of any length and can adapt my schedule to the needs of the project.');

INSERT INTO `Envelopes` (`Name`, `height`, `width`, `RAddrRow`, `RAddrCol`, `AddrRow`, `AddrCol`, `BarCodeRow`, `BarCodeCol`, `FIMCodeRow`, `FIMCodeCol`) VALUES
    ('Standard #10', 4.125, 9.5, 3, 3, 18, 40, 35, 50, 1, 67);
