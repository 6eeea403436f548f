-- The field rules of the weekly comments window (frmComments), one tab. The project is chosen
-- when a comment is added and never changes afterwards (DisableOn 2: required and editable only
-- while adding); the comment itself is optional, editable while adding or modifying, and limited
-- in size. The week-ending calendar is no field of the rules: it can always be picked.

INSERT INTO FormFieldsDisabled
    (FormName, FieldName, TabNumber, DisableOn, FieldSize, FieldSequence, Description, HelpContextID, ToolTipText)
VALUES
    ('frmComments', 'cboProject', 0, 2, 100, 1, 'Project', NULL, 'Project with activity in the selected week'),
    ('frmComments', 'txtComments', 0, 4, 2000, 2, 'Comments', NULL, 'Comments on the project for the week');
