-- Registry values of the host, read through KVPlatformInfo: one value per
-- section and name (for example section "Base", name "dORVEXTEMPDIR", the
-- installation's temporary folder).  Numbers are kept as their decimal text.
CREATE TABLE IF NOT EXISTS Registry (
  Section TEXT NOT NULL COLLATE NOCASE,
  Name    TEXT NOT NULL COLLATE NOCASE,
  Value   TEXT NOT NULL,
  PRIMARY KEY (Section, Name)
);
