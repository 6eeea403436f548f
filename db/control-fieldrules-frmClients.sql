-- The field rules of the client window (frmClients): one row per entry field of its four tabs.
-- DisableOn 0: required, editable while modifying or adding; 2: required, editable only while
-- adding (a purchase order's number never changes); 4: optional, editable while the tab is being
-- edited; 3: never editable (the IDs and the project figures, emptied with the tab on every
-- display). A row with a FieldSize takes part in the checks of Save, and no size is larger than
-- its column, so an over-long entry cannot be typed. The "Display Active Projects only" box is a
-- filter of the list, not a field, and has no row.

INSERT INTO FormFieldsDisabled
    (FormName, FieldName, TabNumber, DisableOn, FieldSize, FieldSequence, Description, HelpContextID, ToolTipText)
VALUES
    -- Clients.
    ('frmClients', 'txtClientID', 0, 3, NULL, NULL, NULL, NULL, 'Made by the program when the client is saved'),
    ('frmClients', 'chkActive', 0, 4, NULL, NULL, NULL, NULL, 'Ticked while you work for this client'),
    ('frmClients', 'txtClientName', 0, 0, 100, 1, 'Client Name', NULL, 'Name of the client'),
    ('frmClients', 'txtAccountManager', 0, 4, 100, 2, 'Account Manager', NULL, 'Your account manager at the client'),
    ('frmClients', 'txtClientContact', 0, 4, 100, 3, 'Client Contact', NULL, 'Your contact at the client'),
    ('frmClients', 'txtAddr1', 0, 4, 100, 4, 'Address Line 1', NULL, 'Street address'),
    ('frmClients', 'txtAddr2', 0, 4, 100, 5, 'Address Line 2', NULL, 'Suite, building or post-office box'),
    ('frmClients', 'txtCity', 0, 4, 50, 6, 'City', NULL, 'City'),
    ('frmClients', 'txtState', 0, 4, 20, 7, 'State', NULL, 'State (kept in capitals)'),
    ('frmClients', 'txtZIP', 0, 4, 10, 8, 'Zip Code', NULL, 'ZIP code'),
    ('frmClients', 'txtPhone', 0, 4, 30, 9, 'Phone Number', NULL, 'Phone number'),
    ('frmClients', 'txtExt', 0, 4, 10, 10, 'Extension', NULL, 'Phone extension'),
    ('frmClients', 'txtFAX', 0, 4, 30, 11, 'Fax Number', NULL, 'Fax number'),
    ('frmClients', 'txtEmail', 0, 4, 100, 12, 'Email Address', NULL, 'E-mail address'),
    -- Projects.
    ('frmClients', 'txtProjectID', 1, 3, NULL, NULL, NULL, NULL, 'Made by the program when the project is saved'),
    ('frmClients', 'txtProjectDesc', 1, 0, 100, 1, 'Project Description', NULL, 'Name of the project'),
    ('frmClients', 'cboClient', 1, 0, 100, 2, 'Client Name', NULL, 'Client the project is for'),
    ('frmClients', 'cboAgency', 1, 4, 100, 3, 'Agency Name', NULL, 'Agency that placed you, or <none>'),
    ('frmClients', 'txtPO', 1, 4, 30, 4, 'P.O. Number', NULL, 'Number of the client''s purchase order the project bills against'),
    ('frmClients', 'txtProjectHours', 1, 4, 15, 5, 'Project Units', NULL, 'Size of the contract in its billing units'),
    ('frmClients', 'txtUsed', 1, 3, NULL, NULL, NULL, NULL, 'Units used so far, from the time log'),
    ('frmClients', 'txtRemainingHours', 1, 4, 15, 6, 'Remaining', NULL, 'Units left of the contract'),
    ('frmClients', 'txtCreditHours', 1, 3, NULL, NULL, NULL, NULL, 'Hours credited back'),
    ('frmClients', 'txtStartDate', 1, 0, 10, 7, 'Start Date', NULL, 'First day of the project (MM/DD/YYYY)'),
    ('frmClients', 'txtEndDate', 1, 4, 10, 8, 'End Date', NULL, 'Last day of the project; empty while it is open-ended'),
    ('frmClients', 'txtClientRate', 1, 4, 15, 9, 'Client Bill Rate', NULL, 'Rate billed to the client per unit'),
    ('frmClients', 'txtAgencyRate', 1, 4, 15, 10, 'Agency Bill Rate', NULL, 'Rate the agency bills, above the client bill rate'),
    ('frmClients', 'cboRateCode', 1, 4, 50, 11, 'Client Bill Units', NULL, 'Unit the contract is counted in'),
    ('frmClients', 'txtContractTotalDollar', 1, 3, NULL, NULL, NULL, NULL, 'Client bill rate times the project units'),
    ('frmClients', 'txtQBItemCode', 1, 4, 50, 12, 'Quickbook Item', NULL, 'Item code in your accounting program'),
    ('frmClients', 'txtTotalBilled', 1, 3, NULL, NULL, NULL, NULL, 'Units used times the client bill rate'),
    ('frmClients', 'txtNotes', 1, 4, NULL, NULL, NULL, NULL, 'Notes on the project'),
    -- Agencies.
    ('frmClients', 'txtAgencyID', 2, 3, NULL, NULL, NULL, NULL, 'Made by the program when the agency is saved'),
    ('frmClients', 'chkAgencyActive', 2, 4, NULL, NULL, NULL, NULL, 'Ticked while the agency places you'),
    ('frmClients', 'txtAgencyName', 2, 0, 100, 1, 'Agency Name', NULL, 'Name of the agency'),
    ('frmClients', 'txtAgencyManager', 2, 4, 100, 2, 'Agency Account Manager', NULL, 'Your account manager at the agency'),
    ('frmClients', 'txtAgencyAddr1', 2, 4, 100, 3, 'Address Line 1', NULL, 'Street address'),
    ('frmClients', 'txtAgencyAddr2', 2, 4, 100, 4, 'Address Line 2', NULL, 'Suite, building or post-office box'),
    ('frmClients', 'txtAgencyCity', 2, 4, 50, 5, 'City', NULL, 'City'),
    ('frmClients', 'txtAgencyState', 2, 4, 20, 6, 'State', NULL, 'State'),
    ('frmClients', 'txtAgencyZIP', 2, 4, 10, 7, 'Zipcode', NULL, 'ZIP code'),
    ('frmClients', 'txtAgencyPhone', 2, 4, 30, 8, 'Phone Number', NULL, 'Phone number'),
    ('frmClients', 'txtAgencyExt', 2, 4, 10, 9, 'Extension', NULL, 'Phone extension'),
    ('frmClients', 'txtAgencyFAX', 2, 4, 30, 10, 'FAX Number', NULL, 'Fax number'),
    ('frmClients', 'txtAgencyEMail', 2, 4, 100, 11, 'Email Address', NULL, 'E-mail address'),
    -- Purchase orders.
    ('frmClients', 'txtPONumber', 3, 2, 30, 1, 'PO Number', NULL, 'Number of the purchase order; it never changes once saved'),
    ('frmClients', 'optType', 3, 4, NULL, NULL, NULL, NULL, 'Whether the order states dollars or hours'),
    ('frmClients', 'txtPODate', 3, 0, 10, 2, 'PO Date', NULL, 'Date of the purchase order (MM/DD/YYYY)'),
    ('frmClients', 'txtPOEndDate', 3, 4, 10, 3, 'PO End Date', NULL, 'Last day of the purchase order'),
    ('frmClients', 'txtDollarAmount', 3, 4, 15, 4, 'Dollar Amount', NULL, 'Amount of the order: dollars, or hours'),
    ('frmClients', 'txtDescription', 3, 4, 255, 5, 'Description', NULL, 'What the order covers');
