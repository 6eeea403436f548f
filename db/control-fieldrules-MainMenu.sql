-- The field rules of the main window (MainMenu): one row per entry field of its three tabs.
-- DisableOn 0: required, editable while modifying or adding; 4: optional, editable while the tab
-- is being edited; 3: never editable (shown in the locked colour). A row with a FieldSize takes
-- part in the checks of Save. The day-of-week boxes have no row and keep their own colour; the
-- hidden completion lists and the weekly grids have none and stay locked.

INSERT INTO FormFieldsDisabled
    (FormName, FieldName, TabNumber, DisableOn, FieldSize, FieldSequence, Description, HelpContextID, ToolTipText)
VALUES
    -- Time log.
    ('MainMenu', 'txtDateTime', 0, 0, 10, 1, 'Date', NULL, 'Date of work (MM/DD/YYYY)'),
    ('MainMenu', 'txtStartTime', 0, 0, 8, 2, 'Start Time', NULL, 'Start time (HH:MM, 24-hour, or 1:00 PM)'),
    ('MainMenu', 'txtEndTime', 0, 0, 8, 3, 'End Time', NULL, 'End time (HH:MM, 24-hour, or 5:30 PM)'),
    ('MainMenu', 'cboClient', 0, 0, 100, 4, 'Client Name', NULL, 'Client the work was done for'),
    ('MainMenu', 'cboProject', 0, 4, 100, 5, 'Project Name', NULL, 'Project of the client open on the date of work'),
    ('MainMenu', 'txtActivity', 0, 4, 255, 6, 'Activity', NULL, 'What was done'),
    -- Mileage log.
    ('MainMenu', 'txtDateMileage', 1, 0, 10, 1, 'Date', NULL, 'Date of travel (MM/DD/YYYY)'),
    ('MainMenu', 'txtBeginMileage', 1, 0, 10, 2, 'Begin Mile', NULL, 'Odometer reading at the start'),
    ('MainMenu', 'txtEndMileage', 1, 0, 10, 3, 'End Mile', NULL, 'Odometer reading at the end (the last digits are enough)'),
    ('MainMenu', 'txtDestination', 1, 0, 100, 4, 'Destination', NULL, 'Where the trip went'),
    ('MainMenu', 'txtBusinessPurpose', 1, 0, 255, 5, 'Business Purpose', NULL, 'Business purpose of the trip'),
    ('MainMenu', 'txtMiles', 1, 3, NULL, NULL, NULL, NULL, 'Miles driven'),
    -- Meal log.
    ('MainMenu', 'txtDateMeal', 2, 0, 10, 1, 'Date', NULL, 'Date of the meal (MM/DD/YYYY)'),
    ('MainMenu', 'cboMeal', 2, 4, NULL, NULL, NULL, NULL, NULL),
    ('MainMenu', 'txtMealCost', 2, 0, 15, 2, 'Cost', NULL, 'Cost of the meal'),
    ('MainMenu', 'txtMealLocation', 2, 0, 100, 3, 'Meal Location', NULL, 'Name of the restaurant'),
    ('MainMenu', 'txtMealPurpose', 2, 4, 255, 4, 'Meal Purpose', NULL, 'Business purpose of the meal');
