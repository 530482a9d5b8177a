-- Media agent control: ma1 starts with the description the demo request
-- replaces.
UPDATE APP_Client SET clientDescription = 'Media agent of TapeLib1' WHERE id = 1;
