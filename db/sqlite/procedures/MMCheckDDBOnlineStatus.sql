-- Store ?1's own flags in one row (none when the store does not exist):
-- bit 0x100000 of IdxSIDBStore.flags marks the store itself offline, which
-- the information page tells apart from offline substores, so nothing of the
-- substores is folded in.  Store ids are unique here: the copy id ?2 and the
-- Domion id ?3 select nothing.
WITH args(storeId, copyId, domionId) AS (SELECT ?1, ?2, ?3)
SELECT s.SIDBStoreId AS o_StoreId, s.flags AS o_dedupeFlags
FROM args
JOIN IdxSIDBStore s ON s.SIDBStoreId = args.storeId;
