-- Library control: TapeLib1 is marked broken, for the operator to mark fixed.
UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1;
