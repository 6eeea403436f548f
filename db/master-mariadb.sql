-- The master database on a MariaDB server: the same tables, columns, keys and rows as the
-- default database file (master.sql). Load it into an empty database, for instance
--   mariadb --default-character-set=utf8mb4 zentrak < master-mariadb.sql
--
-- Types: DATE, TIME; Yes/No columns are SMALLINT holding -1/0 (and only they are SMALLINT), 16-bit
-- integers and long integers INT, currency DECIMAL(19,4), memos LONGTEXT. Text compares
-- without regard to case (utf8mb4_unicode_ci). RowKey is the row key of tables that have no key
-- of their own. The INIFile row's Version is the program's release; the build checks that it
-- matches.

SET NAMES utf8mb4;

-- One row per stretch of work; a second entry for the same date and start time is refused.
CREATE TABLE `TimeLog` (
    `Date` DATE NULL,
    `StartTime` TIME NULL,
    `EndTime` TIME NULL,
    `ClientID` INT NULL,
    `ProjectID` INT NULL,
    `Activity` VARCHAR(255) NULL,
    `CreditHours` DOUBLE NOT NULL DEFAULT 0,
    `RowKey` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    UNIQUE KEY `TimeLog_DateStart` (`Date`, `StartTime`),
    KEY `TimeLog_Client` (`ClientID`, `ProjectID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row per trip: odometer readings at the start and the end.
CREATE TABLE `MileageLog` (
    `Date` DATE NULL,
    `StartMileage` DOUBLE NULL,
    `EndMileage` DOUBLE NULL,
    `Destination` VARCHAR(100) NULL,
    `BusinessPurpose` VARCHAR(255) NULL,
    `RowKey` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    KEY `MileageLog_Date` (`Date`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row per business meal.
CREATE TABLE `LunchLog` (
    `Date` DATE NULL,
    `Lunch$` DECIMAL(19,4) NULL,
    `LunchPlace` VARCHAR(100) NULL,
    `MealPurpose` VARCHAR(255) NULL,
    `RowKey` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    KEY `LunchLog_Date` (`Date`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One comment per project per week (CommentDate is the week-ending Sunday).
CREATE TABLE `Comments` (
    `CommentDate` DATE NULL,
    `ProjectID` INT NULL,
    `Comment` LONGTEXT NULL,
    `RowKey` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    UNIQUE KEY `Comments_ProjectWeek` (`ProjectID`, `CommentDate`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Clients; the program generates ID as the largest ID plus one.
CREATE TABLE `Clients` (
    `ID` INT NOT NULL PRIMARY KEY,
    `IsActive` SMALLINT NOT NULL DEFAULT 0,
    `ClientName` VARCHAR(100) NULL,
    `AccountManager` VARCHAR(100) NULL,
    `ClientContact` VARCHAR(100) NULL,
    `Address1` VARCHAR(100) NULL,
    `Address2` VARCHAR(100) NULL,
    `City` VARCHAR(50) NULL,
    `State` VARCHAR(20) NULL,
    `ZIP` VARCHAR(10) NULL,
    `Phone` VARCHAR(30) NULL,
    `Ext` VARCHAR(10) NULL,
    `FAX` VARCHAR(30) NULL,
    `EMail` VARCHAR(100) NULL,
    KEY `Clients_Name` (`ClientName`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Staffing agencies through which a project may be placed.
CREATE TABLE `Agencies` (
    `ID` INT NOT NULL PRIMARY KEY,
    `IsActive` SMALLINT NOT NULL DEFAULT 0,
    `AgencyName` VARCHAR(100) NULL,
    `AccountManager` VARCHAR(100) NULL,
    `Address1` VARCHAR(100) NULL,
    `Address2` VARCHAR(100) NULL,
    `City` VARCHAR(50) NULL,
    `State` VARCHAR(20) NULL,
    `ZIP` VARCHAR(10) NULL,
    `Phone` VARCHAR(30) NULL,
    `Ext` VARCHAR(10) NULL,
    `FAX` VARCHAR(30) NULL,
    `EMail` VARCHAR(100) NULL,
    KEY `Agencies_Name` (`AgencyName`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Projects (contracts) of a client; Agency and RateCode hold -1 for none.
CREATE TABLE `Projects` (
    `ID` INT NOT NULL PRIMARY KEY,
    `ClientID` INT NULL,
    `Agency` INT NULL,
    `ProjectDescription` VARCHAR(100) NULL,
    `PONumber` VARCHAR(30) NULL,
    `ProjectHours` DOUBLE NULL,
    `RemainingHours` DOUBLE NULL,
    `StartDate` DATE NULL,
    `EndDate` DATE NULL,
    `ClientBillRate` DECIMAL(19,4) NULL,
    `AgencyBillRate` DECIMAL(19,4) NULL,
    `QBItemCode` VARCHAR(50) NULL,
    `Notes` LONGTEXT NULL,
    `RateCode` INT NULL,
    KEY `Projects_Client` (`ClientID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Purchase orders; a client's order number is unique.
CREATE TABLE `POs` (
    `ClientID` INT NULL,
    `PONumber` VARCHAR(30) NULL,
    `POType` INT NULL,
    `DollarAmount` DECIMAL(19,4) NULL,
    `Description` VARCHAR(255) NULL,
    `PODate` DATE NULL,
    `POEndDate` DATE NULL,
    `RowKey` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    UNIQUE KEY `POs_ClientNumber` (`ClientID`, `PONumber`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The units in which a project's contract is counted.
CREATE TABLE `RateCodes` (
    `RateCode` INT NOT NULL PRIMARY KEY,
    `Description` VARCHAR(50) NULL,
    `IsActive` SMALLINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row per job application.
CREATE TABLE `Cover1` (
    `Date` DATE NULL,
    `Company` VARCHAR(100) NULL,
    `Address1` VARCHAR(100) NULL,
    `Address2` VARCHAR(100) NULL,
    `City` VARCHAR(50) NULL,
    `State` VARCHAR(20) NULL,
    `ZIP` VARCHAR(10) NULL,
    `JobTitle` VARCHAR(100) NULL,
    `MergeFile` INT NULL,
    `JobSource` INT NULL,
    `SendVia` INT NULL,
    `PhoneNumber` VARCHAR(30) NULL,
    `Extension` VARCHAR(10) NULL,
    `FAXNumber` VARCHAR(30) NULL,
    `Salutation` VARCHAR(100) NULL,
    `FullName` VARCHAR(100) NULL,
    `ContactName` VARCHAR(100) NULL,
    `EMail` VARCHAR(100) NULL,
    `ResumeID` INT NULL,
    `ResponseDate` DATE NULL,
    `Memo` LONGTEXT NULL,
    `Job Closed` SMALLINT NOT NULL DEFAULT 0,
    `InCA` SMALLINT NOT NULL DEFAULT 0,
    `RowKey` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    KEY `Cover1_Date` (`Date`, `Company`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The letter types; -1 in Cover1.MergeFile stands for none.
CREATE TABLE `MergeFile` (
    `ID` INT NOT NULL PRIMARY KEY,
    `Description` VARCHAR(100) NULL,
    `IsActive` SMALLINT NOT NULL DEFAULT 0,
    `FileName` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Letter paragraphs by letter type (Code -1: the standard paragraphs).
CREATE TABLE `CoverLetters` (
    `Code` INT NOT NULL,
    `Sequence` INT NOT NULL,
    `Text` LONGTEXT NULL,
    `RowKey` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    UNIQUE KEY `CoverLetters_CodeSequence` (`Code`, `Sequence`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Where a job was found.
CREATE TABLE `JobSource` (
    `ID` INT NOT NULL PRIMARY KEY,
    `Source` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- How a letter is sent: 1 fax, 2 e-mail, 3 post, 4 web.
CREATE TABLE `SendVia` (
    `ID` INT NOT NULL PRIMARY KEY,
    `Description` VARCHAR(50) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The resume files (file names in the INIFile row's ResumeDir).
CREATE TABLE `Resumes` (
    `ID` INT NOT NULL PRIMARY KEY,
    `ResumeName` VARCHAR(255) NULL,
    `IsActive` SMALLINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Envelope layouts; sizes in inches, positions in tenths of an inch (landscape).
CREATE TABLE `Envelopes` (
    `Name` VARCHAR(50) NOT NULL PRIMARY KEY,
    `height` DOUBLE NULL,
    `width` DOUBLE NULL,
    `RAddrRow` DOUBLE NULL,
    `RAddrCol` DOUBLE NULL,
    `AddrRow` DOUBLE NULL,
    `AddrCol` DOUBLE NULL,
    `BarCodeRow` DOUBLE NULL,
    `BarCodeCol` DOUBLE NULL,
    `FIMCodeRow` DOUBLE NULL,
    `FIMCodeCol` DOUBLE NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The user's sender details. SingleRow admits exactly one row: a second is refused as a duplicate.
CREATE TABLE `UserInfo` (
    `UserName` VARCHAR(100) NULL,
    `UserAddress` VARCHAR(100) NULL,
    `UserCityStZip` VARCHAR(100) NULL,
    `Company` VARCHAR(100) NULL,
    `Phone` VARCHAR(30) NULL,
    `Mobile` VARCHAR(30) NULL,
    `Email` VARCHAR(100) NULL,
    `Web` VARCHAR(100) NULL,
    `FAX` VARCHAR(30) NULL,
    `SingleRow` INT NOT NULL DEFAULT 1 PRIMARY KEY CHECK (`SingleRow` = 1)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Scratch rows of one month's days for the printable blank log.
CREATE TABLE `ReportData` (
    `Day` VARCHAR(20) NULL,
    `Date` DATE NULL,
    `Week` INT NULL,
    `RowKey` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The database's own settings, one row per program.
CREATE TABLE `INIFile` (
    `ProgramName` VARCHAR(50) NOT NULL PRIMARY KEY,
    `Version` VARCHAR(20) NULL,
    `Serial` VARCHAR(20) NULL,
    `UpdateAppDir` VARCHAR(255) NULL,
    `ResumeDir` VARCHAR(255) NULL,
    `FYStartMonth` INT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Shipped rows.
INSERT INTO `INIFile` (`ProgramName`, `Version`, `Serial`, `UpdateAppDir`, `ResumeDir`, `FYStartMonth`) VALUES
    ('Zentrak', '3.07.0042', 'ZT307-25-0601', '', '', 1);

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
