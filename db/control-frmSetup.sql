-- The field rules of the sender details window (frmSetup): its nine text boxes on tab 0.
-- DisableOn 0: required, editable while modifying or adding; 4: optional, editable while the
-- record is being edited. Every row has a FieldSize, so Save checks the length of each field; the
-- sizes are those of the UserInfo columns.

INSERT INTO FormFieldsDisabled
    (FormName, FieldName, TabNumber, DisableOn, FieldSize, FieldSequence, Description, HelpContextID, ToolTipText)
VALUES
    ('frmSetup', 'txtUserName', 0, 0, 100, 1, 'User Name', NULL, 'Your name as letters and envelopes show it'),
    ('frmSetup', 'txtUserAddress', 0, 4, 100, 2, 'User Address', NULL, 'Street address'),
    ('frmSetup', 'txtUserCityStZIP', 0, 4, 100, 3, 'User City, State and Zipcode', NULL, 'City, state and ZIP code on one line'),
    ('frmSetup', 'txtCompany', 0, 4, 100, 4, 'Company Name', NULL, 'Your company''s name'),
    ('frmSetup', 'txtPhone', 0, 4, 30, 5, 'Phone Number', NULL, 'Phone number, stored as typed'),
    ('frmSetup', 'txtMobile', 0, 4, 30, 6, 'Cell Phone Number', NULL, 'Cell-phone number; ten digits are shown as (999) 999-9999'),
    ('frmSetup', 'txtFAX', 0, 4, 30, 7, 'FAX Number', NULL, 'Fax number; ten digits are shown as (999) 999-9999'),
    ('frmSetup', 'txtEmail', 0, 4, 100, 8, 'Email Address', NULL, 'E-mail address'),
    ('frmSetup', 'txtWEB', 0, 4, 100, 9, 'Website Address', NULL, 'Web-site address');
