-- Inventory: articles as other modules read them. Inventory completes the table.

-- Article or service. COD_CSA its kind (1 Bien, 2 Servicio, 3 Material,
-- 4 Pinturas); PEI_ATR 1 when exempt of ITBIS.
CREATE TABLE IF NOT EXISTS DAT_ATR (
  ID_ATR INT NOT NULL AUTO_INCREMENT,
  IDC_DOC INT NOT NULL DEFAULT 0,
  IDN_ATR VARCHAR(20) NOT NULL DEFAULT '',
  NOM_ATR VARCHAR(50) NOT NULL DEFAULT '',
  COD_CSA SMALLINT UNSIGNED NOT NULL DEFAULT 1,
  PEI_ATR SMALLINT NOT NULL DEFAULT 0,
  COD_EDM INT NOT NULL DEFAULT 0,
  PRIMARY KEY (ID_ATR),
  KEY IDC_DOC (IDC_DOC),
  KEY IDN_ATR (IDN_ATR),
  KEY NOM_ATR (NOM_ATR)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Warehouse, as the users' warehouse rows (ALM_DTA) name it. Inventory
-- completes the table.
CREATE TABLE IF NOT EXISTS DAT_ALM (
  ID_ALM INT NOT NULL AUTO_INCREMENT,
  NOM_ALM VARCHAR(50) NOT NULL DEFAULT '',
  PRIMARY KEY (ID_ALM)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
