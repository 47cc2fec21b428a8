-- Human resources: employees as other modules read them. Human resources
-- completes the table.

-- Employee. CDL_EMP is the cedula without dashes (11 digits).
CREATE TABLE IF NOT EXISTS DAT_EMP (
  ID_EMP INT NOT NULL AUTO_INCREMENT,
  IDC_DOC INT NOT NULL DEFAULT 0,
  NOM_EMP VARCHAR(40) NOT NULL DEFAULT '',
  APE_EMP VARCHAR(40) NOT NULL DEFAULT '',
  CDL_EMP VARCHAR(11) NOT NULL DEFAULT '',
  COD_EDM INT NOT NULL DEFAULT 0,
  PRIMARY KEY (ID_EMP),
  KEY IDC_DOC (IDC_DOC)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
