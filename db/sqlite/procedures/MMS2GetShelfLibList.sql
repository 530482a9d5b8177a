-- The shelf libraries (library type 8), by id: ?2 above 0 keeps only that
-- library, 0 lists every one.  ?1, the requesting user, leaves nothing out:
-- the readers check their rights on each library.
--   o_libraryInstallTime: LibraryInstallTime as the 32-bit time it holds;
--   o_libraryTotalNumMedia: the media whose library it is;
--   o_libraryDescription: NULL when the library has none.
WITH args(userId, libraryId) AS (SELECT ?1, ?2)
SELECT
  ml.LibraryId AS o_LibraryId,
  COALESCE(NULLIF(ml.AliasName, ''), ml.LibraryName, '') AS o_AliasName,
  ml.LibraryTypeId AS o_LibraryTypeId,
  ml.LibrarySoftState AS o_librarySoftState,
  ml.LibraryEnabled AS o_libraryEnabled,
  ml.LibraryBroken AS o_libraryBroken,
  COALESCE(ml.LibraryVendor, '') AS o_libraryVendor,
  COALESCE(ml.LibraryModel, '') AS o_libraryModel,
  ml.LibraryAttribute AS o_libraryAttribute,
  ml.LibraryInstallTime AS o_libraryInstallTime,
  (SELECT COUNT(*) FROM MMMedia m WHERE m.LibraryId = ml.LibraryId) AS o_libraryTotalNumMedia,
  NULLIF(ml.Descript, '') AS o_libraryDescription
FROM MMLibrary ml, args
WHERE ml.LibraryTypeId = 8 AND (args.libraryId <= 0 OR ml.LibraryId = args.libraryId)
ORDER BY ml.LibraryId;
