-- The due-back time of each medium that media movement has moved: that of
-- its latest history entry (highest HistoryId), in seconds since the epoch;
-- 0 or less means none.  DueBackText is the same time as UTC text
-- ('YYYY-MM-DD HH:MM:SS'), '' when there is none.
CREATE VIEW IF NOT EXISTS HMMediaDueBack (MediaId, DueBackTime, DueBackText) AS
  SELECT h.MediaId, COALESCE(h.DueBackTime, 0),
         CASE WHEN h.DueBackTime > 0 THEN datetime(h.DueBackTime, 'unixepoch') ELSE '' END
  FROM HMHistory h
  WHERE h.MediaId > 0
    AND h.HistoryId = (SELECT MAX(x.HistoryId) FROM HMHistory x WHERE x.MediaId = h.MediaId);
