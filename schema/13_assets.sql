-- Fixed assets: the asset register, the depreciation table of each asset
-- class and the depreciation runs with their lines.

-- Asset classes. No program writes them; the rows come with the installation
-- and hold the same keys in both databases, so a class's brackets are copied
-- to the mirror under the class's own key.
CREATE TABLE IF NOT EXISTS ACT_CLS (
  ID_CLS SMALLINT UNSIGNED NOT NULL,
  DSC_CLS VARCHAR(12) NOT NULL DEFAULT '',
  PRIMARY KEY (ID_CLS)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT IGNORE INTO ACT_CLS (ID_CLS, DSC_CLS) VALUES
  (1, 'Edificios'),
  (2, 'Maquinarias'),
  (3, 'Vehiculos'),
  (4, 'Mobiliario'),
  (5, 'Equipos');

-- Exit types of an asset taken out of service. No program writes them.
CREATE TABLE IF NOT EXISTS ACT_SAL (
  ID_SAL SMALLINT UNSIGNED NOT NULL,
  DSC_SAL VARCHAR(18) NOT NULL DEFAULT '',
  PRIMARY KEY (ID_SAL)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT IGNORE INTO ACT_SAL (ID_SAL, DSC_SAL) VALUES
  (1, 'Venta'),
  (2, 'Donacion'),
  (3, 'Perdida'),
  (4, 'Desecho');

-- An asset: acquisition date and value, class, the account its depreciation
-- is charged to, and its exit. EST_ACT 'AC' active, 'IC' out of service.
CREATE TABLE IF NOT EXISTS DAT_ACT (
  ID_ACT INT NOT NULL AUTO_INCREMENT,
  IDC_DOC INT NOT NULL DEFAULT 0,
  DSC_ACT VARCHAR(100) NOT NULL DEFAULT '',
  COD_CLS SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  FCH_ACT DATE NULL,
  VAL_ACT DECIMAL(19,4) NOT NULL DEFAULT 0,
  COD_CTC INT NOT NULL DEFAULT 0,
  FSL_ACT DATE NULL,
  COD_SAL SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  VLS_ACT DECIMAL(19,4) NOT NULL DEFAULT 0,
  NTS_ACT VARCHAR(250) NOT NULL DEFAULT '',
  EST_ACT VARCHAR(2) NOT NULL DEFAULT 'AC',
  COD_EDM INT NOT NULL DEFAULT 0,
  PRIMARY KEY (ID_ACT),
  KEY IDC_DOC (IDC_DOC),
  KEY EST_ACT (EST_ACT)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Detail rows of an asset; no program writes them, the asset delete removes them.
CREATE TABLE IF NOT EXISTS ACT_DTA (
  COD_ACT INT NOT NULL DEFAULT 0,
  COD_EDM INT NOT NULL DEFAULT 0,
  KEY COD_ACT (COD_ACT)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A bracket of a class's depreciation table: the asset's age in months
-- after DDE_TDD and up to HTA_TDD charges PDD_TDD percent of its current value.
-- COD_CLS is negative while the bracket waits in a table editor's working set.
CREATE TABLE IF NOT EXISTS TDD_DTA (
  COD_CLS INT NOT NULL DEFAULT 0,
  DDE_TDD INT NOT NULL DEFAULT 0,
  HTA_TDD INT NOT NULL DEFAULT 0,
  PDD_TDD DOUBLE NOT NULL DEFAULT 0,
  DSC_TDD VARCHAR(250) NOT NULL DEFAULT '',
  COD_EDM INT NOT NULL DEFAULT 0,
  KEY COD_CLS (COD_CLS)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A depreciation run with its journal entry COD_DRO.
CREATE TABLE IF NOT EXISTS DAT_ADA (
  ID_ADA INT NOT NULL AUTO_INCREMENT,
  IDC_DOC INT NOT NULL DEFAULT 0,
  COD_DRO INT NOT NULL DEFAULT 0,
  FCH_ADA DATE NULL,
  TOT_ADA DECIMAL(19,4) NOT NULL DEFAULT 0,
  NOT_ADA VARCHAR(250) NOT NULL DEFAULT '',
  COD_EDM INT NOT NULL DEFAULT 0,
  PRIMARY KEY (ID_ADA),
  KEY IDC_DOC (IDC_DOC),
  KEY FCH_ADA (FCH_ADA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A line of a run: the depreciation charged to one asset. COD_ADA is
-- negative while the line waits in a run editor's working set.
CREATE TABLE IF NOT EXISTS ADA_DTA (
  COD_ADA INT NOT NULL DEFAULT 0,
  COD_ACT INT NOT NULL DEFAULT 0,
  VAL_ADA DECIMAL(19,4) NOT NULL DEFAULT 0,
  COD_EDM INT NOT NULL DEFAULT 0,
  KEY COD_ADA (COD_ADA),
  KEY COD_ACT (COD_ACT)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
