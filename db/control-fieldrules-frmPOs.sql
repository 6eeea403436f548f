-- The field rules of the purchase-order dialog (frmPOs), its one tab 0. The client and the number
-- are preset by the client window and never typed (DisableOn 3); the type, the amount and the
-- description are optional and editable while the order is added or modified (4). The sizes keep
-- the amount and the description within their columns.

INSERT INTO FormFieldsDisabled
    (FormName, FieldName, TabNumber, DisableOn, FieldSize, FieldSequence, Description, HelpContextID, ToolTipText)
VALUES
    ('frmPOs', 'txtPONumber', 0, 3, NULL, NULL, NULL, NULL, 'Number of the purchase order the project names'),
    ('frmPOs', 'txtClientID', 0, 3, NULL, NULL, NULL, NULL, 'Client the purchase order belongs to'),
    ('frmPOs', 'optType', 0, 4, NULL, NULL, NULL, NULL, 'Whether the order states dollars or hours'),
    ('frmPOs', 'txtDollarAmount', 0, 4, 15, 1, 'Dollar Amount', NULL, 'Amount of the order: dollars, or hours'),
    ('frmPOs', 'txtDescription', 0, 4, 255, 2, 'Description', NULL, 'What the order covers');
