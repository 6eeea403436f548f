-- The field rules of the job-application window (frmCover): one row per entry field of its two
-- tabs, 0 "Job Information" and 1 "Response Information". DisableOn 0: required, editable while
-- modifying or adding; 4: optional, editable while the tab is being edited. The application date
-- and the company are required: every report selects applications by date, and the letters and the
-- company look-up go by company. Each size is at most the width of the field's Cover1 column; a
-- row without a size takes no part in the checks of Save (the lists, the check boxes, the notes).

INSERT INTO FormFieldsDisabled
    (FormName, FieldName, TabNumber, DisableOn, FieldSize, FieldSequence, Description, HelpContextID, ToolTipText)
VALUES
    -- Job Information.
    ('frmCover', 'txtDate', 0, 0, 10, 1, 'Application Date', NULL, 'Date of the application (MM/DD/YYYY)'),
    ('frmCover', 'txtFullName', 0, 4, 100, 2, 'Contact Full Name', NULL, 'Full name of the person the letter is addressed to'),
    ('frmCover', 'txtSalutation', 0, 4, 100, 3, 'Salutation', NULL, 'Name used in the greeting of the letter'),
    ('frmCover', 'txtCompany', 0, 0, 100, 4, 'Company Name', NULL, 'Company applied to; a stored company fills in its address'),
    ('frmCover', 'txtAddr1', 0, 4, 100, 5, 'Address Line 1', NULL, 'First line of the address'),
    ('frmCover', 'txtAddr2', 0, 4, 100, 6, 'Address Line 2', NULL, 'Second line of the address'),
    ('frmCover', 'txtCity', 0, 4, 50, 7, 'City', NULL, 'City'),
    ('frmCover', 'txtState', 0, 4, 20, 8, 'State', NULL, 'State'),
    ('frmCover', 'txtZIP', 0, 4, 10, 9, 'Zip Code', NULL, 'ZIP code; double-click to look up the ZIP+4 code'),
    ('frmCover', 'txtPhone', 0, 4, 30, 10, 'Phone Number', NULL, 'Telephone number'),
    ('frmCover', 'txtExt', 0, 4, 10, 11, 'Extension', NULL, 'Telephone extension'),
    ('frmCover', 'txtFAX', 0, 4, 30, 12, 'Fax Number', NULL, 'Fax number'),
    ('frmCover', 'txtEmail', 0, 4, 100, 13, 'Email Address', NULL, 'E-mail address'),
    ('frmCover', 'txtJobTitle', 0, 4, 100, 14, 'Job Applied for', NULL, 'The job applied for'),
    ('frmCover', 'cboMergeFile', 0, 4, NULL, 15, 'Type of Job', NULL, 'Letter type'),
    ('frmCover', 'cboResume', 0, 4, NULL, 16, 'Resume', NULL, 'Resume sent with the letter'),
    ('frmCover', 'cboJobSource', 0, 4, NULL, 17, 'Job Source', NULL, 'Where the job was found'),
    ('frmCover', 'chkCA', 0, 4, NULL, 18, NULL, NULL, 'The job is in California'),
    ('frmCover', 'cboSendVia', 0, 4, NULL, 19, 'Method of Application', NULL, 'How the letter is sent'),
    -- Response Information.
    ('frmCover', 'txtResponseDate', 1, 4, 10, 1, 'Response Date', NULL, 'Date of the response (MM/DD/YYYY)'),
    ('frmCover', 'txtContact', 1, 4, 100, 2, 'Contact Name', NULL, 'Contact named in the response'),
    ('frmCover', 'txtNotes', 1, 4, NULL, 3, 'Notes', NULL, 'Notes on the response'),
    ('frmCover', 'chkJobClosed', 1, 4, NULL, 4, NULL, NULL, 'The application is closed');
